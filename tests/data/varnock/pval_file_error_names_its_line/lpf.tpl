ptf $
etf %
CONSTANT $    HK_1    $
