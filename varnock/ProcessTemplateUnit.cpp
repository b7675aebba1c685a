#include "varnock/ProcessTemplateUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "common/Console.h"
#include "common/FindByte.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/ReleaseNotice.h"
#include "common/Text.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

void WriteUsage() {
  for (std::string_view line :
       {"Usage", "  Varnock <template file name>", "  Varnock <template file name> <PVAL file name>",
        "  Varnock <template file name> <PVAL file name> <Arrays file name>",
        "A PVAL file is not required if formulas do not require parameter value substitution.",
        "An Arrays file is not required if formulas do not require array value substitution.",
        "File names that include white space must be enclosed in quotation marks"}) {
    common::WriteConsoleLine(line);
  }
}

// The characters a number written into a field can contain.
constexpr std::string_view kNumberCharacters = "0123456789.+-EeNAIF ";

// The delimiter character of a header line: the characters from the fifth on, trimmed.
char HeaderDelimiter(std::string_view line, std::string_view which) {
  std::string_view rest = common::Trim(line.size() > 4 ? line.substr(4) : std::string_view());
  if (rest.size() != 1) throw EBadDelimiter(Format(msg::strerrorreadingthepa, {which}));
  return rest[0];
}

// Whether the trimmed text of a value is a number as written by FitNumber. FitNumber writes
// one for every finite value, so only the texts of the others are read.
void CheckReadsBack(double value, std::string_view text, std::string_view line) {
  if (!std::isfinite(value) && !common::IsNumberText(common::Trim(text))) {
    throw EConvertError(Format(msg::strconversionproblem, {text, line}));
  }
}

constexpr std::size_t kShortText = 32;
constexpr char kBlanks[kShortText + 1] = "                                ";

// A text of at most 32 characters (a kept text, or a number and its blanks) copied by two
// overlapping moves of a fixed size instead of a call for every placeholder.
void CopyShortText(char* field, const char* text, std::size_t width) {
  static_assert(TKeptText::kSize <= 32, "two moves of 16 cover a kept text");
  if (width >= 16) {
    std::memcpy(field, text, 16);
    std::memcpy(field + width - 16, text + width - 16, 16);
  } else if (width >= 8) {
    std::memcpy(field, text, 8);
    std::memcpy(field + width - 8, text + width - 8, 8);
  } else if (width >= 4) {
    std::memcpy(field, text, 4);
    std::memcpy(field + width - 4, text + width - 4, 4);
  } else {
    for (std::size_t i = 0; i < width; ++i) field[i] = text[i];
  }
}

}  // namespace

TParameterProcessor::TParameterProcessor() : parser_(CreateFormulaEvaluator()) {
  common::WriteReleaseNotice();
}

TParameterProcessor::~TParameterProcessor() = default;

bool TParameterProcessor::Run(const std::vector<std::string>& arguments) {
  const std::size_t count = arguments.size() - 1;
  if (count == 0) {
    // Nothing named, as when a script passes an empty variable: the usage, and a failed run.
    WriteUsage();
    return false;
  }
  const std::string& first = arguments[1];
  if (count <= 3 && (first == "?" || first == "-h" || first == "--help")) {
    WriteUsage();
    return true;
  }
  if (count <= 3 && (first == "-v" || first == "--version")) {
    common::WriteConsoleLine(Format(msg::strversion, {common::ProgramVersion()}));
    return true;
  }
  if (first == "--check") return RunCheck(arguments);
  if (first == "--pval-template") return RunPvalTemplate(arguments);
  if (first == "--strict") return RunStrict(arguments);
  if (count >= 4) {
    WriteUsage();
    common::WriteConsoleLine(msg::strfilenamesonthecom);
    for (const std::string& argument : arguments) common::WriteConsoleLine(argument);
    return false;
  }
  TakeFileNames(std::span(arguments).subspan(1));
  Process();
  return true;
}

