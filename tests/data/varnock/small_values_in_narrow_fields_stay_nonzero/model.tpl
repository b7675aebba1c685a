ptf $
etf %
rch $ R  $ $ S $ %     1/8000 - 0.0001%
storage !     ss[1,1,2]! !      ss[1 1 1]! !   ss[1,1,1]!
