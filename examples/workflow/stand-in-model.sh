#!/bin/sh
# Stands in for AQUAVEX, so that forward_run.sh can be tried without the model:
#   AQUAVEX=./stand-in-model.sh sh forward_run.sh
# It needs the model input that varnock wrote and gives the output of an earlier run of the
# model, from model-output/, with the model's closing line.
if [ ! -f tarn.lpf ]; then
  echo "stand-in model: the model input tarn.lpf is missing"
  exit 1
fi
cp model-output/tarn.hob model-output/tarn_lake.gag . || exit 1
echo " Normal termination of simulation"
