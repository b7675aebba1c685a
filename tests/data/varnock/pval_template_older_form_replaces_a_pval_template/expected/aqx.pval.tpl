ptf ~
3
HK_1 ~ HK_1                ~
HK_2 ~ HK_2                ~
VANI ~ VANI                ~
