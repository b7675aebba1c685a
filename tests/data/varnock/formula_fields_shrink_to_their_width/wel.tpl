ptf @
etf ~
# well rates from pumping parameters
     1     1    12 ~      -@ Q1     @ * 0.5~
     1     2    14 ~      If(@ Q2     @ > 0, 0, 0 - @ Q2     @)~
     2     3     9 ~    Sqr(3) + Max(1.5, 2.5)~
     2     4     9 ~         Sqrt(2)~
