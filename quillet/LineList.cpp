#include "quillet/LineList.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/SimpleStreamReader.h"

namespace quillet {
namespace {

// A list written as it grows holds about this much before it writes: a piece that stays in
// the caches, where a whole listing held to the end would take fresh memory for every line.
constexpr std::size_t kPieceSize = std::size_t{1} << 19;

}  // namespace

void TLineList::Add(std::string_view line) {
  static const std::string_view line_break = common::PlatformLineBreak();
  const char* data = text_.data();
  if (line.data() >= data && line.data() < data + text_.size()) {
    // A line of this list itself: the buffer may move while it grows.
    std::string copy(line);
    Add(copy);
    return;
  }
  starts_.push_back(text_.size());
  text_.append(line);
  if (line_break.size() == 1) {
    text_.push_back(line_break.front());
  } else {
    text_.append(line_break);
  }
  if (file_ && text_.size() >= kPieceSize) WritePiece();
}

bool TLineList::WriteAsItGrows(const std::string& file_name) {
  try {
    file_ = std::make_unique<common::TReplacementFile>(file_name);
  } catch (const common::EFileError&) {
    return false;
  }
  file_name_ = file_name;
  write_error_ = 0;
  return true;
}

void TLineList::WritePiece() {
  if (write_error_ == 0 && std::fwrite(text_.data(), 1, text_.size(), file_->File()) != text_.size()) {
    write_error_ = errno;
  }
  written_lines_ += starts_.size();
  text_.clear();
  starts_.clear();
}

std::string_view TLineList::operator[](std::size_t line) const {
  const std::size_t i = line - written_lines_;
  const std::size_t begin = starts_[i];
  const std::size_t end =
      (i + 1 < starts_.size() ? starts_[i + 1] : text_.size()) - common::PlatformLineBreak().size();
  return std::string_view(text_).substr(begin, end - begin);
}

void TLineList::Reserve(std::size_t bytes, std::size_t lines) {
  // Room made early saves copies; where memory is short the list grows as it goes instead.
  try {
    text_.reserve(text_.size() + bytes);
    starts_.reserve(starts_.size() + lines);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

void TLineList::Clear() {
  text_.clear();
  starts_.clear();
  written_lines_ = 0;
}

void TLineList::LoadFromFile(const std::string& file_name, std::size_t most_bytes) {
  Clear();
  try {
    LoadText(file_name, most_bytes);
  } catch (const common::EOutOfMemory&) {
    Clear();
    throw;
  } catch (const std::bad_alloc&) {
    // The memory goes back first, so that the message can be made.
    text_ = std::string();
    starts_ = std::vector<std::size_t>();
    const std::int64_t size = common::FileSize(file_name);
    throw common::EOutOfMemory(file_name, size >= 0 ? common::Format("its text of %d bytes", size) : "its text");
  }
}

void TLineList::LoadText(const std::string& file_name, std::size_t most_bytes) {
  common::TSimpleStreamReader reader(file_name);
  // Room for the file as it is, so that a large file is not copied again and again as the
  // buffer grows.
  const std::int64_t size = common::FileSize(file_name);
  const std::size_t room =
      size > 0 ? static_cast<std::size_t>(std::min(static_cast<std::uint64_t>(size), std::uint64_t{most_bytes})) + 2 : 0;
  if (common::PlatformLineBreak() != "\n") {
    // Lines that end in LF alone grow where the line break is CR LF: added one by one.
    std::string raw;
    raw.reserve(room);
    reader.ReadRest(raw, most_bytes);
    text_.reserve(room);
    std::string_view line;
    for (auto lines = common::TSimpleStreamReader::FromText(raw, file_name); lines->ReadLine(line);) Add(line);
    return;
  }
  text_.reserve(room);
  // The file is read into the buffer as it is, and its lines are found there: a line ends at
  // LF, CR or CR LF, and every line end becomes the LF that ends the lines of the list.
  reader.ReadRest(text_, most_bytes);
  starts_.reserve(text_.size() / 32 + 1);
  char* const text = text_.data();
  const std::size_t end = text_.size();
  if (std::memchr(text, '\r', end) == nullptr) {
    for (std::size_t at = 0; at < end;) {
      starts_.push_back(at);
      const void* lf = std::memchr(text + at, '\n', end - at);
      if (lf == nullptr) {
        text_.push_back('\n');
        break;
      }
      at = static_cast<std::size_t>(static_cast<const char*>(lf) - text) + 1;
    }
    return;
  }
  std::size_t written = 0;  // the lines before this are in place, each with its LF
  for (std::size_t at = 0; at < end;) {
    std::size_t stop = at;
    while (stop < end && text[stop] != '\n' && text[stop] != '\r') ++stop;
    const std::size_t next = stop + 1 < end && text[stop] == '\r' && text[stop + 1] == '\n' ? stop + 2 : stop + 1;
    starts_.push_back(written);
    std::memmove(text + written, text + at, stop - at);
    written += stop - at;
    if (stop == end) {
      // The last line has no line end of its own.
      text_.resize(written);
      text_.push_back('\n');
      return;
    }
    text[written++] = '\n';
    at = next;
  }
  text_.resize(written);
}

void TLineList::SaveToFile(const std::string& file_name) {
  WriteToFile(file_name);
  CommitFile();
}

void TLineList::WriteToFile(const std::string& file_name) {
  if (file_) WritePiece();
  std::unique_ptr<common::TReplacementFile> file = std::move(file_);
  if (file) {
    // A text cut short by a failed write (a full disk) does not take the old text's place.
    if (write_error_ != 0) common::ThrowWriteError(file_name_, write_error_);
  } else {
    file = std::make_unique<common::TReplacementFile>(file_name);
    if (!text_.empty() && std::fwrite(text_.data(), 1, text_.size(), file->File()) != text_.size()) {
      common::ThrowWriteError(file_name, errno);
    }
  }
  file->Close();
  closed_file_ = std::move(file);
}

void TLineList::CommitFile() {
  if (const std::unique_ptr<common::TReplacementFile> file = std::move(closed_file_)) file->Commit();
}

void AppendLinesToFile(const std::string& file_name, std::initializer_list<std::string_view> lines) {
#ifdef _WIN32
  std::FILE* file = _wfopen(common::WidenText(file_name).c_str(), L"ab");
#else
  std::FILE* file = std::fopen(file_name.c_str(), "ab");
#endif
  if (file == nullptr) return;
  for (const std::string_view line : lines) {
    std::fwrite(line.data(), 1, line.size(), file);
    const std::string_view line_break = common::PlatformLineBreak();
    std::fwrite(line_break.data(), 1, line_break.size(), file);
  }
  std::fclose(file);
}

}  // namespace quillet
