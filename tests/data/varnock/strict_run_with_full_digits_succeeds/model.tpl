ptf $
etf %
# the storage factor in a field wide enough for every digit the estimator gives it
SF    $         sfv          $
HK    $    hk    $
VK    %       $ hk  $/10%
