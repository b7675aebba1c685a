ptf $
etf %
HK   $  K1  $
SS   !     SS[1,1,2]!
%ReadArrays(more.arr)%
RCH  @   RCH[1 1 1]@
