#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "varnock/ParameterIndex.h"

namespace varnock {

/// A placeholder of a line: the positions (0-based) of its two delimiters and of its name,
/// trimmed, and the name's key.
struct TPlaceholder {
  std::size_t start;
  std::size_t end;
  std::size_t name_start;
  std::size_t name_size;
  TParameterKey key;
  std::size_t likely;  // the parameter the name most likely has, for TParameterIndex::Find

  std::string_view Name(std::string_view line) const { return line.substr(name_start, name_size); }
  std::size_t Width() const { return end - start + 1; }
};

/// Where the search of FindPlaceholders stopped.
enum class TPlaceholdersEnd {
  kLineEnd,    // no delimiter is left: the placeholders found are all those after `from`
  kMore,       // `most` were found; the line may hold more after the last
  kUnmatched,  // the next delimiter after the last placeholder found has no partner
};

/// Finds the placeholders of `line` from `from` on as the substitution pairs them: each
/// delimiter opens a placeholder that the next one closes, and the search goes on after it.
/// At most `most` are found; their entries in the index are requested from memory as they are
/// found, so that the lookups that follow wait for none.
TPlaceholdersEnd FindPlaceholders(std::string_view line, std::size_t from, char delimiter, std::size_t most,
                                  std::vector<TPlaceholder>& found, const TParameterIndex& index);
/// All the placeholders of the line, found the same way (kLineEnd or kUnmatched).
TPlaceholdersEnd FindPlaceholders(std::string_view line, char delimiter, std::vector<TPlaceholder>& found);

}  // namespace varnock
