!
RCH [1 1 3] rch.dat
