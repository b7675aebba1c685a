#include "common/WindowReader.h"

#include <cerrno>
#include <cstring>

#include "common/FileErrors.h"
#include "common/Platform.h"

namespace common {

TWindowReader::TWindowReader(TWorkerPool& pool, std::size_t window)
    : pool_(pool), window_size_(window), slices_(pool.Parts()) {}

TWindowReader::~TWindowReader() = default;

bool TWindowReader::TakeOver(TSimpleStreamReader& reader) {
  window_at_ = reader.Position();
  if (window_at_ < 0) return false;
  file_name_ = reader.FileName();
  files_.clear();
  try {
    for (std::size_t k = 0; k < pool_.Size(); ++k) files_.emplace_back(OpenForSharedReading(file_name_));
  } catch (const EFileError&) {
    files_.clear();
    return false;
  }
  // The part of a line that a window cuts (less than a window) and the next window.
  if (!window_) window_.reset(new char[2 * window_size_]);
  filled_ = cut_ = 0;
  file_ended_ = false;
  return true;
}

void TWindowReader::ThrowReadError(int error_number) const {
  throw EFileError("Unable to read file \"" + file_name_ + "\": " + SystemErrorText(error_number));
}

void TWindowReader::ReadSlice(std::size_t k, std::size_t thread) {
  TSlice& slice = slices_[k];
  const std::size_t from = filled_ + window_size_ * k / slices_.size();
  slice.wanted = filled_ + window_size_ * (k + 1) / slices_.size() - from;
  slice.read = 0;
  std::FILE* const file = files_[thread].get();
  if (SeekFile(file, window_at_ + static_cast<std::int64_t>(from), SEEK_SET) != 0) ThrowReadError(errno);
  slice.read = std::fread(window_.get() + from, 1, slice.wanted, file);
  if (slice.read < slice.wanted && std::ferror(file)) ThrowReadError(errno);
}

std::string_view TWindowReader::NextWindow() {
  // The part of a line that the last window cut off starts the next.
  std::memmove(window_.get(), window_.get() + cut_, filled_ - cut_);
  window_at_ += static_cast<std::int64_t>(cut_);
  filled_ -= cut_;
  cut_ = 0;
  if (file_ended_) return {};
  pool_.Run(slices_.size(), [this](std::size_t k, std::size_t thread) { ReadSlice(k, thread); });
  // The characters read up to the first slice that came short, where the file ends.
  for (const TSlice& slice : slices_) {
    filled_ += slice.read;
    if (slice.read < slice.wanted) {
      file_ended_ = true;
      break;
    }
  }
  // Whole lines: up to the last line end, but a CR at the very end may be the first half of a
  // CR LF, so it waits for the next window, unless the file ends with it.
  const char* const text = window_.get();
  std::size_t end = filled_;
  if (!file_ended_ && end > 0 && text[end - 1] == '\r') --end;
  while (end > 0 && text[end - 1] != '\n' && text[end - 1] != '\r') --end;
  cut_ = end;
  return std::string_view(text, cut_);
}

void TWindowReader::GiveBack(TSimpleStreamReader& reader, std::int64_t lines_given) {
  if (!reader.MoveTo(window_at_ + static_cast<std::int64_t>(cut_), lines_given)) ThrowReadError(errno);
  files_.clear();
}

}  // namespace common
