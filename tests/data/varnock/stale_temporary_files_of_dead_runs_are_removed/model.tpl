etf %
new run
