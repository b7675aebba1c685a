!
# conductivity, then storage
K [1 1 2] k.dat
SS [1 1] k.dat