void TParameterProcessor::TakeFileNames(std::span<const std::string> names) {
  template_display_name_ = names[0];
  template_file_name_ = common::ExpandFileName(names[0]);
  if (names.size() >= 2) {
    pval_display_name_ = names[1];
    pval_file_name_ = common::ExpandFileName(names[1]);
  }
  if (names.size() >= 3) {
    arrays_display_name_ = names[2];
    arrays_file_name_ = common::ExpandFileName(names[2]);
  }
}

void TParameterProcessor::Process() {
  if (common::ExtractFileExt(template_file_name_).empty()) throw EBadFileName(std::string(msg::strtemplatefilesmust));
  template_reader_ = std::make_unique<common::TSimpleStreamReader>(template_file_name_);
  if (!pval_file_name_.empty()) OpenPvalFile(pval_file_name_, pval_display_name_);
  output_file_name_ = common::RemoveFileExt(template_file_name_);
  // The inputs known now are checked before the output is touched.
  CheckNotOutput("template", template_file_name_);
  if (!pval_file_name_.empty()) CheckNotOutput("PVAL file", pval_file_name_);
  if (!arrays_file_name_.empty()) CheckNotOutput("arrays file", arrays_file_name_);
  output_writer_ = std::make_unique<common::TSimpleStreamWriter>(output_file_name_);
  if (!arrays_file_name_.empty()) OpenArraysFile(arrays_file_name_, arrays_display_name_);
  ReadPvalFile();
  ReadArraysFile();
  ProcessTemplate();
  output_writer_->Close();
  if (imprecise_count_ == 0) return;
  // The output is complete either way; a strict run fails so that a calibration stops on it.
  if (strict_) throw EPrecisionLost(PrecisionLoss());
  common::WriteConsoleLine(PrecisionWarning());
}

// varnock --strict TEMPLATE [PVAL [ARRAYS]]
bool TParameterProcessor::RunStrict(const std::vector<std::string>& arguments) {
  const std::size_t names = arguments.size() - 2;
  if (names < 1 || names > 3) {
    common::WriteConsoleLine(msg::strstrictusage);
    return false;
  }
  strict_ = true;
  TakeFileNames(std::span(arguments).subspan(2));
  Process();
  return true;
}

std::string TParameterProcessor::PrecisionLoss() const {
  if (imprecise_count_ == 0) return std::string();
  return Format(msg::strfewerdigits, {imprecise_count_, first_imprecise_});
}

std::string TParameterProcessor::PrecisionWarning() const {
  if (imprecise_count_ == 0) return std::string();
  return Format(msg::strwarning, {PrecisionLoss()});
}

void TParameterProcessor::NotePrecisionLoss(std::string_view what, std::string_view name, double value,
                                            std::string_view text) {
  if (imprecise_count_++ != 0) return;
  first_imprecise_ = Format(msg::strfewerdigitsfirst, {Format(what, {name}), line_number_, template_display_name_,
                                                       value, common::Trim(text)});
}

// An input that is the output would be read while it is written (a template that is the
// output never ends), or give the text of the run before. A name that is the output's counts
// even while no such file exists, since the output is created under it.
void TParameterProcessor::CheckNotOutput(std::string_view kind, const std::string& file_name) {
  if (output_file_name_.empty()) return;
  if (file_name != output_file_name_ && !common::IsSameFile(file_name, output_file_name_)) return;
  // Met while the output is written: the output of the run before stays as it was.
  if (output_writer_) output_writer_->Discard();
  throw EInputIsOutput(Format(msg::strinputisoutput, {kind, file_name, output_file_name_}));
}

std::string TParameterProcessor::ErrorLine() const {
  if (!error_line_) return std::string();
  return Format(msg::strerrorprocessingline, {error_line_->line, error_line_->file});
}

void TParameterProcessor::NoteErrorLine(std::int64_t line, std::string_view file) {
  if (!error_line_) error_line_ = TErrorLine{line, std::string(file)};
}

