#include "common/SimpleTextWriter.h"

#include <cerrno>

#include "common/FileErrors.h"
#include "common/Platform.h"

namespace common {

// The lines are gathered in buffer_ and handed to the system in blocks of kFlushSize; a
// buffer of the stream itself would only split each block in two writes and copy a part.
TSimpleStreamWriter::TSimpleStreamWriter(const std::string& file_name) : file_name_(file_name) {
  file_ = CreateForWriting(file_name);
  std::setvbuf(file_, nullptr, _IONBF, 0);
  buffer_.reserve(kFlushSize + 256);
}

TSimpleStreamWriter::~TSimpleStreamWriter() {
  if (!file_) return;
  // Errors cannot be reported from here; Close reports them where the caller can.
  std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  CloseWrittenFile(file_);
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
  std::size_t written = std::fwrite(buffer_.data(), 1, buffer_.size(), file_);
  if (written != buffer_.size()) {
    int error_number = errno;
    buffer_.clear();
    throw EFileError("Unable to write file \"" + file_name_ + "\": " + SystemErrorText(error_number));
  }
  buffer_.clear();
}

void TSimpleStreamWriter::Close() {
  if (!file_) return;
  Flush();
  std::FILE* file = file_;
  file_ = nullptr;
  if (const int error_number = CloseWrittenFile(file); error_number != 0) {
    throw EFileError("Unable to write file \"" + file_name_ + "\": " + SystemErrorText(error_number));
  }
}

void TSimpleStreamWriter::Discard() {
  buffer_.clear();
  if (!file_) return;
  // Closed without being cut where the writing stands, so that the text of the run before stays.
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace common
