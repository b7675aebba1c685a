ptf $
etf %
first line
%ReadArrays(more.arr
last line
