ptf #
etf %
INTERNAL 1.0 (FREE) -1
#  RCH_ZONE_1  # #  RCH_ZONE_2  #
#  hk_2 #
