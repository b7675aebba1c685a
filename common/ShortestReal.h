#pragma once

#include <string>

namespace common {

/// The shortest decimal text that reads back as exactly this double: digits as few as that
/// takes, in fixed or scientific notation, whichever is shorter; the exponent written as the
/// general number format writes it ("1E-6", "-1E31"). Not a number and the infinities are
/// "NAN", "INF" and "-INF".
std::string ShortestRealText(double value);

}  // namespace common
