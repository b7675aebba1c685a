ptf $
etf %
# the storage factor holds today's 0.01 exactly, but not the 0.0103 of a step
SF    $sfv$
# wide enough for every value the estimator tries
HK    $         hk           $
# a placeholder inside a formula, and the formula's own field
VK    %            10^($ lvk   $)%
# negative values take a column for their sign
DH    $  dh  $
RCH   !     rch[1,1,1]!
