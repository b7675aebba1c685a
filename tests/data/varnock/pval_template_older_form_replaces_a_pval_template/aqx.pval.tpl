ptf ~
2
HK_1 ~ HK_1                ~
OLD ~ OLD                 ~
