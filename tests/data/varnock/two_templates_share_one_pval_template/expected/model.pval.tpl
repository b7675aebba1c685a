ptf ~
5
HK_1 ~ HK_1                ~
HK_2 ~ HK_2                ~
VANI ~ VANI                ~
RCH_ZONE_1 ~ RCH_ZONE_1          ~
RCH_ZONE_2 ~ RCH_ZONE_2          ~
