ptf $
etf %
# pumping rates whose digits before the point fill their fields
WELL 1 $ Q1$
WELL 2 $ Q2 $
WELL 3 %    0 - 4711.4%
WELL 4 !     q[1,1,1]!
# where rounding carries into one digit more, the digits before the point as they are
WELL 5 $ Q3$
WELL 6 $Q4$
WELL 7 %    0 - 9999.97%
# in a field of 17 columns
WELL 8 $ Q5            $
