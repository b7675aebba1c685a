etf %
line 1
%ReadArrays("more arrays.arr")%
line 3
