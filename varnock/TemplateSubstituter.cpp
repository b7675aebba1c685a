#include "varnock/TemplateSubstituter.h"

#include <algorithm>
#include <cstring>

#include "common/FindByte.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Text.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

// The characters a number written into a field can contain.
constexpr std::string_view kNumberCharacters = "0123456789.+-EeNAIF ";

// The delimiter character of a header line: the characters from the fifth on, trimmed.
char HeaderDelimiter(std::string_view line, std::string_view which) {
  std::string_view rest = common::Trim(line.size() > 4 ? line.substr(4) : std::string_view());
  if (rest.size() != 1) throw EBadDelimiter(Format(msg::strerrorreadingthepa, which));
  return rest[0];
}

}  // namespace

TTemplateSubstituter::TTemplateSubstituter(TPvalReader& pval, TArraysReader& arrays, TErrorPlace& errors)
    : pval_(pval), arrays_(arrays), errors_(errors), parser_(CreateFormulaEvaluator()),
      fields_(pval, precision_, place_) {}

void TTemplateSubstituter::SetTemplate(std::string_view display_name) {
  place_.file = display_name;
  place_.line = 0;
}

void TTemplateSubstituter::ReadTemplateHeader(common::TSimpleStreamReader& reader) {
  std::string line;
  place_.line = 1;
  if (!reader.ReadLine(line)) line.clear();
  std::string_view first(line);
  if (first.substr(0, 4) == "ptf " || first.substr(0, 4) == "jtf ") {
    parameter_delimiter_ = HeaderDelimiter(first, "parameter");
    ++place_.line;
    if (!reader.ReadLine(line)) line.clear();
  } else {
    parameter_delimiter_ = ' ';
  }
  std::string_view formula_line(line);
  if (formula_line.substr(0, 4) != "etf ") throw EBadDelimiter(std::string(msg::strerrorreadingthefo));
  formula_delimiter_ = HeaderDelimiter(formula_line, "formula");
  if (parameter_delimiter_ == formula_delimiter_) {
    throw EBadDelimiter(Format(msg::strduplicatedelimiters, parameter_delimiter_));
  }
}

// Without arrays the placeholders of a line are those of its own text, so they are found
// and their entries in the index requested two lines ahead, and their records one line ahead:
// the index is far larger than the cache, and the entries and records of those lines arrive
// while the lines before them are substituted. Finding them
// has no effect but the hashes, so every message and every line written stay in the same
// order. The lines come in batches of those that lie whole in the reader's buffer.
void TTemplateSubstituter::ProcessTemplate(common::TSimpleStreamReader& reader, common::TSimpleStreamWriter& writer) {
  try {
    ProcessTemplateLines(reader, writer);
  } catch (...) {
    errors_.Note(static_cast<std::int64_t>(place_.line), place_.file);
    throw;
  }
}

void TTemplateSubstituter::ProcessTemplateLines(common::TSimpleStreamReader& reader,
                                                common::TSimpleStreamWriter& writer) {
  ReadTemplateHeader(reader);
  std::vector<std::string_view> lines;
  while (ReadTemplateLines(reader, lines)) ProcessLines(lines, writer);
  ahead_.found = false;
  ahead_.plain = false;
}

