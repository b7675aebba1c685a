#!/bin/sh
# One forward run of the Tarn valley model, as the parameter-estimation program starts it:
# varnock writes the model input from the parameter values, the model runs, quillet extracts
# the simulated values into tarn.obs. The first failure ends the run with exit status 1 and
# leaves no tarn.obs, so that no value of a failed run is taken for a model value.
#
# The programs are taken from PATH unless VARNOCK, AQUAVEX or QUILLET name them:
#   AQUAVEX=/opt/aquavex/bin/aquavex sh forward_run.sh
# tarn.nam, the model's own name file, is not part of this example; stand-in-model.sh stands
# in for the model:  AQUAVEX=./stand-in-model.sh sh forward_run.sh
set -u

varnock=${VARNOCK:-varnock}
model=${AQUAVEX:-aquavex}
quillet=${QUILLET:-quillet}

fail() {
  echo "forward run failed: $*" >&2
  exit 1
}

# Files of an earlier run must not be read as this run's.
rm -f tarn.lpf tarn.hob tarn_lake.gag tarn.obs model.out

# With --strict a value that loses digits in its field is an error.
"$varnock" --strict tarn.lpf.tpl tarn.pval || fail "varnock did not write an exact tarn.lpf (exit status $?)"

# The model's messages go to model.out; they are shown when it fails.
"$model" tarn.nam >model.out 2>&1
model_status=$?
if [ "$model_status" -ne 0 ]; then
  cat model.out
  fail "the model ended with exit status $model_status"
fi
# "ormal termination" finds both "Normal termination" and "normal termination".
if ! grep -q "ormal termination" model.out; then
  cat model.out
  fail "the model ended without its \"normal termination\" line"
fi

# With --strict a printed observation without a simulated value (-1E31) is an error.
# quillet writes what it could also after an error: that file must not be read.
"$quillet" --strict obs.nam || {
  quillet_status=$?
  rm -f tarn.obs
  fail "quillet did not extract every value (exit status $quillet_status)"
}
