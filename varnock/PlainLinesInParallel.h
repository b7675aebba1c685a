#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>


#include "common/WorkerPool.h"
#include "varnock/ParameterIndex.h"
#include "varnock/PvalLine.h"

namespace varnock {

/// Thrown when lines read together name one parameter twice: the file is then read
/// again one line at a time, which reports the first error where it always does. Never shown.
class TDuplicateAmongPlainLines : public std::runtime_error {
 public:
  TDuplicateAmongPlainLines() : std::runtime_error("a name read twice among lines read together") {}
};

/// The ordinary lines of a large PVAL file that name a parameter of at most 15 characters
/// (nearly all lines of a file written by a program), each part of a text read on a thread of
/// its own. A comment, a hidden parameter, a longer name or a line in error stops a part: the
/// reading one line at a time takes that line.
class TPlainLinesInParallel {
 public:
  /// With the pool's threads, in the pool's number of parts; a text of fewer than `least_text`
  /// characters is left to the reading one line at a time.
  TPlainLinesInParallel(TParameterIndex& index, common::TWorkerPool& pool, std::size_t least_text);

  /// Whether the text is large enough for its parts to pay for the threads' turns.
  bool Worth(std::string_view text) const;
  /// Reads the ordinary lines from the start of `text` (whole lines, each with its line end),
  /// after the count line: appends and adds the parameters of those among the first `count`
  /// ordinary lines of the file, and counts every line read in `ordinary`. Returns the start of
  /// the first line not read (the end of the text when all are), where the reading one line at
  /// a time goes on. Throws TDuplicateAmongPlainLines.
  const char* Read(std::string_view text, long long& ordinary, long long count);

 private:
  // Aligned to a cache line: each is written by its own thread.
  struct alignas(64) TPart {
    const char* begin = nullptr;
    const char* end = nullptr;
    std::size_t first = 0;  // the offset of its first line's record after those appended
    std::size_t lines = 0;  // its line ends, then the lines read
    const char* stop = nullptr;  // the first line not read
    // The records read, by the share of the table that their names fall into: share k's from
    // k * room on, share_counts[k] of them. The part stops at a record for which its share has
    // no room left.
    // Not cleared when made: its pages are first touched by the thread that reads the part.
    std::unique_ptr<TParameterIndex::TWritten[]> by_share;
    std::size_t by_share_size = 0;
    std::size_t room = 0;
    std::vector<std::size_t> share_counts;
    // The records of its own share whose search passes the share's end.
    std::vector<TParameterIndex::TWritten> beyond;
    bool duplicate = false;
  };

  void ReadPart(TPart& part, const char* text_end, std::size_t writable);
  bool ReadOtherLine(const char* p, const char* part_end, TParameterLineValues& split, std::size_t offset,
                     std::uint64_t& hash, const char*& next);


  TParameterIndex& index_;
  common::TWorkerPool& pool_;
  const std::size_t least_text_;
  std::vector<TPart> parts_;
};

}  // namespace varnock
