!
ss [1 1 1] ss.dat
