ptf $
etf %
line 1 $ A $
line 2
line 3
line 4 $ A $
line 5 $ B $
line 6
