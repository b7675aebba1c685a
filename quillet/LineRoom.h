#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// Lines written through a pointer into a buffer whose storage is reused from line to line,
// not appended piece by piece.
namespace quillet {

/// Room for a line of at most `size` characters at the start of `buffer`.
inline char* LineRoom(std::string& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

/// Writes `text` at `at` and returns the place after it.
inline char* Put(char* at, std::string_view text) {
  if (text.empty()) return at;
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

/// The line written from `begin` to `end`.
inline std::string_view Written(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

/// The instruction file's first lines: its marker, then the observations file's header line,
/// which it skips.
inline constexpr std::string_view kInstructionFileHeader[] = {"pif @", "l1"};

/// Writes the instruction line that reads the observation `name` from its line of the
/// observations file, at `at`, which has room for 2 * name.size() + 24 characters; returns the
/// place after it.
inline char* PutInstructionLine(char* at, std::string_view name) {
  at = Put(at, "l1 @\"");
  at = Put(at, name);
  at = Put(at, "\",@ w !");
  at = Put(at, name);
  return Put(at, "! @,@");
}

}  // namespace quillet
