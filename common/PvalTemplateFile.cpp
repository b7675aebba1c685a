/*
 * Reads a PVAL template and returns it only when every line passes its check; one bad line makes
 * the whole result nothing, not a partial template. ReadPvalTemplate opens the file and turns
 * exceptions into that same empty result, ReadFrom takes the lines in order, and PlaceholderName
 * checks those after the count.
 */
#include "common/PvalTemplateFile.h"

#include <exception>
#include <string_view>

#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"

namespace common {
namespace {

// The name of the placeholder of a line "NAME ~ NAME ~", or nothing for any other line.
std::optional<std::string_view> PlaceholderName(std::string_view line, char delimiter) {
  std::size_t name_end = 0;
  while (name_end < line.size() && !IsBlank(line[name_end])) ++name_end;
  // The name ends at the first blank, so "k1~k1~" is refused: its delimiters fall inside the name.
  if (name_end == 0 || line.substr(0, name_end).find(delimiter) != std::string_view::npos) return std::nullopt;
  const std::string_view placeholder = Trim(line.substr(name_end));
  // A lone delimiter would match as both front and back, hence the size check first.
  if (placeholder.size() < 2 || placeholder.front() != delimiter || placeholder.back() != delimiter) {
    return std::nullopt;
  }
  const std::string_view inside = placeholder.substr(1, placeholder.size() - 2);
  const std::string_view name = Trim(inside);
  // For "k1 ~a~ ~b~" the inside is "a~ ~b"; the delimiter left in it reveals a second placeholder.
  if (name.empty() || inside.find(delimiter) != std::string_view::npos) return std::nullopt;
  return name;
}

std::optional<TPvalTemplate> ReadFrom(TSimpleStreamReader& reader) {
  TPvalTemplate result;
  std::string_view line;
  if (!reader.ReadLine(line) || line.substr(0, 4) != "ptf ") return std::nullopt;
  const std::string_view delimiter = Trim(line.substr(4));
  if (delimiter.size() != 1) return std::nullopt;
  result.delimiter = delimiter[0];
  if (!reader.ReadLine(line)) return std::nullopt;
  const std::optional<std::int64_t> count = ParseInteger(Trim(line));
  if (!count || *count < 0) return std::nullopt;
  result.count = *count;
  while (reader.ReadLine(line)) {
    // Untrimmed, an indented line would have an empty name and be refused.
    line = Trim(line);
    if (line.empty()) continue;
    const std::optional<std::string_view> name = PlaceholderName(line, result.delimiter);
    if (!name) return std::nullopt;
    result.names.emplace_back(*name);
  }
  return result;
}

}  // namespace

std::optional<TPvalTemplate> ReadPvalTemplate(const std::string& file_name) {
  if (!FileExists(file_name)) return std::nullopt;
  try {
    TSimpleStreamReader reader(file_name);
    return ReadFrom(reader);
  } catch (const std::exception&) {
    // A file that cannot be read is no PVAL template that may be replaced.
    return std::nullopt;
  }
}

}  // namespace common
