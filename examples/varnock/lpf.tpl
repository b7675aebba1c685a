ptf $
etf %
# Layer-property flow input for the Tarn valley model, written by varnock
# ILPFCB HDRY NPLPF
        53 -1.0E+30         0
# LAYTYP
   1   0   0
# HK of the three layers, one zone each
CONSTANT $    HK_1    $   HK layer 1
CONSTANT $    HK_2    $   HK layer 2
CONSTANT $    hk_3    $   HK layer 3
# Vertical anisotropy
CONSTANT $   VANI     $   VKA all layers
# Vertical conductivity of layer 1, from HK and the anisotropy
CONSTANT %             $   HK_1 $/$  VANI $%   VK layer 1
# Storage in the first layer
CONSTANT $     SY1    $   SY layer 1
# Recharge zones: layer 1, row 2 of the recharge array
INTERNAL 1.0 (FREE) -1
!        RCH[1,2,1]! !        RCH[1,2,2]! !        RCH[1,2,3]!
