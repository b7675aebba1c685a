#pragma once

#include <string>
#include <string_view>

namespace common {

/// The group of every parameter data row: one group, with the usual derivative settings.
inline constexpr std::string_view kParameterGroup = "pargp";

/// A starting row of the parameter-estimation program's parameter data for a parameter with
/// this initial value, "NAME TRANSFORM CHANGELIMIT VALUE LOWER UPPER GROUP SCALE OFFSET
/// DERCOM": "log factor" with bounds value/100 and value*100 for a positive value, "none
/// relative" with bounds value-|value|*10-1 and value+|value|*10+1 otherwise; the numbers in
/// the shortest text that reads back as the same double.
std::string ParameterDataRow(std::string_view name, double value);

}  // namespace common
