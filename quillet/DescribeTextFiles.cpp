// The descriptions of the model's text output: gage, multi-node well, SWI text and head and
// flow observation files.
#include <algorithm>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/ShortestReal.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/DescribeOutput.h"
#include "quillet/ObExtractorTypes.h"
#include "quillet/QuilletMessages.h"
#include "quillet/ReadNameFile.h"
#include "quillet/TimeSummary.h"
#include "quillet/readers/SwiObsReaderUnit.h"
#include "quillet/readers/readgageoutput.h"
#include "quillet/readers/readmnwioutput.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

void WriteLines(const std::vector<std::string>& lines, const TDescriptionSink& write) {
  for (const std::string& line : lines) write(line);
}

// Names after a colon, one blank between them, their count in parentheses.
std::string NamedList(std::string_view what, const std::vector<std::string>& names) {
  std::string line(what);
  line += " (" + std::to_string(names.size()) + "):";
  for (const std::string& name : names) line += ' ' + name;
  return line;
}

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return common::SameText(n, name); });
}

// A title line of a gage file as it reads, without its quotes and blanks.
std::string GageTitle(std::string_view line) {
  const std::string_view trimmed = common::Trim(line);
  if (trimmed.empty()) return {};
  return std::string(common::Trim(ExtractQuotedText(trimmed)));
}

enum class TGageKind { kLake, kStream, kDiversion };

// A lake gage names a column that no stream gage has; a gage on a diversion has a second
// title line.
TGageKind GageKindOf(const std::vector<std::string>& columns, bool second_title) {
  for (const std::string& column : columns) {
    if (Contains(LakeGageColumns(), column) && !Contains(StreamGageColumns(), column)) return TGageKind::kLake;
  }
  return second_title ? TGageKind::kDiversion : TGageKind::kStream;
}

std::string_view GageKindText(TGageKind kind) {
  switch (kind) {
    case TGageKind::kLake: return "lake gage file (LAK)";
    case TGageKind::kStream: return "stream gage file (SFR)";
    case TGageKind::kDiversion: return "stream gage file of a diversion (SFR)";
  }
  return "";
}

// The time of a data row of a gage file, line `line_number` of it: its first token.
double RowTime(std::string_view line, std::int64_t line_number, const std::string& file_name) {
  TLineTokenScanner scanner(line);
  std::string_view token;
  scanner.Next(token);
  return GageTokenToReal(token, static_cast<int>(line_number), "gage file", file_name);
}

struct TWell {
  std::string name;
  TTimeSummary times;
  TTimeSummary inactive;
};

TWell& WellNamed(std::vector<TWell>& wells, std::string_view name, bool all_times) {
  // A file holds the lines of one well, or of a few one after the other.
  if (!wells.empty() && wells.back().name == name) return wells.back();
  for (TWell& well : wells) {
    if (well.name == name) return well;
  }
  wells.push_back(TWell{std::string(name), TTimeSummary(all_times), TTimeSummary(all_times)});
  return wells.back();
}

// The columns of an SWI text file as the observation points they belong to: NAME001,
// NAME002, ... for the zeta surfaces of each point, point after point. Empty when the names
// do not follow that pattern.
std::vector<std::string> SwiPoints(const std::vector<std::string>& columns, int& surfaces) {
  surfaces = 0;
  std::vector<int> numbers;
  for (const std::string& column : columns) {
    if (column.size() <= 3) return {};
    const std::string_view digits = std::string_view(column).substr(column.size() - 3);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) return {};
    const int number = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    if (number < 1) return {};
    numbers.push_back(number);
    surfaces = std::max(surfaces, number);
  }
  if (columns.empty() || columns.size() % static_cast<std::size_t>(surfaces) != 0) return {};
  std::vector<std::string> points;
  const auto per_point = static_cast<std::size_t>(surfaces);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    const std::string_view name = std::string_view(columns[c]).substr(0, columns[c].size() - 3);
    if (numbers[c] != static_cast<int>(c % per_point) + 1) return {};
    if (c % per_point == 0) {
      points.emplace_back(name);
    } else if (!common::SameText(points.back(), name)) {
      return {};
    }
  }
  return points;
}

void DescribeSwiTextFile(const std::string& file_name, const TDescriptionSink& write, bool all_times) {
  TSwiObs file;
  file.ReadTextFile(file_name, [](int, const std::vector<double>&, const std::vector<double>&) {});
  std::vector<std::string> columns;
  for (int c = 0; c < file.ValueCount(); ++c) columns.push_back(file.ColumnName(c));
  write("Kind: SWI observation file (SWI), text");
  write(NamedList("Columns", columns));
  int surfaces = 0;
  const std::vector<std::string> points = SwiPoints(columns, surfaces);
  if (!points.empty()) {
    write("Zeta surfaces: " + std::to_string(surfaces));
    write("Observation points (" + std::to_string(points.size()) + "):");
    for (std::size_t p = 0; p < points.size(); ++p) write("  " + std::to_string(p + 1) + ' ' + points[p]);
  }
  TTimeSummary times(all_times);
  for (int i = 0; i < file.TimeCount(); ++i) times.Add(file.Time(i));
  WriteLines(TimeSummaryLines(times, "Times", ""), write);
}

}  // namespace

