etf %
layer 1: !   K[1,1,1]!
