#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/SimpleStreamReader.h"
#include "common/WorkerPool.h"

namespace common {

/// Reads the rest of a line reader's file in windows of whole lines, each slice of a window read
/// by a thread of the pool, so that the copy from the system is shared out and the text of a
/// slice is in the cache of the thread that read it. The lines are those the reader gives.
class TWindowReader {
 public:
  /// Windows of `window` more characters each.
  TWindowReader(TWorkerPool& pool, std::size_t window);
  ~TWindowReader();
  TWindowReader(const TWindowReader&) = delete;
  TWindowReader& operator=(const TWindowReader&) = delete;

  /// Reads on from where the reader stands, with a file opened once for each thread. False when
  /// the file cannot be read so: the reader goes on alone.
  bool TakeOver(TSimpleStreamReader& reader);
  /// The next window's whole lines, each with its line end; empty at the end of the file and
  /// before a line longer than a window. Valid until the next call.
  std::string_view NextWindow();
  /// Has the reader go on from the first character that no window gave (the file's last line
  /// when it has no line end, or a line longer than a window, or nothing), its lines counted on
  /// from `lines_given`.
  void GiveBack(TSimpleStreamReader& reader, std::int64_t lines_given);

 private:
  struct TCloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  struct TSlice {
    std::size_t wanted = 0;
    std::size_t read = 0;
  };
  void ReadSlice(std::size_t k, std::size_t thread);
  [[noreturn]] void ThrowReadError(int error_number) const;

  TWorkerPool& pool_;
  const std::size_t window_size_;
  std::string file_name_;
  std::vector<std::unique_ptr<std::FILE, TCloseFile>> files_;  // one for each thread
  std::vector<TSlice> slices_;
  // window_at_ is the file position of the window's first character, filled_ the characters in
  // it, cut_ the end of the whole lines given.
  // Not cleared when made: each slice's pages are first touched by the thread that reads it.
  std::unique_ptr<char[]> window_;
  std::int64_t window_at_ = 0;
  std::size_t filled_ = 0;
  std::size_t cut_ = 0;
  bool file_ended_ = false;
};

}  // namespace common
