ptf $
etf %
# Hydraulic conductivity zones
    1  $   HK1  $  $ hk2 $
    2  $   HK3  $  $ SY  $
INTERNAL 1.0 (FREE) -1
