/*
 * Pairs delimiters from left to right and records where each placeholder and its trimmed name lie,
 * along with the name's key. Both public functions run one shared loop: one with a limit,
 * prefetching index entries as keys appear, the other over the whole line with a callback that
 * does nothing. Positions count from the line's start even when the search begins later.
 */
#include "varnock/PlaceholderFinder.h"

#include "common/FindByte.h"
#include "common/Text.h"

namespace varnock {

namespace {

// `on_key` is called with each key as it is found.
template <class OnKey>
TPlaceholdersEnd Find(std::string_view line, std::size_t from, char delimiter, std::size_t most,
                      std::vector<TPlaceholder>& found, const OnKey& on_key) {
  const char* const text = line.data();
  const char* const text_end = text + line.size();
  found.clear();
  // `from` must not exceed the line's size.
  const char* s = common::FindByte(text + from, text_end, delimiter);
  // Counted apart from the vector, whose size costs a division.
  for (std::size_t count = 0; s != nullptr && count < most; ++count) {
    // The closing delimiter and the name trimmed in place (as common::Trim does), mostly in
    // one step: this runs once per placeholder.
    const char* e = nullptr;
    const char* name_start = nullptr;
    const char* name_end = nullptr;
    if (!common::FindShortField(s + 1, text_end, delimiter, e, name_start, name_end)) {
      e = common::FindByte(s + 1, text_end, delimiter);
      // The placeholders already found stay in `found`.
      if (e == nullptr) return TPlaceholdersEnd::kUnmatched;
      name_start = s + 1;
      name_end = e;
      while (name_start < name_end && common::IsBlank(*name_start)) ++name_start;
      while (name_end > name_start && common::IsBlank(name_end[-1])) --name_end;
    }
    const auto name_size = static_cast<std::size_t>(name_end - name_start);
    const TParameterKey key =
        TParameterIndex::KeyAt(name_start, name_size, static_cast<std::size_t>(text_end - name_start));
    on_key(key);
    // With delimiter @, the line "a @ K @" gives start 2, end 6, name_start 4 and name_size 1.
    found.push_back({static_cast<std::size_t>(s - text), static_cast<std::size_t>(e - text),
                     static_cast<std::size_t>(name_start - text), name_size, key, TParameterIndex::kNotFound});
    s = common::FindByte(e + 1, text_end, delimiter);
  }
  // Reaching `most` with no delimiter left still gives kLineEnd; a remaining one gives kMore,
  // though it may prove unmatched.
  return s == nullptr ? TPlaceholdersEnd::kLineEnd : TPlaceholdersEnd::kMore;
}

}  // namespace

TPlaceholdersEnd FindPlaceholders(std::string_view line, std::size_t from, char delimiter, std::size_t most,
                                  std::vector<TPlaceholder>& found, const TParameterIndex& index) {
  return Find(line, from, delimiter, most, found, [&index](const TParameterKey& key) { index.PrefetchEntries(key.hash); });
}

TPlaceholdersEnd FindPlaceholders(std::string_view line, char delimiter, std::vector<TPlaceholder>& found) {
  return Find(line, 0, delimiter, std::string_view::npos, found, [](const TParameterKey&) {});
}

}  // namespace varnock
