etf %
line 1
