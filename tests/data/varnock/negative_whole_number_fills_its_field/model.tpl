ptf $
etf %
# pumping rates whose digits before the point fill their fields
WELL 1 $ Q1$
WELL 2 $ Q2 $
WELL 3 %    0 - 4711.4%
WELL 4 !     q[1,1,1]!
