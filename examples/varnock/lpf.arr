!
# recharge multipliers: 1 layer, 2 rows, 3 columns
RCH [1, 2, 3] rch_row1.dat rch_row2.dat
