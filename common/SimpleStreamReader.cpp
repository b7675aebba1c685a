#include "common/SimpleStreamReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Platform.h"

namespace common {
namespace {
constexpr std::size_t kBufferSize = 1 << 16;
// Editors on Windows start a UTF-8 file with it; it is no part of the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
}

TSimpleStreamReader::TSimpleStreamReader(const std::string& file_name)
    : file_name_(file_name), buffer_(kBufferSize) {
  file_ = OpenForSharedReading(file_name);
}

std::unique_ptr<TSimpleStreamReader> TSimpleStreamReader::FromText(std::string_view text,
                                                                   const std::string& file_name) {
  std::unique_ptr<TSimpleStreamReader> reader(new TSimpleStreamReader());
  reader->file_name_ = file_name;
  reader->memory_ = text;
  reader->buffer_.resize(kBufferSize);
  reader->at_file_start_ = false;
  return reader;
}

TSimpleStreamReader::~TSimpleStreamReader() {
  if (file_) std::fclose(file_);
}

bool TSimpleStreamReader::Fill() {
  if (eof_) return false;
  if (!file_) {
    // From memory the text comes through the same buffer, so lines behave exactly as from a file.
    std::size_t count = std::min(memory_.size(), buffer_.size());
    if (count == 0) {
      eof_ = true;
      return false;
    }
    std::memcpy(buffer_.data(), memory_.data(), count);
    memory_.remove_prefix(count);
    begin_ = 0;
    end_ = count;
    next_lf_ = next_cr_ = kUnknown;
    return true;
  }
  std::size_t count = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  if (count == 0) {
    if (std::ferror(file_)) {
      int error_number = errno;
      throw EFileError("Unable to read file \"" + file_name_ + "\": " + SystemErrorText(error_number));
    }
    eof_ = true;
    return false;
  }
  begin_ = 0;
  end_ = count;
  next_lf_ = next_cr_ = kUnknown;
  if (at_file_start_) {
    at_file_start_ = false;
    if (std::string_view(buffer_.data(), count).starts_with(kByteOrderMark)) {
      begin_ = kByteOrderMark.size();
      if (begin_ == end_) return Fill();  // nothing but the mark, so far
    }
  }
  return true;
}

// Each search result is kept until the reading passes it, so every byte is searched once for
// each of the two line-end characters, also in a file whose lines end with CR alone.
std::size_t TSimpleStreamReader::LineEndAfter(std::size_t from) {
  auto update = [&](std::size_t& found, char c) {
    if (found != kUnknown && found >= from) return;
    const void* hit = std::memchr(buffer_.data() + from, c, end_ - from);
    found = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - buffer_.data()) : end_;
  };
  update(next_lf_, '\n');
  update(next_cr_, '\r');
  return std::min(next_lf_, next_cr_);
}

bool TSimpleStreamReader::EndOfStream() {
  while (true) {
    if (begin_ == end_ && !Fill()) return true;
    if (skip_lf_ && buffer_[begin_] == '\n') {
      skip_lf_ = false;
      ++begin_;
      continue;
    }
    skip_lf_ = false;
    return false;
  }
}

bool TSimpleStreamReader::ReadLine(std::string_view& line) {
  if (EndOfStream()) return false;
  ++line_number_;
  long_line_.clear();
  bool spans_buffers = false;
  while (true) {
    const char* start = buffer_.data() + begin_;
    std::size_t available = end_ - begin_;
    const std::size_t length = LineEndAfter(begin_) - begin_;
    if (length < available) {
      skip_lf_ = start[length] == '\r';
      begin_ += length + 1;
      if (!spans_buffers) {
        line = std::string_view(start, length);
        return true;
      }
      AppendToLongLine(start, length);
      line = long_line_;
      return true;
    }
    AppendToLongLine(start, available);
    spans_buffers = true;
    begin_ = end_;
    if (!Fill()) {
      if (refuse_cut_line_) ThrowCutLineError(file_name_, line_number_);
      line = long_line_;
      return true;
    }
  }
}