void TParameterProcessor::OpenPvalFile(const std::string& file_name, const std::string& display_name) {
  pval_file_name_ = file_name;
  pval_display_name_ = display_name.empty() ? file_name : display_name;
  pval_reader_ = std::make_unique<common::TSimpleStreamReader>(file_name);
}

void TParameterProcessor::OpenArraysFile(const std::string& file_name, const std::string& display_name) {
  arrays_file_name_ = file_name;
  arrays_display_name_ = display_name.empty() ? file_name : display_name;
  arrays_reader_.reset();
  arrays_reader_ = std::make_unique<common::TSimpleStreamReader>(file_name);
}

void TParameterProcessor::UseReaders(std::unique_ptr<common::TSimpleStreamReader> template_reader,
                                     std::unique_ptr<common::TSimpleStreamReader> pval_reader,
                                     std::unique_ptr<common::TSimpleStreamReader> arrays_reader,
                                     std::unique_ptr<common::TSimpleStreamWriter> output_writer) {
  template_reader_ = std::move(template_reader);
  pval_reader_ = std::move(pval_reader);
  arrays_reader_ = std::move(arrays_reader);
  output_writer_ = std::move(output_writer);
  if (template_reader_) template_file_name_ = template_display_name_ = template_reader_->FileName();
  if (pval_reader_) pval_file_name_ = pval_display_name_ = pval_reader_->FileName();
  if (arrays_reader_) arrays_file_name_ = arrays_display_name_ = arrays_reader_->FileName();
}

void TParameterProcessor::ReadTemplateHeader() {
  std::string line;
  line_number_ = 1;
  if (!template_reader_->ReadLine(line)) line.clear();
  std::string_view first(line);
  if (first.substr(0, 4) == "ptf " || first.substr(0, 4) == "jtf ") {
    parameter_delimiter_ = HeaderDelimiter(first, "parameter");
    ++line_number_;
    if (!template_reader_->ReadLine(line)) line.clear();
  } else {
    parameter_delimiter_ = ' ';
  }
  std::string_view formula_line(line);
  if (formula_line.substr(0, 4) != "etf ") throw EBadDelimiter(std::string(msg::strerrorreadingthefo));
  formula_delimiter_ = HeaderDelimiter(formula_line, "formula");
  if (parameter_delimiter_ == formula_delimiter_) {
    throw EBadDelimiter(Format(msg::strduplicatedelimiters, {parameter_delimiter_}));
  }
}

// Without arrays the placeholders of a line are those of its own text, so they are found
// and their entries in the index requested two lines ahead, and their records one line ahead:
// the index is far larger than the cache, and the entries and records of those lines arrive
// while the lines before them are substituted. Finding them
// has no effect but the hashes, so every message and every line written stay in the same
// order. The lines come in batches of those that lie whole in the reader's buffer.
void TParameterProcessor::ProcessTemplate() {
  try {
    ProcessTemplateLines();
  } catch (...) {
    NoteErrorLine(static_cast<std::int64_t>(line_number_), template_display_name_);
    throw;
  }
}

void TParameterProcessor::ProcessTemplateLines() {
  ReadTemplateHeader();
  std::vector<std::string_view> lines;
  while (ReadTemplateLines(lines)) ProcessLines(lines);
  placeholders_found_ = false;
  plain_line_ = false;
}

