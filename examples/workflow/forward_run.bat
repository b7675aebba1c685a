@echo off
rem One forward run of the Tarn valley model, as the parameter-estimation program starts it:
rem varnock writes the model input from the parameter values, the model runs, quillet extracts
rem the simulated values into tarn.obs. The first failure ends the run with exit status 1 and
rem leaves no tarn.obs, so that no value of a failed run is taken for a model value.
rem
rem The programs are taken from PATH unless VARNOCK, AQUAVEX or QUILLET name them:
rem   set AQUAVEX=C:\aquavex\bin\aquavex.exe
rem tarn.nam, the model's own name file, is not part of this example; stand-in-model.bat stands
rem in for the model:  set AQUAVEX=stand-in-model.bat
setlocal
if not defined VARNOCK set "VARNOCK=varnock"
if not defined AQUAVEX set "AQUAVEX=aquavex"
if not defined QUILLET set "QUILLET=quillet"

rem Files of an earlier run must not be read as this run's.
for %%f in (tarn.lpf tarn.hob tarn_lake.gag tarn.obs model.out) do if exist %%f del %%f

rem With --strict a value that loses digits in its field is an error.
call "%VARNOCK%" --strict tarn.lpf.tpl tarn.pval
set status=%errorlevel%
if not "%status%"=="0" goto varnock_failed

rem The model's messages go to model.out; they are shown when it fails.
call "%AQUAVEX%" tarn.nam > model.out 2>&1
set status=%errorlevel%
if not "%status%"=="0" goto model_failed
rem "ormal termination" finds both "Normal termination" and "normal termination".
find "ormal termination" model.out > nul
if errorlevel 1 goto model_not_finished

rem With --strict a printed observation without a simulated value (-1E31) is an error.
rem quillet writes what it could also after an error: that file must not be read.
call "%QUILLET%" --strict obs.nam
set status=%errorlevel%
if not "%status%"=="0" goto quillet_failed
exit /b 0

:varnock_failed
echo forward run failed: varnock did not write an exact tarn.lpf (exit status %status%) 1>&2
exit /b 1

:model_failed
type model.out
echo forward run failed: the model ended with exit status %status% 1>&2
exit /b 1

:model_not_finished
type model.out
echo forward run failed: the model ended without its "normal termination" line 1>&2
exit /b 1

:quillet_failed
if exist tarn.obs del tarn.obs
echo forward run failed: quillet did not extract every value (exit status %status%) 1>&2
exit /b 1
