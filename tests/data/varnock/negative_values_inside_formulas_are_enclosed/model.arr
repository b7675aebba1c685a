!
# layer elevations change and log10 of conductivity per cell
dz [1 1 2] dz.dat
