// Template lines substituted apart, in parts on several threads: a large template whose lines
// hold placeholders only (no formula, no array reference) is substituted about as fast as the
// machine has threads. A part stops at the first line that needs anything the line loop does
// beyond writing values at full precision (an unknown name, a value that does not fit or is no
// number, a formula delimiter, too many placeholders), and the line loop takes that line, so
// every message, warning and output byte is the one it gives.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "common/FitNumber.h"
#include "common/GeneralFormat.h"
#include "common/Platform.h"
#include "common/Text.h"
#include "varnock/ProcessTemplateUnit.h"

namespace varnock {
namespace {

// At most this many threads in all, whatever the environment asks.
constexpr std::size_t kMostThreads = 64;
// The threads that pay for it, when the environment does not say.
constexpr std::size_t kUsualThreads = 8;

constexpr std::string_view kLineEnd = "\r\n";

}  // namespace

common::TWorkerPool& TParameterProcessor::Workers() {
  if (!workers_) {
    workers_ = std::make_unique<common::TWorkerPool>(
        std::min(common::WorkerThreads("VARNOCK_THREADS", kUsualThreads), kMostThreads));
  }
  return *workers_;
}

bool TParameterProcessor::SubstitutesLinesApart() {
  if (parameter_delimiter_ == ' ' || array_delimiter_ != ' ' || FormulaDelimiterInNumbers()) return false;
  // While every parameter keeps the text written for it, the line loop writes each value once
  // and copies it into its other fields; apart, each field is written anew, which pays only
  // where texts are not kept (more parameters than kept texts).
  if (parameter_index_.KeepsEveryText() && !parts_of_large_files_.always) return false;
  if (!template_reader_->ReadsFile()) return false;
  if (common::FileSize(template_file_name_) < parts_of_large_files_.from) return false;
  if (Workers().Size() < 2) return false;
  parts_apart_.resize(Workers().Parts());
  template_windows_ = std::make_unique<common::TWindowReader>(Workers(), parts_of_large_files_.template_window);
  if (!template_windows_->TakeOver(*template_reader_)) {
    // Read by the template's reader, in larger batches.
    template_windows_.reset();
    template_reader_->GrowBuffer(parts_of_large_files_.template_window);
  }
  return true;
}

void TParameterProcessor::StopTemplateWindows() {
  if (!template_windows_) return;
  template_windows_->GiveBack(*template_reader_, static_cast<std::int64_t>(line_number_));
  template_windows_.reset();
}

bool TParameterProcessor::ReadTemplateWindow(std::vector<std::string_view>& lines) {
  const std::string_view text = template_windows_->NextWindow();
  if (text.empty()) {
    StopTemplateWindows();
    return false;
  }
  // Each part finds the lines that start in its share of the text.
  const std::size_t part_count = parts_apart_.size();
  Workers().Run(part_count, [&](std::size_t k, std::size_t) {
    std::vector<std::string_view>& found = parts_apart_[k].lines;
    found.clear();
    const char* p = common::LineStartFrom(text, text.data() + text.size() * k / part_count);
    const char* const end = common::LineStartFrom(text, text.data() + text.size() * (k + 1) / part_count);
    while (p < end) found.push_back(common::TakeLine(p, end));
  });
  lines.clear();
  for (const TLinesApart& part : parts_apart_) lines.insert(lines.end(), part.lines.begin(), part.lines.end());
  return true;
}

std::size_t TParameterProcessor::SubstituteLinesApart(const std::vector<std::string_view>& lines, std::size_t from) {
  const std::size_t count = lines.size() - from;
  const std::size_t part_count = parts_apart_.size();
  // Each part's lines and where their text starts in the output.
  std::size_t size = 0;
  for (std::size_t k = 0; k < part_count; ++k) {
    TLinesApart& part = parts_apart_[k];
    part.begin = from + count * k / part_count;
    part.end = from + count * (k + 1) / part_count;
    part.output_at = size;
    for (std::size_t i = part.begin; i < part.end; ++i) size += lines[i].size() + kLineEnd.size();
  }
  if (size < parts_of_large_files_.least_text || size == 0) return 0;
  if (output_apart_.size() < size) output_apart_.resize(size);
  char* const output = output_apart_.data();
  Workers().Run(part_count, [&](std::size_t k, std::size_t) { SubstitutePartApart(parts_apart_[k], lines, output); });
  // The lines substituted are those of the parts up to the first that stopped, and its own.
  std::size_t done = 0;
  std::size_t written = 0;
  for (const TLinesApart& part : parts_apart_) {
    done += part.stop - part.begin;
    written = part.output_end;
    if (part.stop != part.end) break;
  }
  // Written in one piece: a file system takes one write to a file at a time (ext4 locks the
  // file for each), so writes of the parts at once wait for one another and cost more.
  const std::int64_t at = output_writer_->LengthForWritesAt();
  int write_error = 0;
  if (written > 0 && !output_writer_->WriteAt(output, written, at)) write_error = errno != 0 ? errno : ENOSPC;
  output_writer_->WrittenUpTo(at + static_cast<std::int64_t>(written), write_error);
  line_number_ += done;
  return done;
}

// As in the line loop, the placeholders of a line are found (and their table entries requested)
// two lines before it is substituted, and their records requested one line before, so that the
// random reads of the table and records overlap.
void TParameterProcessor::SubstitutePartApart(TLinesApart& part, const std::vector<std::string_view>& lines,
                                              char* output) const {
  const auto find = [&](std::size_t i) {
    TFoundLine& ahead = part.found[i % part.found.size()];
    ahead.complete = lines[i].find(formula_delimiter_) == std::string_view::npos &&
                     FindPlaceholders(lines[i], ahead.placeholders);
  };
  const auto request_records = [&](std::size_t i) {
    for (TPlaceholder& placeholder : part.found[i % part.found.size()].placeholders) {
      placeholder.likely = parameter_index_.PrefetchRecord(placeholder.key);
    }
  };
  for (std::size_t i = part.begin; i < std::min(part.end, part.begin + 2); ++i) find(i);
  if (part.begin < part.end) request_records(part.begin);
  char* to = output + part.output_at;
  for (part.stop = part.begin; part.stop < part.end; ++part.stop) {
    const std::size_t i = part.stop;
    if (i + 2 < part.end) find(i + 2);
    if (i + 1 < part.end) request_records(i + 1);
    const TFoundLine& found = part.found[i % part.found.size()];
    if (!found.complete || !SubstituteLineApart(lines[i], found.placeholders, to)) break;
    to += lines[i].size() + kLineEnd.size();
  }
  part.output_end = static_cast<std::size_t>(to - output);
}

bool TParameterProcessor::SubstituteLineApart(std::string_view line, const std::vector<TPlaceholder>& found,
                                              char* to) const {
  std::memcpy(to, line.data(), line.size());
  std::memcpy(to + line.size(), kLineEnd.data(), kLineEnd.size());
  for (const TPlaceholder& placeholder : found) {
    const std::string_view name = line.substr(placeholder.name_start, placeholder.name_size);
    const std::size_t parameter = parameter_index_.Find(name, placeholder.key, placeholder.likely);
    if (parameter == TParameterIndex::kNotFound) return false;
    const double value = parameter_index_.Value(parameter);
    if (!std::isfinite(value)) return false;
    const std::size_t width = placeholder.end - placeholder.start + 1;
    char text[common::kGeneralTextSize];
    const char* const text_end = common::FitAtFullPrecision(text, value, static_cast<int>(width));
    if (text_end == nullptr) return false;
    // Right-justified, as every field outside a formula.
    const auto text_size = static_cast<std::size_t>(text_end - text);
    char* const field = to + placeholder.start;
    std::memset(field, ' ', width - text_size);
    std::memcpy(field + width - text_size, text, text_size);
  }
  return true;
}

}  // namespace varnock
