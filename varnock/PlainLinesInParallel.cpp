#include "varnock/PlainLinesInParallel.h"

#include <algorithm>
#include <bit>

#include "common/ShortReal.h"
#include "common/Text.h"
#include "varnock/PvalLine.h"
#include "varnock/SplitValues.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace varnock {
namespace {


// The line ends from `begin` to `end`, which split no CR LF: every LF and every CR not before
// an LF.
std::size_t CountLines(const char* begin, const char* end) {
  std::size_t lines = 0;
  const char* p = begin;
#if defined(__SSE2__) || defined(_M_X64)
  // Sixteen characters at a time, each line end adding one to its byte of a sum, and the sums
  // added up before any can pass 255. The block one character on tells a CR before an LF.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p > 16) {
    __m128i sums = _mm_setzero_si128();
    for (int round = 0; round < 255 && end - p > 16; ++round, p += 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
      const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(block, lf),
                                        _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(block, cr)));
      sums = _mm_sub_epi8(sums, ends);
    }
    const __m128i totals = _mm_sad_epu8(sums, _mm_setzero_si128());
    lines += static_cast<std::size_t>(_mm_cvtsi128_si64(totals)) +
             static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(totals, totals)));
  }
#endif
  for (; p < end; ++p) {
    if (*p == '\n') ++lines;
    if (*p == '\r' && !(p + 1 < end && p[1] == '\n')) ++lines;
  }
  return lines;
}

}  // namespace

TPlainLinesInParallel::TPlainLinesInParallel(TParameterIndex& index, common::TWorkerPool& pool,
                                             std::size_t least_text)
    : index_(index), pool_(pool), least_text_(least_text), parts_(pool.Parts()) {
  for (TPart& part : parts_) part.share_counts.resize(parts_.size());
}

bool TPlainLinesInParallel::Worth(std::string_view text) const {
  return text.size() >= least_text_ && !text.empty() && pool_.Size() >= 2;
}

const char* TPlainLinesInParallel::Read(std::string_view text, long long& ordinary, long long count) {
  const char* const text_end = text.data() + text.size();
  if (!Worth(text)) return text.data();
  const std::size_t part_count = parts_.size();
  for (std::size_t k = 0; k < part_count; ++k) {
    TPart& part = parts_[k];
    part.duplicate = false;
    if (k == 0) {
      part.begin = text.data();
      continue;
    }
    // Each part starts at a line's start, however long the lines.
    part.begin = common::LineStartFrom(text, text.data() + text.size() * k / part_count);
    parts_[k - 1].end = part.begin;
  }
  parts_.back().end = text_end;

  // A line takes at least 4 characters ("a 1" and its end), so the text has at most a quarter
  // of its size in records; their pages are touched while the lines are counted.
  index_.PlanTouch(text.size() / 4);
  pool_.Run(part_count, [this, part_count](std::size_t k, std::size_t) {
    index_.TouchPlanned(k, part_count);
    parts_[k].lines = CountLines(parts_[k].begin, parts_[k].end);
  });
  std::size_t lines = 0;
  for (TPart& part : parts_) {
    part.first = lines;
    lines += part.lines;
    // Room for the records of the part by share, made here: memory taken on a worker thread
    // comes from that thread's own heap, in fresh pages. A share seldom holds more than 5/4
    // of its due and a few.
    part.room = part.lines / part_count + part.lines / (4 * part_count) + 24;
    if (part.by_share_size < part.room * part_count) {
      part.by_share_size = part.room * part_count;
      part.by_share.reset(new TParameterIndex::TWritten[part.by_share_size]);
    }
  }
  const std::size_t writable = index_.WritableRecords();
  pool_.Run(part_count,
            [this, text_end, writable](std::size_t k, std::size_t) { ReadPart(parts_[k], text_end, writable); });

  // The lines read are those of the parts up to the first one that stopped, and its own.
  std::size_t read = 0;
  const char* stop = text_end;
  for (const TPart& part : parts_) {
    read += part.lines;
    if (part.stop != part.end) {
      stop = part.stop;
      break;
    }
  }
  const long long room = std::max(0LL, count - ordinary);
  const auto added = static_cast<std::size_t>(std::min(static_cast<long long>(read), room));
  ordinary += static_cast<long long>(read);
  if (added == 0) return stop;
  pool_.Run(part_count, [this, added, part_count](std::size_t share, std::size_t) {
    TPart& own = parts_[share];
    own.beyond.clear();
    for (const TPart& part : parts_) {
      const TParameterIndex::TWritten* const records = part.by_share.get() + share * part.room;
      if (!index_.AddWrittenInShare(records, part.share_counts[share], added, share, part_count, own.beyond)) {
        own.duplicate = true;
        return;
      }
    }
  });
  const auto duplicate = [] { throw TDuplicateAmongPlainLines(); };
  for (const TPart& part : parts_) {
    if (part.duplicate) duplicate();
  }
  for (const TPart& part : parts_) {
    for (const TParameterIndex::TWritten& record : part.beyond) {
      if (!index_.AddWritten(record)) duplicate();
    }
  }
  index_.TakeWritten(added);
  return stop;
}

// The line from `p` as one ordinary line of a name of at most 15 characters and a value, by
// the general rules: false for any other line. Sets `next` to the start of the line after it.
bool TPlainLinesInParallel::ReadOtherLine(const char* p, const char* part_end, TParameterLineValues& split,
                                          std::size_t offset, std::uint64_t& hash, const char*& next) {
  next = p;
  const std::string_view raw_line = common::TakeLine(next, part_end);
  double value = 0.0;
  std::string_view line;
  const TLineKind kind = ReadParameterLine(raw_line, split, value, line);
  if (kind != TLineKind::kOrdinary || split.values[0].size() > TParameterKey::kInline) return false;
  const std::string_view name = split.values[0];
  // Only the name may be read (it may be a quoted one, held in `split`).
  const std::size_t size = std::min(name.size(), TParameterKey::kInline);
  hash = index_.WriteRecord(offset, name.data(), size, size, value);
  return true;
}

void TPlainLinesInParallel::ReadPart(TPart& part, const char* text_end, std::size_t writable) {
  const char* p = part.begin;
  std::size_t offset = part.first;
  std::string_view name;
  std::string_view value_text;
  const char* next = nullptr;
  const std::size_t shares = part.share_counts.size();
  std::size_t counts[common::TWorkerPool::kMostParts] = {};
  TParameterIndex::TWritten* const by_share = part.by_share.get();
  TParameterLineValues split;
  while (p < part.end && offset < writable) {
    std::uint64_t hash = 0;
    double value = 0.0;
    if (static_cast<std::size_t>(text_end - p) >= kPlainPairRoom && SplitPlainPair(p, name, value_text, next) &&
        name.size() <= TParameterKey::kInline && common::ReadShortReal(value_text.data(), value_text.size(), value)) {
      hash = index_.WriteRecord(offset, name.data(), name.size(), kPlainPairRoom / 2, value);
    } else if (!ReadOtherLine(p, part.end, split, offset, hash, next)) {
      break;
    }
    // A record written for a line the part stops at is no record: only those before count.
    const std::size_t share = index_.ShareOf(hash, shares);
    if (counts[share] == part.room) break;
    by_share[share * part.room + counts[share]++] = {hash, offset};
    ++offset;
    p = next;
  }
  TParameterIndex::FinishWriting();
  std::copy(counts, counts + shares, part.share_counts.begin());
  part.stop = p;
  part.lines = offset - part.first;
}

}  // namespace varnock
