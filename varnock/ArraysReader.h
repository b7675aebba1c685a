#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/SimpleStreamReader.h"
#include "varnock/ErrorPlace.h"

namespace varnock {

/// A named three-dimensional array, stored as one block in layer, row, column order.
struct TNamedArray {
  std::string Name;
  std::size_t Layers = 0;
  std::size_t Rows = 0;
  std::size_t Columns = 0;
  std::vector<double> Values;

  /// The element at 0-based layer, row and column.
  double At(std::size_t layer, std::size_t row, std::size_t column) const {
    return Values[(layer * Rows + row) * Columns + column];
  }
};

/// The arrays read so far, by upper-cased name, and the delimiter of their references
/// (' ' before an arrays file is read).
struct TArrays {
  std::unordered_map<std::string, TNamedArray> by_name;
  char delimiter = ' ';
};

/// Whether the character can be part of an array's name.
constexpr bool IsArrayNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

/// Reads arrays files (the one of the command line and those of ReadArrays( directives) and
/// the data files they name.
class TArraysReader {
 public:
  /// Throws when the file is the output; `kind` names the input in the message.
  using TOutputCheck = std::function<void(std::string_view kind, const std::string& file_name)>;

  /// Errors note the line they arose in into `errors`; every data file and directive's
  /// arrays file is refused by `check_not_output` when it is the output.
  TArraysReader(TErrorPlace& errors, TOutputCheck check_not_output)
      : errors_(errors), check_not_output_(std::move(check_not_output)) {}

  /// Opens the file; messages name it as `display_name` (by default its name).
  void Open(const std::string& file_name, const std::string& display_name = "");
  /// Reads from `reader` in place of a file (nothing when it is null).
  void Use(std::unique_ptr<common::TSimpleStreamReader> reader);
  /// Reads the arrays file opened last; does nothing without one.
  void Read();
  /// Reads the arrays file that a ReadArrays( directive line names.
  void ReadDirective(std::string_view line);

  const TArrays& Arrays() const { return arrays_; }
  /// Puts back the arrays as they were (those of the command line, for the next template).
  void Restore(const TArrays& arrays) { arrays_ = arrays; }

 private:
  void ReadDefinition(std::string_view line);
  // The data files by their absolute names and by the names the definition gives them.
  void Fill(TNamedArray& array, const std::vector<std::string>& data_files,
            const std::vector<std::string>& data_file_names, std::string_view files_text);

  TErrorPlace& errors_;
  TOutputCheck check_not_output_;
  std::unique_ptr<common::TSimpleStreamReader> reader_;
  std::string file_name_;
  std::string display_name_;
  TArrays arrays_;
};

}  // namespace varnock
