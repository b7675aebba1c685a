#include "quillet/DescribeOutput.h"

#include <optional>
#include <vector>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/QuilletMessages.h"
#include "quillet/ReadNameFile.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"
#include "quillet/readers/SwiObsReaderUnit.h"
#include "quillet/readers/readgageoutput.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

struct TKindWord {
  std::string_view word;
  TOutputKind kind;
};

constexpr TKindWord kKindWords[] = {
    {"sub", TOutputKind::kArrayFile},         {"swt", TOutputKind::kArrayFile},
    {"lak", TOutputKind::kGageFile},          {"sfr", TOutputKind::kGageFile},
    {"mnw2", TOutputKind::kWellFile},         {"swi", TOutputKind::kSwiFile},
    {"hob", TOutputKind::kObservationOutput}, {"chob", TOutputKind::kObservationOutput},
    {"drob", TOutputKind::kObservationOutput}, {"rvob", TOutputKind::kObservationOutput},
    {"gbob", TOutputKind::kObservationOutput}, {"stob", TOutputKind::kObservationOutput},
};

// Enough of a file to tell text from binary; the model's text files have no control
// characters at all.
constexpr std::size_t kSniffedBytes = 4096;

// The first lines of a text file, enough to tell its kind.
constexpr std::size_t kSniffedLines = 4;

bool IsTextControl(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// A line of head or flow observation output: simulated value, observed value, name.
bool IsObservationOutputLine(std::string_view line) {
  TLineTokens tokens;
  SplitLineTokens(line, tokens, ',');
  return tokens.Count() == 3 && common::ParseReal(tokens[0]) && common::ParseReal(tokens[1]);
}

bool HasToken(std::string_view line, std::string_view word) {
  TLineTokenScanner scanner(line);
  std::string_view token;
  while (scanner.Next(token)) {
    if (common::SameText(token, word)) return true;
  }
  return false;
}

// The header the model writes over head observation output, whose first column is the
// simulated values: "SIMULATED EQUIVALENT" "OBSERVED VALUE" "OBSERVATION NAME".
bool IsHobHeader(std::string_view line) {
  TLineTokenScanner scanner(line);
  std::string_view token;
  return scanner.Next(token) && common::SameText(token, "SIMULATED EQUIVALENT");
}

// The header of an SWI text file (a time column and named value columns, names without
// blanks) over a line of as many numbers as the model writes them.
bool IsSwiTextStart(std::string_view header, std::string_view first_row) {
  TLineTokenScanner names(header);
  TLineTokenScanner numbers(first_row);
  std::string_view name;
  std::string_view number;
  double value = 0.0;
  std::size_t count = 0;
  while (names.Next(name)) {
    if (name.find_first_of(" \t") != std::string_view::npos) return false;
    if (!numbers.Next(number) || !TryFortranStrToFloat(number, value)) return false;
    if (count == 0 && TryFortranStrToFloat(name, value)) return false;
    ++count;
  }
  return count >= 2 && !numbers.Next(number);
}

// Whether the first line that holds something after the first (a HOB file's header; an empty
// line after it is skipped) is a line of observation output.
bool ObservationRowsFollowHeader(const std::vector<std::string>& lines) {
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].empty()) return IsObservationOutputLine(lines[i]);
  }
  return false;
}

std::optional<TDescribedKind> GuessTextKind(const std::string& file_name) {
  common::TSimpleStreamReader reader(file_name);
  std::vector<std::string> lines;
  std::string line;
  while (lines.size() < kSniffedLines && reader.ReadLine(line)) lines.push_back(line);
  lines.resize(kSniffedLines);
  if (IsGageDataHeader(lines[1]) || IsGageDataHeader(lines[2])) return TDescribedKind{TOutputKind::kGageFile, ""};
  if (HasToken(lines[0], "Qin") && HasToken(lines[0], "hwell")) return TDescribedKind{TOutputKind::kWellFile, "mnw2"};
  // Before the SWI files, whose header over rows of numbers head observation output with
  // names that look like numbers also has: its simulated values are no times.
  if (IsHobHeader(lines[0]) && ObservationRowsFollowHeader(lines)) {
    return TDescribedKind{TOutputKind::kObservationOutput, "hob"};
  }
  if (IsSwiTextStart(lines[0], lines[1])) return TDescribedKind{TOutputKind::kSwiFile, "swi"};
  if (IsObservationOutputLine(lines[0])) return TDescribedKind{TOutputKind::kObservationOutput, ""};
  if (ObservationRowsFollowHeader(lines)) return TDescribedKind{TOutputKind::kObservationOutput, "hob"};
  return std::nullopt;
}

std::optional<TDescribedKind> GuessBinaryKind(const std::string& file_name) {
  {
    TBinaryFileStream stream(file_name);
    try {
      CheckArrayPrecision(stream);
      return TDescribedKind{TOutputKind::kArrayFile, ""};
    } catch (const EPrecisionReadError&) {
      // Not an array file; the SWI layout may still fit.
    }
  }
  if (FindSwiBinaryLayout(file_name)) return TDescribedKind{TOutputKind::kSwiFile, "swi"};
  return std::nullopt;
}

}  // namespace

bool LooksBinary(const std::string& file_name) {
  TBinaryFileStream stream(file_name);
  unsigned char bytes[kSniffedBytes];
  const std::size_t count = stream.Read(bytes, sizeof bytes);
  for (std::size_t i = 0; i < count; ++i) {
    if ((bytes[i] < 32 && !IsTextControl(bytes[i])) || bytes[i] == 127) return true;
  }
  return false;
}

TDescribedKind KindNamed(std::string_view word) {
  for (const TKindWord& entry : kKindWords) {
    if (common::SameText(entry.word, word)) return TDescribedKind{entry.kind, std::string(entry.word)};
  }
  throw EDescribeError(Format(rsUnknownKind, word));
}

TDescribedKind GuessKind(const std::string& file_name) {
  const std::optional<TDescribedKind> kind =
      LooksBinary(file_name) ? GuessBinaryKind(file_name) : GuessTextKind(file_name);
  if (!kind) throw EDescribeError(Format(rsFitsNoKind, file_name));
  return *kind;
}

void DescribeModelOutput(const std::string& file_name, std::string_view kind_word, const TDescriptionSink& write,
                         bool all_times) {
  // Named before the file is opened, so that a wrong word is told even for a file that is not there.
  const std::optional<TDescribedKind> named =
      kind_word.empty() ? std::nullopt : std::optional<TDescribedKind>(KindNamed(kind_word));
  if (TBinaryFileStream(file_name).Size() == 0) throw EDescribeError(Format(rsDescribeEmpty, file_name));
  const TDescribedKind kind = named ? *named : GuessKind(file_name);
  const bool text_kind = kind.kind != TOutputKind::kArrayFile && kind.kind != TOutputKind::kSwiFile;
  if (named && text_kind && LooksBinary(file_name)) {
    throw EDescribeError(Format(rsBinaryForTextKind, file_name, kind.keyword));
  }
  write("File: " + file_name);
  switch (kind.kind) {
    case TOutputKind::kArrayFile: return DescribeArrayFile(file_name, kind.keyword, write, all_times);
    case TOutputKind::kGageFile: return DescribeGageFile(file_name, write, all_times);
    case TOutputKind::kWellFile: return DescribeWellFile(file_name, write, all_times);
    case TOutputKind::kSwiFile: return DescribeSwiFile(file_name, write, all_times);
    case TOutputKind::kObservationOutput: return DescribeObservationOutput(file_name, kind.keyword, write);
  }
}

}  // namespace quillet
