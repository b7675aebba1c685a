ptf $
etf %
$ A $
