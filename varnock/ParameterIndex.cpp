#include "varnock/ParameterIndex.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "common/ZeroedMemory.h"

namespace varnock {
namespace {

// Up to this many parameters have a kept text each (4 MB of them); more share the entries.
constexpr std::size_t kMostKeptTexts = std::size_t{1} << 17;
// A count line larger than this (which may not be true) reserves no more; the index grows.
constexpr std::size_t kMostReserved = std::size_t{1} << 22;
// Entries hold a record number + 1 in 32 bits, beside the highest bit and one more of the tag.
constexpr std::size_t kMostRecords = std::size_t{1} << 30;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

TParameterIndex::TParameterIndex() = default;
TParameterIndex::~TParameterIndex() = default;

void TParameterIndex::Reserve(std::size_t count) {
  const std::size_t wanted = appended_ + std::min(count, kMostReserved);
  if (wanted > capacity_) Allocate(wanted);
}

void TParameterIndex::Grow() { Allocate(std::max<std::size_t>(16, 2 * capacity_)); }

// Room for `records` records; those appended move over, and those added are entered again.
void TParameterIndex::Allocate(std::size_t records) {
  static_assert(sizeof(TRecord) == 24 && sizeof(TKeptText) == 32, "kept texts fill half a cache line each");
  if (records > kMostRecords) throw std::bad_alloc();
  // At most 7/8 full, so that a group of 16 seldom overflows into the next.
  const std::size_t groups = std::max<std::size_t>(1, (records + kGroup - kGroup / 8 - 1) / (kGroup - kGroup / 8));
  const std::size_t kept = std::bit_ceil(std::min(records, kMostKeptTexts));
  const std::size_t records_at = groups * kGroup * sizeof(std::uint32_t);
  const std::size_t kept_at = RoundUp(records_at + records * sizeof(TRecord), 64);
  auto memory = std::make_unique<common::TZeroedMemory>(kept_at + kept * sizeof(TKeptText));
  auto* new_records = reinterpret_cast<TRecord*>(memory->Bytes() + records_at);
  if (appended_ != 0) std::memcpy(new_records, records_, appended_ * sizeof(TRecord));
  entries_ = reinterpret_cast<std::uint32_t*>(memory->Bytes());
  records_ = new_records;
  kept_ = reinterpret_cast<TKeptText*>(memory->Bytes() + kept_at);
  kept_mask_ = kept - 1;
  number_mask_ = static_cast<std::uint32_t>((std::uint64_t{1} << std::bit_width(records)) - 1);
  groups_ = groups;
  capacity_ = records;
  memory_ = std::move(memory);
  // Entered again in their order, as none of them is a duplicate.
  const std::size_t added = added_;
  const std::size_t appended = appended_;
  added_ = 0;
  for (std::size_t number = 0; number < added; ++number) {
    const TRecord& record = records_[number];
    const bool long_name = (record.words[1] & kLongName) != 0;
    AddAppended(HashOf(record, long_name ? LongName(record) : std::string_view()));
  }
  appended_ = appended;
}

std::uint64_t TParameterIndex::HashOf(const TRecord& record, std::string_view long_name) {
  if ((record.words[1] & kLongName) != 0) return common::HashIgnoringCase(long_name);
  return index_detail::HashOfWords(index_detail::UpperCaseWord(record.words[0]),
                                   index_detail::UpperCaseWord(record.words[1]) & ~kWritten);
}

// Out of line, so that the table's fields stay in registers, and in locals: an entry written
// could otherwise be the number mask.
std::size_t TParameterIndex::AddAppended(const std::uint64_t* hashes, std::size_t count) {
  std::uint32_t* const entries = entries_;
  const TRecord* const records = records_;
  const std::uint32_t number_mask = number_mask_;
  const std::size_t groups = groups_;
  const std::size_t first = added_;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint64_t hash = hashes[i];
    const std::size_t number = first + i;
    const std::uint32_t tag = TagOf(hash, number_mask);
    std::size_t group = static_cast<std::size_t>(((hash >> 32) * groups) >> 32);
    while (true) {
      const std::uint32_t* const group_entries = entries + group * kGroup;
      const unsigned free = index_detail::MatchEntries(group_entries, 0, ~0u);
      for (unsigned hits = index_detail::MatchEntries(group_entries, tag, ~number_mask); hits != 0; hits &= hits - 1) {
        const std::uint32_t entry = group_entries[std::countr_zero(hits)];
        if (SameNames(records[(entry & number_mask) - 1], records[number])) {
          added_ = number;
          appended_ = number;
          return i;
        }
      }
      // The table is never full, and no entry is ever removed: the first group with an empty
      // entry ends the search.
      if (free != 0) {
        entries[group * kGroup + static_cast<std::size_t>(std::countr_zero(free))] =
            tag | static_cast<std::uint32_t>(number + 1);
        break;
      }
      group = group + 1 == groups ? 0 : group + 1;
    }
  }
  added_ = first + count;
  return count;
}

bool TParameterIndex::SameNames(const TRecord& earlier, const TRecord& later) const {
  const std::uint64_t earlier_last = earlier.words[1] & ~kWritten;
  const std::uint64_t later_last = later.words[1] & ~kWritten;
  if ((later_last & kLongName) == 0) {
    return index_detail::UpperCaseWord(earlier.words[0]) == index_detail::UpperCaseWord(later.words[0]) &&
           index_detail::UpperCaseWord(earlier_last) == index_detail::UpperCaseWord(later_last);
  }
  return earlier_last == later_last && common::SameText(LongName(earlier), LongName(later));
}

bool TParameterIndex::Add(std::string_view name, double value) {
  return AddAppended(Append(name.data(), name.size(), name.size(), value));
}

void TParameterIndex::ForEach(const std::function<void(std::string_view, double)>& on_parameter) const {
  for (std::size_t number = 0; number < added_; ++number) {
    const TRecord& record = records_[number];
    if ((record.words[1] & kLongName) != 0) {
      on_parameter(LongName(record), record.value);
      continue;
    }
    const auto size = static_cast<std::size_t>((record.words[1] & ~kWritten) >> 56);
    char text[TParameterKey::kInline];
    for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>(record.words[k / 8] >> (8 * (k % 8)));
    on_parameter(std::string_view(text, size), record.value);
  }
}

}  // namespace varnock