void TParameterProcessor::ProcessLines(const std::vector<std::string_view>& lines) {
  const bool formula_delimiter_in_numbers = kNumberCharacters.find(formula_delimiter_) != std::string_view::npos;
  std::string& output = working_;
  std::size_t found_to = 0;  // the lines before it have their placeholders in found_lines_
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    ++line_number_;
    const bool has_formula_delimiter = line.find(formula_delimiter_) != std::string_view::npos;
    if (has_formula_delimiter && IsDirective(line)) {
      ReadArraysDirective(line);
      continue;
    }
    if (parameter_delimiter_ == ' ' || array_delimiter_ != ' ' || !lines_in_place_) {
      ProcessLine(line, output);
      output_writer_->WriteLine(output);
      continue;
    }
    for (found_to = std::max(found_to, i); found_to < std::min(lines.size(), i + kLinesAhead + 1); ++found_to) {
      TFoundLine& ahead = found_lines_[found_to % found_lines_.size()];
      ahead.complete = FindPlaceholders(lines[found_to], ahead.placeholders);
    }
    // The entries of the next line's names have come in by now; their records are requested.
    if (i + 1 < found_to) {
      for (TPlaceholder& next : found_lines_[(i + 1) % found_lines_.size()].placeholders) {
        next.likely = parameter_index_.PrefetchRecord(next.key);
      }
    }
    TFoundLine& found = found_lines_[i % found_lines_.size()];
    placeholders_.swap(found.placeholders);
    placeholders_found_ = true;
    plain_line_ = found.complete && !has_formula_delimiter && !formula_delimiter_in_numbers;
    if (plain_line_) {
      ++lines_in_place_count_;
      // Substituted where the line is written: every field keeps its width. A failing line
      // is taken back, so that only the lines before it are written.
      char* written = output_writer_->BeginLine(line);
      try {
        SubstitutePlainLine(line, written);
      } catch (...) {
        output_writer_->CancelLine();
        throw;
      }
      output_writer_->EndLine();
    } else {
      ProcessLine(line, output);
      output_writer_->WriteLine(output);
    }
  }
}

// A line that cannot be read is the line after the last one processed.
bool TParameterProcessor::ReadTemplateLines(std::vector<std::string_view>& lines) {
  try {
    return template_reader_->ReadLines(lines);
  } catch (...) {
    NoteErrorLine(template_reader_->LineNumber(), template_display_name_);
    throw;
  }
}

void TParameterProcessor::ProcessLine(std::string_view line, std::string& output) {
  output.assign(line);
  if (array_delimiter_ != ' ') SubstituteArrays(line, output);
  if (parameter_delimiter_ != ' ') {
    if (placeholders_found_ && plain_line_) {
      SubstitutePlainLine(line, output.data());
      return;
    }
    SubstituteParameters(line, output);
  }
  SubstituteFormulas(line, output);
}

bool TParameterProcessor::IsDirective(std::string_view line) const {
  constexpr std::string_view kDirective = "READARRAYS(";
  for (std::size_t at = line.find(formula_delimiter_); at != std::string_view::npos;
       at = line.find(formula_delimiter_, at + 1)) {
    if (common::StartsWithText(line.substr(at + 1), kDirective)) return true;
  }
  return false;
}

