ptf $
etf %
# the storage factor in a field of five characters: 0.0103 is written 0.010
SF    $sfv$
HK    $    hk    $
VK    %       $ hk  $/10%
