@echo off
rem Stands in for AQUAVEX, so that forward_run.bat can be tried without the model:
rem   set AQUAVEX=stand-in-model.bat
rem   forward_run.bat
rem It needs the model input that varnock wrote and gives the output of an earlier run of the
rem model, from model-output\, with the model's closing line.
if exist tarn.lpf goto run
echo stand-in model: the model input tarn.lpf is missing
exit /b 1

:run
copy /y model-output\tarn.hob . > nul
if errorlevel 1 exit /b 1
copy /y model-output\tarn_lake.gag . > nul
if errorlevel 1 exit /b 1
echo  Normal termination of simulation
