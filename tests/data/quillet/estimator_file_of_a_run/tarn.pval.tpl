ptf ~
4
HK_1 ~ HK_1                ~
HK_2 ~ HK_2                ~
VANI ~ VANI                ~
SY_1 ~ SY_1                ~
