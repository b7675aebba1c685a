#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace common {

/// The longest line a reader gives, in characters. A line is held whole, so a file without
/// line ends (an endless pipe, a file of the wrong kind) would otherwise take all memory; a
/// line of a model file is shorter by far.
inline constexpr std::size_t kMaxLineLength = std::size_t{1} << 26;

/// Buffered line reader over a file opened for reading. A line ends at LF, CR or CR LF; the
/// line end is not part of the line; a last line without a line end is still returned. A
/// line longer than kMaxLineLength is an error naming the file and the line. A UTF-8
/// byte-order mark at the very start of the file is skipped.
class TSimpleStreamReader {
 public:
  /// Opens the file; throws EFileError ("Unable to open file ...") when it cannot be read.
  explicit TSimpleStreamReader(const std::string& file_name);
  /// Reads lines from text held in memory (which must outlive the reader), under a file name
  /// for messages. The text is taken as it is: a byte-order mark is a file's, and is skipped
  /// where the file is read.
  static std::unique_ptr<TSimpleStreamReader> FromText(std::string_view text, const std::string& file_name);
  ~TSimpleStreamReader();
  TSimpleStreamReader(const TSimpleStreamReader&) = delete;
  TSimpleStreamReader& operator=(const TSimpleStreamReader&) = delete;

  /// Reads the next line into `line`; false at end of file.
  bool ReadLine(std::string& line);

  /// Reads the next line as a view that stays valid until the next call; false at end of file.
  bool ReadLine(std::string_view& line);

  /// Reads the next line and every line after it that lies whole in the reader's buffer, as
  /// views that all stay valid until the next call (of any reading function); `lines` is
  /// cleared first. False at end of file. The lines are those ReadLine would give.
  bool ReadLines(std::vector<std::string_view>& lines);
  /// The text of the whole lines in the reader's buffer from the reading position, each with
  /// its line end (LF, CR or CR LF), for a caller that splits the lines itself; valid until the
  /// next call. Empty at end of file and when no line ends in the buffer: ReadLine then reads
  /// the next line. The lines are those ReadLine would give.
  std::string_view ReadWholeLines();
  /// True when no character is left.
  bool EndOfStream();
  /// From now on a last line without a line end is an error (ThrowCutLineError) instead of a
  /// line: for files that a program writes line by line, where such a line is one the program
  /// was stopped in the middle of.
  void RefuseCutLastLine() { refuse_cut_line_ = true; }

  /// Appends every byte not read yet to `text`, line ends as they are (a byte-order mark at the
  /// start of the file left out); for a reader from which no line has been read. Throws EFileError when there are more than `most_bytes`.
  void ReadRest(std::string& text, std::size_t most_bytes);

  const std::string& FileName() const { return file_name_; }
  /// The number of the last line given, counted from 1; 0 before the first.
  std::int64_t LineNumber() const { return line_number_; }

 private:
  TSimpleStreamReader() = default;
  bool Fill();
  bool NextLineInBuffer(std::string_view& line);
  void AppendToLongLine(const char* start, std::size_t length);
  std::size_t LineEndAfter(std::size_t from);

  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  std::string file_name_;
  std::FILE* file_ = nullptr;
  std::string_view memory_;  // the text when reading from memory
  std::vector<char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool skip_lf_ = false;
  bool at_file_start_ = true;  // until the first fill, which skips a byte-order mark
  // Positions of the next LF and CR in the buffer at or after the reading position (end_ when
  // there is none), or kUnknown.
  std::size_t next_lf_ = kUnknown;
  std::size_t next_cr_ = kUnknown;
  std::string long_line_;
  std::int64_t line_number_ = 0;  // of the last line given
  bool refuse_cut_line_ = false;
};

}  // namespace common
