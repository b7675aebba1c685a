!
K [1 2 2] zones/k.dat
