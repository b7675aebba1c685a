ptf $
etf %
# Layer-property flow input of the Tarn valley model, written by varnock from tarn.lpf.tpl.
# Each placeholder is 22 characters wide, room for a value at full precision.
# ILPFCB HDRY NPLPF
        53 -1.0E+30         0
# LAYTYP
   1   0
# HK of the two layers
CONSTANT $        HK_1        $   HK layer 1
CONSTANT $        HK_2        $   HK layer 2
# Vertical conductivity of layer 1: its HK over the vertical anisotropy
CONSTANT %                    $        HK_1        $ / $        VANI        $%   VK layer 1
# Specific yield of layer 1
CONSTANT $        SY_1        $   SY layer 1
