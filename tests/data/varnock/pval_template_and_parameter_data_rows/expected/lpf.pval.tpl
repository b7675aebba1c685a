ptf ~
4
HK_1 ~ HK_1                ~
HK_3 ~ HK_3                ~
VANI ~ VANI                ~
SY1 ~ SY1                 ~
