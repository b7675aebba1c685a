#include "common/SimpleTextWriter.h"

#include <cerrno>

#include "common/FileErrors.h"

namespace common {

// The lines are gathered in buffer_ and handed to the system in blocks of kFlushSize; a
// buffer of the stream itself would only split each block in two writes and copy a part.
TSimpleStreamWriter::TSimpleStreamWriter(const std::string& file_name)
    : file_name_(file_name), output_(file_name), file_(output_.File()) {
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(kFlushSize + 256);
}

TSimpleStreamWriter::~TSimpleStreamWriter() {
  if (!file_) return;
  // Errors cannot be reported from here; Close reports them where the caller can. A text cut
  // short by a failed write does not take the old text's place.
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) return;
  try {
    output_.Commit();
  } catch (const EFileError&) {
  }
}

void TSimpleStreamWriter::WriteLine(std::string_view text) {
  buffer_.append(text);
  buffer_.append("\r\n");
  if (buffer_.size() >= kFlushSize) Flush();
}

char* TSimpleStreamWriter::BeginLine(std::string_view text) {
  line_start_ = buffer_.size();
  buffer_.append(text);
  buffer_.append("\r\n");
  return buffer_.data() + line_start_;
}

void TSimpleStreamWriter::Flush() {
  if (buffer_.empty() || !file_) return;
  const std::size_t size = buffer_.size();
  const std::size_t written = std::fwrite(buffer_.data(), 1, size, file_);
  buffer_.clear();
  if (written != size) {
    const int error_number = errno;
    // A text cut short (a full disk) does not take the old text's place.
    file_ = nullptr;
    output_.Discard();
    ThrowWriteError(file_name_, error_number);
  }
}

void TSimpleStreamWriter::Close() {
  if (!file_) return;
  Flush();
  file_ = nullptr;
  output_.Commit();
}

void TSimpleStreamWriter::Discard() {
  file_ = nullptr;
  buffer_.clear();
  output_.Discard();
}

}  // namespace common