// A placeholder is replaced by a text of its own width, so the working line keeps its length
// and each placeholder costs only its own width. A substituted number is never searched for
// delimiters again, which also keeps a delimiter that is a digit or "." from pairing with it.
void TParameterProcessor::SubstituteParameters(std::string_view line, std::string& working) {
  const char pd = parameter_delimiter_;
  const char fd = formula_delimiter_;
  if (!placeholders_found_) FindPlaceholders(working, placeholders_);
  placeholders_found_ = false;
  std::size_t placeholder = 0;
  std::size_t formula_delimiters_before = 0;
  std::size_t counted_to = 0;
  // The side of a field is told by the formula delimiters before it. A line without any needs
  // no count, unless the delimiter is a character that a number written into it can contain.
  const bool count_delimiters = working.find(fd) != std::string::npos || kNumberCharacters.find(fd) != std::string_view::npos;
  // How far the line has grown where negative values inside formulas were enclosed.
  std::size_t shift = 0;
  std::size_t s = placeholders_.empty() ? working.find(pd) : placeholders_.front().start;
  while (s != std::string::npos) {
    std::size_t e = 0;
    std::string_view name;
    TParameterKey key;
    std::size_t likely = TParameterIndex::kNotFound;
    if (placeholder < placeholders_.size()) {
      const TPlaceholder& found = placeholders_[placeholder];
      e = found.end + shift;
      name = std::string_view(working).substr(found.name_start + shift, found.name_size);
      key = found.key;
      likely = found.likely;
    } else {
      e = working.find(pd, s + 1);
      if (e == std::string::npos) throw EUnmatchedDelimiter(Format(msg::strunmatcheddelimiter, {"parameter", line}));
      name = common::Trim(std::string_view(working).substr(s + 1, e - s - 1));
      key = TParameterIndex::Key(name);
    }
    ++placeholder;
    const std::size_t parameter = parameter_index_.Find(name, key, likely);
    if (parameter == TParameterIndex::kNotFound) ThrowUnknownParameter(name);
    const std::size_t width = e - s + 1;
    // The count runs over the working line, numbers written before included.
    for (const char* p = working.data() + counted_to, *end = working.data() + s;
         count_delimiters && (p = common::FindByte(p, end, fd)) != nullptr; ++p) {
      ++formula_delimiters_before;
    }
    counted_to = s;
    const bool left = formula_delimiters_before % 2 == 1;
    std::size_t written = width;
    // A parameter used again in a field of the same width takes the text checked before. A
    // negative value inside a formula is never kept, since its text is enclosed.
    const bool keep = parameter_index_.KeepsText(parameter);
    const TKeptText& kept = parameter_index_.KeptText(parameter);
    if (keep && kept.Holds(parameter, width, left)) {
      CopyShortText(working.data() + s, kept.text, width);
    } else if (left && parameter_index_.Value(parameter) < 0.0 && EnclosesNegativeValues()) {
      written = WriteEnclosedParameterText(parameter, name, line, working, s, e, shift);
      shift += written - width;
    } else {
      WriteParameterText(parameter, name, line, working.data(), s, e, left, shift, keep);
    }
    s = placeholder < placeholders_.size() ? placeholders_[placeholder].start + shift : working.find(pd, s + written);
  }
}

void TParameterProcessor::ThrowUnknownParameter(std::string_view name) const {
  throw EBadParamName(Format(pval_reader_ ? msg::strnoparameternamed : msg::strnoparameternopval, {name}));
}

common::TFittedNumber TParameterProcessor::FitParameter(double value, std::string_view name, std::string_view line,
                                                        std::string_view raw, std::size_t at_s, std::size_t at_e) {
  const std::size_t width = at_e - at_s + 1;
  common::TFittedNumber fitted = common::FitNumberWithPrecision(value, static_cast<int>(width));
  if (fitted.text.size() > width) throw ENotEnoughPrecision(Format(msg::strnotenoughspace, {raw, line, at_s + 1, at_e + 1}));
  CheckReadsBack(value, fitted.text, line);
  if (fitted.lost_precision) NotePrecisionLoss(msg::strfewerdigitsparameter, name, value, fitted.text);
  return fitted;
}

