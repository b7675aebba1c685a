!
# conductivity
K [1 1 3] k1.dat
