ptf $
etf %
# log10 of conductivity in a field of four characters keeps two decimals: HK comes out 2 percent low
HK    %             10^($LK$)%
# a field wide enough for every digit
HK    %             10^($ LK             $)%
SS    $ SS $ !          ss[1,1,1]!
RATIO %   2/3%
