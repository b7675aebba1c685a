@
ZONE [1 1 2] zone.dat
