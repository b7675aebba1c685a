#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/FindByte.h"

namespace varnock {

/// Splits a line into values: blanks, control characters and "," separate values; two ","
/// with only blanks between them enclose an empty value, as does a "," that ends the line;
/// a value that begins with a double quote runs to the next single double quote, a doubled
/// one standing for one.
void SplitValues(std::string_view line, std::vector<std::string>& values);

/// The same split, calling `on_value(std::string_view)` for each value without allocating
/// for unquoted values. `scratch` holds a quoted value while it is passed.
template <typename OnValue>
void ForEachValue(std::string_view line, std::string& scratch, OnValue&& on_value);

}  // namespace varnock

#include "varnock/SplitValuesImpl.h"
