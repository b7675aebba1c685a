!
# the output of the run before, by mistake
K [1 1 1] model
