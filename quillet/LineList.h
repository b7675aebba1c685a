#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// An ordered list of text lines kept in one buffer: the lines read from an input file, or
/// the lines of an output file being built. A line handed out stays valid until the next Add.
class TLineList {
 public:
  /// Appends one line.
  void Add(std::string_view line);
  /// Number of lines.
  std::size_t Count() const { return starts_.size(); }
  bool Empty() const { return starts_.empty(); }
  /// The i-th line (0-based), without its line break.
  std::string_view operator[](std::size_t i) const;
  /// Makes room for `bytes` more characters (line breaks included) in `lines` more lines, so
  /// that a list known to grow large is not copied again and again as it grows.
  void Reserve(std::size_t bytes, std::size_t lines);
  /// Removes every line.
  void Clear();
  /// Replaces the lines by those of a text file (line ends CR, LF or CR LF); throws
  /// EFileError when the file cannot be read.
  void LoadFromFile(const std::string& file_name);
  /// Creates or replaces the file with every line followed by the platform's line break;
  /// throws EFileError when it cannot be created or written.
  void SaveToFile(const std::string& file_name) const;
  /// All lines, each followed by the platform's line break.
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::size_t> starts_;
};

}  // namespace quillet