void TParameterProcessor::WriteParameterText(std::size_t parameter, std::string_view name, std::string_view line,
                                             char* working, std::size_t s, std::size_t e, bool left, std::size_t shift,
                                             bool keep) {
  const std::size_t width = e - s + 1;
  const double value = parameter_index_.Value(parameter);
  // Most values fit at full precision, which needs neither a check of the room nor of the
  // precision.
  char full[common::kGeneralTextSize];
  const char* full_end = common::FitAtFullPrecision(full, value, static_cast<int>(width));
  common::TFittedNumber fitted;
  if (full_end == nullptr) {
    fitted = FitParameter(value, name, line, std::string_view(working + s + 1, e - s - 1), s - shift, e - shift);
  } else {
    CheckReadsBack(value, std::string_view(full, static_cast<std::size_t>(full_end - full)), line);
  }
  const std::string_view text = full_end != nullptr ? std::string_view(full, static_cast<std::size_t>(full_end - full))
                                                    : std::string_view(fitted.text);
  // The text padded with blanks to the width of the field, on the right inside a formula.
  char* field = working + s;
  const std::size_t blanks = width - text.size();
  char* const blanks_at = left ? field + text.size() : field;
  char* const text_at = left ? field : field + blanks;
  if (width <= kShortText) {
    CopyShortText(blanks_at, kBlanks, blanks);
    CopyShortText(text_at, text.data(), text.size());
  } else {
    std::memset(blanks_at, ' ', blanks);
    std::memcpy(text_at, text.data(), text.size());
  }
  // A text that lost precision is not kept, so that every field it is written into counts.
  if (keep && width <= TKeptText::kSize && !fitted.lost_precision) {
    TKeptText& kept = parameter_index_.KeptText(parameter);
    CopyShortText(kept.text, field, width);
    kept.owner = static_cast<std::uint32_t>(parameter + 1);
    kept.width = static_cast<std::uint8_t>(width);
    kept.left = left;
  }
}

// Inside a formula a negative value is one operand only in parentheses: "(-3)^2" is 9 where
// "-3^2" is -9, and "10^-0.5" does not compile. The parentheses take no digits from the field;
// where its blanks leave no room for them the line grows, which the formula's own field takes
// back when it shrinks to its width, so no column of the output moves.
std::size_t TParameterProcessor::WriteEnclosedParameterText(std::size_t parameter, std::string_view name,
                                                            std::string_view line, std::string& working, std::size_t s,
                                                            std::size_t e, std::size_t shift) {
  const std::size_t width = e - s + 1;
  const common::TFittedNumber fitted = FitParameter(
      parameter_index_.Value(parameter), name, line, std::string_view(working).substr(s + 1, e - s - 1), s - shift, e - shift);
  const std::string field = common::PadRight("(" + fitted.text + ")", width);
  working.replace(s, width, field);
  return field.size();
}

// A line whose placeholders were all found ahead and which has no formula delimiter (and
// none can come with a number) needs no count of delimiters: every field is right-justified.
void TParameterProcessor::SubstitutePlainLine(std::string_view line, char* working) {
  placeholders_found_ = false;
  for (const TPlaceholder& found : placeholders_) {
    const std::string_view name(working + found.name_start, found.name_size);
    const std::size_t parameter = parameter_index_.Find(name, found.key, found.likely);
    if (parameter == TParameterIndex::kNotFound) ThrowUnknownParameter(name);
    const std::size_t width = found.end - found.start + 1;
    const bool keep = parameter_index_.KeepsText(parameter);
    const TKeptText& kept = parameter_index_.KeptText(parameter);
    if (keep && kept.Holds(parameter, width, false)) {
      CopyShortText(working + found.start, kept.text, width);
    } else {
      WriteParameterText(parameter, name, line, working, found.start, found.end, false, 0, keep);
    }
  }
}

// The placeholders of a line are paired as in SubstituteParameters (a replacement keeps the
// width, and the search goes on after it), so the first of them are found, hashed and their
// records requested from memory all at once instead of one cache miss after the other.
bool TParameterProcessor::FindPlaceholders(std::string_view working, std::vector<TPlaceholder>& found) const {
  constexpr std::size_t kAhead = 64;
  const char pd = parameter_delimiter_;
  const char* const text = working.data();
  const char* const text_end = text + working.size();
  found.clear();
  const char* s = common::FindByte(text, text_end, pd);
  while (s != nullptr && found.size() < kAhead) {
    // The closing delimiter and the name trimmed in place (as common::Trim does), mostly in
    // one step: this runs once per placeholder.
    const char* e = nullptr;
    const char* name_start = nullptr;
    const char* name_end = nullptr;
    if (!common::FindShortField(s + 1, text_end, pd, e, name_start, name_end)) {
      e = common::FindByte(s + 1, text_end, pd);
      if (e == nullptr) return false;
      name_start = s + 1;
      name_end = e;
      while (name_start < name_end && common::IsBlank(*name_start)) ++name_start;
      while (name_end > name_start && common::IsBlank(name_end[-1])) --name_end;
    }
    const auto name_size = static_cast<std::size_t>(name_end - name_start);
    const TParameterKey key =
        TParameterIndex::KeyAt(name_start, name_size, static_cast<std::size_t>(text_end - name_start));
    parameter_index_.PrefetchEntries(key.hash);
    found.push_back({static_cast<std::size_t>(s - text), static_cast<std::size_t>(e - text),
                     static_cast<std::size_t>(name_start - text), name_size, key, TParameterIndex::kNotFound});
    s = common::FindByte(e + 1, text_end, pd);
  }
  return s == nullptr;
}

