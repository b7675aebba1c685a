@
K2 [1 1 1] k2.dat
K2 [1 1 1] k2.dat
