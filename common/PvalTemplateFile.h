#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace common {

/// A PVAL template as the parameter-estimation program reads it: the first line "ptf " and the
/// delimiter, the second the count, every further line a name and one placeholder.
struct TPvalTemplate {
  char delimiter = '~';
  std::int64_t count = 0;
  /// The names of the placeholders, in the order of their lines.
  std::vector<std::string> names;
};

/// The PVAL template in the file; nothing when the file cannot be read or is no PVAL template
/// (empty lines after the count line are allowed).
std::optional<TPvalTemplate> ReadPvalTemplate(const std::string& file_name);

}  // namespace common
