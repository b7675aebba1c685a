etf %
%TextToFloatDef("  6", -7.5)%
%   TextToFloatDef("	6", -7.5)   %