void TTemplateSubstituter::ProcessLines(const std::vector<std::string_view>& lines,
                                        common::TSimpleStreamWriter& writer) {
  const bool formula_delimiter_in_numbers = kNumberCharacters.find(formula_delimiter_) != std::string_view::npos;
  std::string& output = buffers_.working;
  const TParameterIndex& index = pval_.Index();
  std::size_t found_to = 0;  // the lines before it have their placeholders in ahead_.lines
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    ++place_.line;
    const bool has_formula_delimiter = line.find(formula_delimiter_) != std::string_view::npos;
    if (has_formula_delimiter && IsDirective(line)) {
      arrays_.ReadDirective(line);
      continue;
    }
    if (parameter_delimiter_ == ' ' || arrays_.Arrays().delimiter != ' ' || !ahead_.in_place) {
      ProcessLine(line, output);
      writer.WriteLine(output);
      continue;
    }
    for (found_to = std::max(found_to, i); found_to < std::min(lines.size(), i + kLinesAhead + 1); ++found_to) {
      TFoundLine& ahead = ahead_.lines[found_to % ahead_.lines.size()];
      ahead.end = FindPlaceholders(lines[found_to], 0, parameter_delimiter_, kMost, ahead.placeholders, index);
    }
    // The entries of the next line's names have come in by now; their records are requested.
    if (i + 1 < found_to) {
      for (TPlaceholder& next : ahead_.lines[(i + 1) % ahead_.lines.size()].placeholders) {
        next.likely = index.PrefetchRecord(next.key);
      }
    }
    TFoundLine& found = ahead_.lines[i % ahead_.lines.size()];
    ahead_.current.placeholders.swap(found.placeholders);
    ahead_.current.end = found.end;
    ahead_.found = true;
    ahead_.plain =
        ahead_.current.end == TPlaceholdersEnd::kLineEnd && !has_formula_delimiter && !formula_delimiter_in_numbers;
    if (ahead_.plain) {
      ++ahead_.in_place_count;
      // Substituted where the line is written: every field keeps its width. A failing line
      // is taken back, so that only the lines before it are written.
      char* written = writer.BeginLine(line);
      try {
        SubstitutePlainLine(line, written);
      } catch (...) {
        writer.CancelLine();
        throw;
      }
      writer.EndLine();
    } else {
      ProcessLine(line, output);
      writer.WriteLine(output);
    }
  }
}

// A line that cannot be read is the line after the last one processed.
bool TTemplateSubstituter::ReadTemplateLines(common::TSimpleStreamReader& reader,
                                             std::vector<std::string_view>& lines) {
  try {
    return reader.ReadLines(lines);
  } catch (...) {
    errors_.Note(reader.LineNumber(), place_.file);
    throw;
  }
}

void TTemplateSubstituter::ProcessLine(std::string_view line, std::string& output) {
  output.assign(line);
  if (arrays_.Arrays().delimiter != ' ') SubstituteArrays(line, output);
  if (parameter_delimiter_ != ' ') {
    if (ahead_.found && ahead_.plain) {
      SubstitutePlainLine(line, output.data());
      return;
    }
    SubstituteParameters(line, output);
  }
  SubstituteFormulas(line, output);
}

