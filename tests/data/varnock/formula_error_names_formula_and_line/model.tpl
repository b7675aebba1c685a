etf %
ok %  1+1%
bad %     Ln(0 - 1)% here
never
