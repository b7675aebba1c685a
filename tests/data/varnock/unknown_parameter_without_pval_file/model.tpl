ptf $
etf %
HK $  K1  $