TParameterProcessor::TFormulaField TParameterProcessor::FormulaField(std::string_view working, std::size_t s,
                                                                    std::size_t e) {
  const std::string_view formula = common::Trim(working.substr(s + 1, e - s - 1));
  // Where the formula begins: the field's width runs from the delimiter to there.
  const std::size_t p = formula.empty() ? s + 1 : static_cast<std::size_t>(formula.data() - working.data());
  return {formula, p - s};
}

// Each field shrinks to its width; the line is rebuilt once from left to right. A check goes
// on after a field that fails, which it leaves blank, so that the fields after it are checked too.
void TParameterProcessor::SubstituteFormulas(std::string_view line, std::string& working) {
  const char fd = formula_delimiter_;
  // The delimiters are found inline: a formula line holds many, close together.
  const auto find = [&working, fd](std::size_t from) {
    const char* at = common::FindByte(working.data() + from, working.data() + working.size(), fd);
    return at != nullptr ? static_cast<std::size_t>(at - working.data()) : std::string::npos;
  };
  std::size_t s = find(0);
  if (s == std::string::npos) return;
  scratch_.clear();
  std::size_t copied_to = 0;
  while (s != std::string::npos) {
    std::size_t e = find(s + 1);
    if (e == std::string::npos) throw EUnmatchedDelimiter(Format(msg::strunmatcheddelimiter, {"formula", line}));
    const auto [formula, width] = FormulaField(working, s, e);
    const std::size_t p = s + width;
    try {
      std::optional<double> value;
      try {
        value = parser_->Evaluate(formula);
      } catch (const std::exception& error) {
        throw ECompileError(Format(msg::strformulaerror, {formula, line, error.what()}));
      }
      if (!value) throw ECompileError(Format(msg::strformulahasnovalue, {formula, line}));
      const common::TFittedNumber fitted = common::FitNumberWithPrecision(*value, static_cast<int>(width));
      std::string text = common::PadLeft(fitted.text, width);
      if (text.size() > width) {
        // Positions are those of the line as rebuilt so far, where earlier fields have shrunk.
        const std::size_t shift = copied_to - scratch_.size();
        throw ENotEnoughPrecision(Format(msg::strnotenoughspace, {formula, line, s - shift + 1, p - shift + 1}));
      }
      CheckReadsBack(*value, text, line);
      if (fitted.lost_precision) NotePrecisionLoss(msg::strfewerdigitsformula, formula, *value, fitted.text);
      if (checking_) JudgeField(msg::strfewerdigitsformula, formula, *value, width);
      scratch_.append(working, copied_to, s - copied_to);
      scratch_.append(text);
    } catch (const std::runtime_error& error) {
      if (!checking_) throw;
      ReportLineProblem(error.what());
      scratch_.append(working, copied_to, s - copied_to);
      scratch_.append(width, ' ');
    }
    copied_to = e + 1;
    s = find(e + 1);
  }
  scratch_.append(working, copied_to, std::string::npos);
  working.swap(scratch_);
}

}  // namespace varnock
