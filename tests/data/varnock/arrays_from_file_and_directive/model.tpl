etf %
layer 1: !   K[1,1,1]! !   K[1 1 2]!
%ReadArrays("more.arr")%
layer 2: @    K2[2,1,1]@ wide@ K[1,1,3]@
