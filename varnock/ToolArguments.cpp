/*
 * Sorts a tool's arguments into file names and option values in one pass, and tells a PVAL file
 * from a template by its first line of content. Malformed arguments give no result at all, and a
 * missing or unreadable file counts as no PVAL file.
 */
#include "varnock/ToolArguments.h"

#include <algorithm>
#include <exception>

#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "varnock/PvalLine.h"

namespace varnock {

std::string TToolArguments::Option(std::string_view option) const {
  const auto found = options.find(std::string(option));
  return found == options.end() ? std::string() : found->second;
}

std::optional<TToolArguments> TakeToolArguments(const std::vector<std::string>& arguments, std::size_t first,
                                                const std::vector<std::string_view>& options) {
  TToolArguments taken;
  for (std::size_t i = first; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (std::find(options.begin(), options.end(), argument) == options.end()) {
      taken.names.push_back(argument);
      continue;
    }
    // Fails for an option that stands last and for a repeated one, where try_emplace keeps the
    // first value and returns false.
    if (i + 1 == arguments.size() || !taken.options.try_emplace(argument, arguments[i + 1]).second) {
      return std::nullopt;
    }
    // Steps over the value, so that one spelled like an option is not taken for one.
    ++i;
  }
  return taken;
}

bool StartsWithCountLine(const std::string& file_name) {
  if (!common::FileExists(file_name)) return false;
  try {
    common::TSimpleStreamReader reader(file_name);
    std::string_view line;
    while (reader.ReadLine(line)) {
      line = common::Trim(line);
      if (line.empty() || line.front() == '#') continue;
      TParameterLineValues values;
      values.Split(line);
      return values.count > 0 && common::ParseInteger(values.values[0]).has_value();
    }
  } catch (const std::exception&) {
    // Unreadable: not a PVAL file, and the template that it then is reports why.
  }
  return false;
}

}  // namespace varnock
