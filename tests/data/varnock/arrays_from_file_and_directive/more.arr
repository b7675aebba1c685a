@
k2 [2,1,1] a.dat b.dat
