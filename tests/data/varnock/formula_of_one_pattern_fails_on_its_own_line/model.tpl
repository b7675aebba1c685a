ptf $
etf %
a %       $x  $/$y  $% end
b %       $x  $/$y  $+Sqrt($z  $)% end
c %       $x  $/$z  $% end
never
