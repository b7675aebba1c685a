#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnock {

/// The arguments of a tool such as --check after its own name: the file names, and the value
/// of each option given.
struct TToolArguments {
  std::vector<std::string> names;
  std::unordered_map<std::string, std::string> options;

  /// The value of the option, or "" when it was not given.
  std::string Option(std::string_view option) const;
};

/// Takes the arguments from `first` on: each of `options` takes the argument after it as its
/// value, every other argument is a name. Nothing when an option is given twice or without a
/// value.
std::optional<TToolArguments> TakeToolArguments(const std::vector<std::string>& arguments, std::size_t first,
                                                const std::vector<std::string_view>& options);

/// Whether the file starts with a count line, as a PVAL file does: its first line that is
/// neither empty nor a "#" comment begins with an integer. False for a file that cannot be read.
bool StartsWithCountLine(const std::string& file_name);

}  // namespace varnock
