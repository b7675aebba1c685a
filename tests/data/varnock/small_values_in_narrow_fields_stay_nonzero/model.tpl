ptf $
etf %
rch $ R  $ $ S $
storage !     ss[1,1,2]! !      ss[1 1 1]! !   ss[1,1,1]!
