!
RCH [1 1 1] rch.dat
