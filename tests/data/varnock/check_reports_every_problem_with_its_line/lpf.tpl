ptf $
etf %
# HK of the two layers
CONSTANT $    HK_1    $   HK layer 1
CONSTANT $    HK_3    $   HK layer 2
# VK from HK and the anisotropy
CONSTANT %        $   HK_1 $/$  VANI $%   VK layer 1
CONSTANT %        $   HK_1 $/(1-1)%   %  ln(0-1)%
# Storage
CONSTANT $SY1$
INTERNAL 1.0 (FREE) -1
!      RCH[1,1,1]! !      RCH[1,1,4]! !      EVT[1,1,1]!
%ReadArrays(zones.arr)%
CONSTANT @ ZONE[1,1,1]@