void DescribeGageFile(const std::string& file_name, const TDescriptionSink& write, bool all_times) {
  common::TSimpleStreamReader reader(file_name);
  std::string title;
  std::string second_title;
  std::string header;
  std::string first_row;
  reader.ReadLine(title);
  reader.ReadLine(header);
  // As the reader finds it: the first of lines 2 and 3 labelled DATA:, else line 2.
  if (!IsGageDataHeader(header) && reader.ReadLine(first_row) && IsGageDataHeader(first_row)) {
    second_title = std::move(header);
    header = std::move(first_row);
    first_row.clear();
  }
  const std::vector<std::string> tokens = GageHeaderTokens(header);
  if (tokens.size() < 2) throw EDescribeError(Format(rsGageNoHeader, file_name));
  const std::vector<std::string> columns(tokens.begin() + 2, tokens.end());
  const TGageKind kind = GageKindOf(columns, !second_title.empty());
  write("Kind: " + std::string(GageKindText(kind)));
  write("Title: " + GageTitle(title));
  if (!second_title.empty()) write("Title: " + GageTitle(second_title));
  write("Time column: " + tokens[1]);
  write(NamedList("Columns", columns));
  if (kind != TGageKind::kLake && Contains(columns, "Conductance") && Contains(columns, "HeadDiff")) {
    write("Derived column: GW_FLOW (Conductance times HeadDiff)");
  }
  TTimeSummary times(all_times);
  // A row read with the header lines is line 3.
  if (!common::Trim(first_row).empty()) times.Add(RowTime(first_row, 3, file_name));
  std::string_view line;
  while (reader.ReadLine(line)) {
    if (!common::Trim(line).empty()) times.Add(RowTime(line, reader.LineNumber(), file_name));
  }
  WriteLines(TimeSummaryLines(times, "Rows", ""), write);
}

void DescribeWellFile(const std::string& file_name, const TDescriptionSink& write, bool all_times) {
  common::TSimpleStreamReader reader(file_name);
  std::vector<TWell> wells;
  std::string_view line;
  int line_number = 1;
  if (reader.ReadLine(line)) {
    while (reader.ReadLine(line)) {
      const TMnwiOutRecord record = ParseMnwiLine(line, ++line_number, file_name);
      TWell& well = WellNamed(wells, record.WellName, all_times);
      well.times.Add(record.Time);
      // The reader gives an inactive well's line the missing value for every quantity.
      if (record.Values[0] == MissingValue) well.inactive.Add(record.Time);
    }
  }
  write("Kind: multi-node well file (MNW2)");
  write("Quantities: Qin Qout Qnet QCumu hwell");
  write("Wells: " + std::to_string(wells.size()));
  for (const TWell& well : wells) {
    write("Well \"" + well.name + "\"");
    WriteLines(TimeSummaryLines(well.times, "Lines", "  "), write);
    if (well.inactive.Count() > 0) WriteLines(TimeSummaryLines(well.inactive, "Inactive lines", "  "), write);
  }
}

void DescribeSwiFile(const std::string& file_name, const TDescriptionSink& write, bool all_times) {
  if (LooksBinary(file_name)) {
    DescribeSwiBinaryFile(file_name, write, all_times);
    return;
  }
  DescribeSwiTextFile(file_name, write, all_times);
}

void DescribeObservationOutput(const std::string& file_name, std::string_view keyword,
                               const TDescriptionSink& write) {
  const bool hob = common::SameText(keyword, "hob");
  common::TSimpleStreamReader reader(file_name);
  std::vector<std::string> rows;
  TLineTokens tokens;
  std::string_view line;
  int line_number = 0;
  // A HOB file starts with a header line; a flow file has none.
  if (hob && reader.ReadLine(line)) ++line_number;
  while (reader.ReadLine(line)) {
    ++line_number;
    if (line.empty()) continue;
    SplitLineTokens(line, tokens, ',');
    if (tokens.Count() != 3) throw EDescribeError(Format(rsErrorReadingLine, line_number, file_name));
    std::string row = "  " + std::string(tokens[2]);
    for (std::size_t i = 0; i < 2; ++i) {
      const std::optional<double> value = common::ParseReal(tokens[i]);
      if (!value) throw EDescribeError(Format(rsInvalidFloatOnLine, tokens[i], line_number, file_name));
      row += ' ' + common::ShortestRealText(*value);
    }
    rows.push_back(std::move(row));
  }
  std::string kind = hob ? "head observation output (HOB)" : "flow observation output (";
  if (!hob) kind += keyword.empty() ? "CHOB, DROB, RVOB, GBOB, STOB)" : common::UpperCase(keyword) + ")";
  write("Kind: " + kind);
  write("Observations (" + std::to_string(rows.size()) + "): name, simulated value, observed value");
  WriteLines(rows, write);
}

}  // namespace quillet