// A line that spans buffers is gathered in long_line_, within the longest a line may be.
void TSimpleStreamReader::AppendToLongLine(const char* start, std::size_t length) {
  if (long_line_.size() + length > kMaxLineLength) {
    long_line_ = std::string();
    throw EFileError(Format("Unable to read file \"%s\": line %d is longer than %d characters, the most a line may be",
                            file_name_, line_number_, kMaxLineLength));
  }
  try {
    long_line_.append(start, length);
  } catch (const std::bad_alloc&) {
    const std::size_t held = long_line_.size();
    long_line_ = std::string();
    throw EOutOfMemory(file_name_, Format("line %d (%d characters so far)", line_number_, held));
  }
}

bool TSimpleStreamReader::ReadLines(std::vector<std::string_view>& lines) {
  lines.clear();
  std::string_view line;
  if (!ReadLine(line)) return false;
  lines.push_back(line);
  while (NextLineInBuffer(line)) lines.push_back(line);
  return true;
}

std::string_view TSimpleStreamReader::ReadWholeLines() {
  if (EndOfStream()) return {};
  const char* const start = buffer_.data() + begin_;
  // Searched from the end: only the part of a line after the last line end is passed over.
  std::size_t length = end_ - begin_;
  while (length > 0 && start[length - 1] != '\n' && start[length - 1] != '\r') --length;
  if (length == 0) return {};
  begin_ += length;
  // An LF at the start of the next buffer belongs to a CR that ends this text.
  skip_lf_ = start[length - 1] == '\r';
  return std::string_view(start, length);
}

// The next line when its end is in the buffer, without filling it (which would move the text
// of the lines given before); a line that reaches the end of the buffer is left to ReadLine.
bool TSimpleStreamReader::NextLineInBuffer(std::string_view& line) {
  if (skip_lf_) {
    if (begin_ == end_) return false;
    skip_lf_ = false;
    if (buffer_[begin_] == '\n') ++begin_;
  }
  const std::size_t available = end_ - begin_;
  if (available == 0) return false;
  const std::size_t length = LineEndAfter(begin_) - begin_;
  if (length >= available) return false;
  const char* start = buffer_.data() + begin_;
  skip_lf_ = start[length] == '\r';
  begin_ += length + 1;
  ++line_number_;
  line = std::string_view(start, length);
  return true;
}

void TSimpleStreamReader::ReadRest(std::string& text, std::size_t most_bytes) {
  const std::size_t first = text.size();
  // The first bytes go through the buffer, where a byte-order mark is left out.
  if (at_file_start_) Fill();
  const auto check_size = [&] {
    if (text.size() - first <= most_bytes) return;
    text = std::string();
    ThrowTooLongError(file_name_, most_bytes);
  };
  text.append(buffer_.data() + begin_, end_ - begin_);
  begin_ = end_;
  if (!file_) {
    text.append(memory_);
    memory_ = {};
    eof_ = true;
    check_size();
    return;
  }
  // Straight into the text, without the buffer, in blocks that stay in the cache between
  // clearing them and reading into them, within the room the caller made (a file's size).
  constexpr std::size_t kBlock = std::size_t{1} << 18;
  while (!eof_) {
    const std::size_t start = text.size();
    const std::size_t room = text.capacity() - start;
    const std::size_t block = room > 0 ? std::min(room, kBlock) : buffer_.size();
    text.resize(start + block);
    const std::size_t count = std::fread(text.data() + start, 1, block, file_);
    text.resize(start + count);
    check_size();
    if (count < block) {
      if (std::ferror(file_)) {
        int error_number = errno;
        throw EFileError("Unable to read file \"" + file_name_ + "\": " + SystemErrorText(error_number));
      }
      if (std::feof(file_)) eof_ = true;
    }
  }
}

bool TSimpleStreamReader::ReadLine(std::string& line) {
  std::string_view view;
  if (!ReadLine(view)) return false;
  line.assign(view.data(), view.size());
  return true;
}

}  // namespace common
