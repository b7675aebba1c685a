ptf $
etf %
# conductivities
CONSTANT $    HK_1    $   HK layer 1
CONSTANT $    HK_2    $   HK layer 2
CONSTANT %        $   HK_1 $/$  VANI $%   VK layer 1
