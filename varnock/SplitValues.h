#pragma once

#include <cstddef>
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

/// The characters SplitPlainPair may read from a line's start.
inline constexpr std::size_t kPlainPairRoom = 64;

/// For the line that starts at `text`, of which kPlainPairRoom characters may be read: when it
/// is a value of fewer than 16 characters at its very start (not beginning with a double quote
/// or "#"), blanks and control characters (no line end), a second value of fewer than 16
/// characters (not beginning with a double quote) and the line end (LF or CR), neither value
/// holding a ",", sets `first` and `second` to the values as SplitValues splits the line,
/// `next` to the start of the next line (a CR LF is one line end) and returns true. False for
/// any other line, which the general split takes: most lines of a PVAL file are a name, blanks
/// and a number.
inline bool SplitPlainPair(const char* text, std::string_view& first, std::string_view& second, const char*& next);

}  // namespace varnock

#include "varnock/SplitValuesImpl.h"
