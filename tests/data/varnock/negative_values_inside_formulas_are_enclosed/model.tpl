ptf $
etf %
# a negative value stays one operand inside a formula
SQUARE   %  $ dh $^2%  m2
HK       %                 10^$ lk $%  m/d
FILLED   %                 10^$lkfull          $%  m/d
DIFF     %    0 - $dh$%
ELEMENT  %  !  dz[1,1,1]!^2%   %                 10^! dz[1,1,2]!%
# outside formulas the values are written as they are
PLAIN    $ dh $ !  dz[1,1,1]! $ lk $
