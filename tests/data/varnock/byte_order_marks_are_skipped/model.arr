!
SS [1 1 2] ss.dat