bool TTemplateSubstituter::IsDirective(std::string_view line) const {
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
// The placeholders are found kMost at a time, the next ones after the last field written.
void TTemplateSubstituter::SubstituteParameters(std::string_view line, std::string& working) {
  const char pd = parameter_delimiter_;
  const char fd = formula_delimiter_;
  TFoundLine& found = ahead_.current;
  if (!ahead_.found) found.end = FindPlaceholders(working, 0, pd, kMost, found.placeholders, pval_.Index());
  ahead_.found = false;
  std::size_t formula_delimiters_before = 0;
  std::size_t counted_to = 0;
  // The side of a field is told by the formula delimiters before it. A line without any needs
  // no count, unless the delimiter is a character that a number written into it can contain.
  const bool count_delimiters = working.find(fd) != std::string::npos || kNumberCharacters.find(fd) != std::string_view::npos;
  // How far the line has grown where negative values inside formulas were enclosed, in all
  // and since the placeholders at hand were found.
  std::size_t shift = 0;
  std::size_t found_at_shift = 0;
  while (true) {
    std::size_t next_from = 0;
    for (const TPlaceholder& placeholder : found.placeholders) {
      const std::size_t moved = shift - found_at_shift;
      const std::size_t s = placeholder.start + moved;
      const std::size_t e = placeholder.end + moved;
      const std::string_view name = std::string_view(working).substr(placeholder.name_start + moved, placeholder.name_size);
      const std::size_t parameter = fields_.Find(name, placeholder.key, placeholder.likely);
      const std::size_t width = e - s + 1;
      // The count runs over the working line, numbers written before included.
      for (const char* p = working.data() + counted_to, *end = working.data() + s;
           count_delimiters && (p = common::FindByte(p, end, fd)) != nullptr; ++p) {
        ++formula_delimiters_before;
      }
      counted_to = s;
      const bool left = formula_delimiters_before % 2 == 1;
      std::size_t written = width;
      if (!fields_.Write(parameter, name, line, working.data(), s, e, left, left && EnclosesNegativeValues(), shift)) {
        written = fields_.WriteEnclosed(parameter, name, line, working, s, e, shift);
        shift += written - width;
      }
      next_from = s + written;
    }
    if (found.end == TPlaceholdersEnd::kLineEnd) return;
    if (found.end == TPlaceholdersEnd::kUnmatched) {
      throw EUnmatchedDelimiter(Format(msg::strunmatcheddelimiter, "parameter", line));
    }
    found.end = FindPlaceholders(working, next_from, pd, kMost, found.placeholders, pval_.Index());
    found_at_shift = shift;
  }
}

// A line whose placeholders were all found ahead and which has no formula delimiter (and
// none can come with a number) needs no count of delimiters: every field is right-justified.
void TTemplateSubstituter::SubstitutePlainLine(std::string_view line, char* working) {
  ahead_.found = false;
  for (const TPlaceholder& found : ahead_.current.placeholders) {
    const std::string_view name(working + found.name_start, found.name_size);
    const std::size_t parameter = fields_.Find(name, found.key, found.likely);
    fields_.Write(parameter, name, line, working, found.start, found.end, false, false, 0);
  }
}

TTemplateSubstituter::TFormulaField TTemplateSubstituter::FormulaField(std::string_view working, std::size_t s,
                                                                      std::size_t e) {
  const std::string_view formula = common::Trim(working.substr(s + 1, e - s - 1));
  // Where the formula begins: the field's width runs from the delimiter to there.
  const std::size_t p = formula.empty() ? s + 1 : static_cast<std::size_t>(formula.data() - working.data());
  return {formula, p - s};
}

// Each field shrinks to its width; the line is rebuilt once from left to right. A check goes
// on after a field that fails, which it leaves blank, so that the fields after it are checked too.
void TTemplateSubstituter::SubstituteFormulas(std::string_view line, std::string& working) {
  const char fd = formula_delimiter_;
  // The delimiters are found inline: a formula line holds many, close together.
  const auto find = [&working, fd](std::size_t from) {
    const char* at = common::FindByte(working.data() + from, working.data() + working.size(), fd);
    return at != nullptr ? static_cast<std::size_t>(at - working.data()) : std::string::npos;
  };
  std::size_t s = find(0);
  if (s == std::string::npos) return;
  buffers_.scratch.clear();
  std::size_t copied_to = 0;
  while (s != std::string::npos) {
    std::size_t e = find(s + 1);
    if (e == std::string::npos) throw EUnmatchedDelimiter(Format(msg::strunmatcheddelimiter, "formula", line));
    const auto [formula, width] = FormulaField(working, s, e);
    const std::size_t p = s + width;
    try {
      std::optional<double> value;
      try {
        value = parser_->Evaluate(formula);
      } catch (const std::exception& error) {
        throw ECompileError(Format(msg::strformulaerror, formula, line, error.what()));
      }
      if (!value) throw ECompileError(Format(msg::strformulahasnovalue, formula, line));
      const common::TFittedNumber fitted = common::FitNumberWithPrecision(*value, static_cast<int>(width));
      std::string text = common::PadLeft(fitted.text, width);
      if (text.size() > width) {
        // Positions are those of the line as rebuilt so far, where earlier fields have shrunk.
        const std::size_t shift = copied_to - buffers_.scratch.size();
        throw ENotEnoughPrecision(Format(msg::strnotenoughspace, formula, line, s - shift + 1, p - shift + 1));
      }
      CheckReadsBack(*value, text, line);
      if (fitted.lost_precision) precision_.Note(msg::strfewerdigitsformula, formula, place_, *value, fitted.text);
      if (check_.checking) JudgeField(msg::strfewerdigitsformula, formula, *value, width);
      buffers_.scratch.append(working, copied_to, s - copied_to);
      buffers_.scratch.append(text);
    } catch (const std::runtime_error& error) {
      if (!check_.checking) throw;
      ReportLineProblem(error.what());
      buffers_.scratch.append(working, copied_to, s - copied_to);
      buffers_.scratch.append(width, ' ');
    }
    copied_to = e + 1;
    s = find(e + 1);
  }
  buffers_.scratch.append(working, copied_to, std::string::npos);
  working.swap(buffers_.scratch);
}

}  // namespace varnock
