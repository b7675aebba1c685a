!
# conductivity
K [1 1 3] k1.dat

--8<--
a.dat
7

--8<--
b.dat
0.001

--8<--
k1.dat
1.5 250
123456
