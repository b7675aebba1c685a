#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/SimpleStreamReader.h"
#include "varnock/ErrorPlace.h"
#include "varnock/ParameterIndex.h"

namespace varnock {

/// A parameter of the PVAL file.
struct TParameter {
  std::string Name;
  double Value = 0.0;
};

/// Reads the PVAL file into the parameter index that the template lines look names up in.
class TPvalReader {
 public:
  /// Errors note the line they arose in into `errors`.
  explicit TPvalReader(TErrorPlace& errors) : errors_(errors) {}

  /// Opens the file; messages name it as `display_name` (by default its name).
  void Open(const std::string& file_name, const std::string& display_name = "");
  /// Reads from `reader` in place of a file (nothing when it is null).
  void Use(std::unique_ptr<common::TSimpleStreamReader> reader);
  /// Whether there is a PVAL file.
  bool IsOpen() const { return reader_ != nullptr; }
  /// Reads the PVAL file into the index; does nothing without one.
  void Read();
  /// Whether the lines of a name and a number alone are read from the reader's buffer without
  /// a copy, their number by the short reader (on by default); off, every line takes the
  /// general way, which must give the same parameters and messages.
  void SetPlainLines(bool plain) { plain_lines_ = plain; }
  /// The parameter lines read the plain way so far.
  std::size_t LinesReadPlain() const { return lines_read_plain_; }

  /// Parameters by upper-cased name, made from the index when asked for, since a run itself
  /// does not need them.
  const std::unordered_map<std::string, TParameter>& Parameters() const;
  TParameterIndex& Index() { return index_; }
  const std::string& DisplayName() const { return display_name_; }

 private:
  // Reads the file after its count line.
  void ReadLines();
  // Keeps the line at which the reading failed.
  void NoteErrorLine();

  TErrorPlace& errors_;
  std::unique_ptr<common::TSimpleStreamReader> reader_;
  std::string file_name_;
  std::string display_name_;
  TParameterIndex index_;
  mutable std::unordered_map<std::string, TParameter> parameters_;
  mutable bool parameters_current_ = true;
  // The count line (0 until it is read) and the count.
  std::int64_t count_line_ = 0;
  long long count_ = 0;
  std::vector<std::string> values_;
  bool plain_lines_ = true;
  std::size_t lines_read_plain_ = 0;
};

}  // namespace varnock
