#include "quillet/readers/readgageoutput.h"

#include <algorithm>
#include <utility>
#include <new>
#include <string>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/QuilletChecks.h"
#include "quillet/readers/MissingValueReasons.h"
#include "quillet/readers/TimeWindowInterpolation.h"

namespace quillet {
namespace {

constexpr std::string_view strinvalidfloatinline = "\"%0:s\" is an invalid float on line %1:d of the %2:s \"%3:s\"";
constexpr std::string_view strgagenoheader =
    "The gage file \"%s\" has fewer than two lines: a title line and a column header are needed.";
constexpr std::string_view strgageblankheader =
    "Line 2 of the gage file \"%s\" is blank; it must name the columns.";
constexpr std::string_view strgageblankline = "Line %0:d of the gage file \"%1:s\" is blank.";
constexpr std::string_view strgagenorows = "The gage file \"%s\" holds no data rows.";
constexpr std::string_view strgageunevenrow =
    "Line %0:d of the gage file \"%1:s\" holds %2:s; the first data row holds %3:d.";
constexpr std::string_view strgageshortrow =
    "Line %0:d of the gage file \"%1:s\" holds %2:s, fewer than the %3:d columns its "
    "header names.";
constexpr std::string_view strgagetimeback =
    "Line %0:d of the gage file \"%1:s\": the time %2:s is earlier than the time of the line "
    "before.";

std::string Numbers(int count) { return common::CountOf(count, "number", "numbers"); }
constexpr std::string_view strgagetoolarge =
    "The gage file \"%0:s\" is too large to read: memory ran out at line %1:d.";

constexpr std::string_view kGwFlow = "GW_FLOW";
constexpr std::string_view kDataLabel = "DATA:";

// A token longer than this is shown shortened in a message, so that a file of garbage
// without blanks does not fill the console.
constexpr std::size_t kMaxShownToken = 80;

std::string ShownToken(std::string_view token) {
  if (token.size() <= kMaxShownToken) return std::string(token);
  return std::string(token.substr(0, kMaxShownToken - 3)) + "...";
}

int FindName(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (common::SameText(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// The model spells some names with and some without a final period ("Total-Cond." and
// "Total-Cond"); a known name the header lacks is taken from a header name that differs
// from it only by that period.
bool DiffersByFinalPeriod(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  return a.size() == b.size() + 1 && a.back() == '.' && common::SameText(a.substr(0, b.size()), b);
}

int FindNameButFinalPeriod(const std::vector<std::string>& names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (DiffersByFinalPeriod(names[i], name)) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool IsGageDataHeader(std::string_view line) {
  const std::vector<std::string> tokens = GageHeaderTokens(line);
  return !tokens.empty() && common::SameText(tokens.front(), kDataLabel);
}

bool TLineTokenScanner::Next(std::string_view& token) {
  const std::size_t size = line_.size();
  while (pos_ < size && common::IsBlank(line_[pos_])) ++pos_;
  if (pos_ >= size) return false;
  if (line_[pos_] != '"') {
    const std::size_t start = pos_;
    while (pos_ < size && !common::IsBlank(line_[pos_])) ++pos_;
    token = line_.substr(start, pos_ - start);
    return true;
  }
  // A quoted token: a doubled quote inside stands for one quote; a missing closing quote
  // ends the token at the end of the line.
  std::size_t start = ++pos_;
  bool copied = false;
  while (true) {
    const std::size_t quote = line_.find('"', pos_);
    if (quote == std::string_view::npos) {
      pos_ = size;
    } else if (quote + 1 < size && line_[quote + 1] == '"') {
      if (!copied) unquoted_.clear();
      unquoted_.append(line_.substr(start, quote + 1 - start));
      copied = true;
      pos_ = start = quote + 2;
      continue;
    } else {
      pos_ = quote + 1;
    }
    const std::size_t end = quote == std::string_view::npos ? size : quote;
    if (!copied) {
      token = line_.substr(start, end - start);
      return true;
    }
    unquoted_.append(line_.substr(start, end - start));
    token = unquoted_;
    return true;
  }
}

double GageTokenToReal(std::string_view token, int line_number, std::string_view file_kind,
                       std::string_view file_name) {
  if (auto value = common::ParseReal(token)) return *value;
  throw EInvalidFloatError(common::Format(strinvalidfloatinline, ShownToken(token), line_number, file_kind, file_name));
}

std::vector<std::string> GageHeaderTokens(std::string_view header_line) {
  std::vector<std::string> tokens;
  std::string_view trimmed = common::Trim(header_line);
  if (trimmed.empty()) return tokens;
  const std::string prepared = ExtractQuotedText(trimmed);
  TLineTokenScanner scanner(prepared);
  std::string_view token;
  while (scanner.Next(token)) tokens.emplace_back(token);
  return tokens;
}

const std::vector<std::string>& LakeGageColumns() {
  // The names the model writes in other layouts follow the standard sixteen, so the index of
  // every standard name stays: the all-rates gage spells "Total-Cond" without its period and
  // adds "Vol.Change"; the budget error columns; and the runoff split when the
  // unsaturated-zone package is active.
  static const std::vector<std::string> kNames = {
      "Stage(H)", "Volume",     "Precip.",    "Evap.",       "Runoff",   "GW-Inflw",
      "GW-Outflw", "SW-Inflw",  "SW-Outflw",  "Withdrawal",  "Lake-Inflx", "Total-Cond.",
      "Del-H-TS", "Del-V-TS",   "Del-H-Cum",  "Del-V-Cum",
      "Total-Cond", "Vol.Change", "Percent-Err", "Cum-Prcnt-Err", "LAK-Runoff", "UZF-Runoff"};
  return kNames;
}

const std::vector<std::string>& StreamGageColumns() {
  // After the standard eleven: the columns of a gage on a diversion, then the runoff split
  // when the unsaturated-zone package is active.
  static const std::vector<std::string> kNames = {
      "Stage",  "Flow", "Depth",  "Width",       "Midpt-Flow", "Precip.",
      "ET",     "Runoff", "Conductance", "HeadDiff", "Hyd.Grad.",
      "Max.-Rate", "Rate-Diverted", "Upstream-Flow", "SFR-Runoff", "UZF-Runoff"};
  return kNames;
}

int TCustomGageObsExtractor::ColumnIndex(const std::string& name) const {
  const int position = FindName(ColumnNames, name);
  if (position < 0 || position >= static_cast<int>(ColumnIndices.size())) return -1;
  return ColumnIndices[static_cast<std::size_t>(position)] - 1;
}

double TCustomGageObsExtractor::ValueAt(const TGageOutRecord& row, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= row.values.size()) return MissingValue;
  return row.values[static_cast<std::size_t>(index)];
}

TCustomGageObsExtractor::TCustomGageObsExtractor() = default;
TCustomGageObsExtractor::~TCustomGageObsExtractor() = default;

void TCustomGageObsExtractor::ReadSimulatedValues() {
  QUILLET_CHECK(!ModelOutputFileName.empty() && ObservationCount() > 0, checks::kGageWithoutObservations, "");
  ReadGageFile();
}

void TCustomGageObsExtractor::MapHeader(const std::vector<std::string>& header) {
  // A name found as header token p is data-line token p - 1 (token 0 of the header labels
  // the line, token 1 names the time).
  HeaderColumnCount = static_cast<int>(header.size()) - 1;
  ColumnIndices.assign(ColumnNames.size(), -1);
  for (std::size_t i = 0; i < ColumnNames.size(); ++i) {
    int p = FindName(header, ColumnNames[i]);
    if (p < 0) p = FindNameButFinalPeriod(header, ColumnNames[i]);
    if (p >= 0) ColumnIndices[i] = p - 1;
  }
}

void TCustomGageObsExtractor::ReadGageFile() {
  common::TSimpleStreamReader reader(ModelOutputFileName);
  reader.RefuseCutLastLine();
  window_.reset();
  ValueCount = 0;
  std::string_view line;
  if (!reader.ReadLine(line) || !reader.ReadLine(line)) {
    throw EModelOutputFileError(common::Format(strgagenoheader, ModelOutputFileName));
  }
  // A gage on a diversion has a second title line, and its header is line 3. The header is
  // the first of lines 2 and 3 labelled DATA:; with neither, line 2 names the columns and
  // line 3 is the first data row.
  std::string header_line(line);
  std::string first_row;
  bool has_first_row = false;
  int line_number = 2;
  if (!IsGageDataHeader(header_line) && reader.ReadLine(line)) {
    if (IsGageDataHeader(line)) {
      header_line.assign(line);
      line_number = 3;
    } else {
      first_row.assign(line);
      has_first_row = true;
    }
  }
  const std::vector<std::string> header = GageHeaderTokens(header_line);
  if (header.empty()) throw EModelOutputFileError(common::Format(strgageblankheader, ModelOutputFileName));
  MapHeader(header);
  try {
    if (has_first_row) ReadDataRow(first_row, ++line_number);
    while (reader.ReadLine(line)) ReadDataRow(line, ++line_number);
  } catch (const std::bad_alloc&) {
    window_.reset();
    throw EModelOutputFileError(common::Format(strgagetoolarge, ModelOutputFileName, line_number + 1));
  }
  if (!window_) throw EModelOutputFileError(common::Format(strgagenorows, ModelOutputFileName));
  window_->Finish();
  window_.reset();
  SetSimulatedValues();
}

std::string TCustomGageObsExtractor::ColumnName(const TGageObsValue& observation) const {
  const int position = FindName(ColumnNames, observation.ObsType);
  return position >= 0 ? ColumnNames[static_cast<std::size_t>(position)] : observation.ObsType;
}

std::string TCustomGageObsExtractor::NoColumnReason(const TGageObsValue& observation) const {
  if (common::SameText(observation.ObsType, kGwFlow)) {
    for (std::string_view factor : {"Conductance", "HeadDiff"}) {
      if (ColumnIndex(std::string(factor)) < 0) {
        return common::Format(reasons::strnogwflowfactor, ModelOutputFileName, factor);
      }
    }
  }
  return common::Format(reasons::strnocolumn, ModelOutputFileName, ColumnName(observation));
}

void TCustomGageObsExtractor::SetSimulatedValues() {
  using TFault = TTimeWindowInterpolation::TFault;
  for (std::size_t k = 0; k < Observations.size(); ++k) {
    auto& observation = static_cast<TGageObsValue&>(*Observations[k]);
    const TTimeWindowInterpolation::TSource& source = sources_[k];
    const TTimeWindowInterpolation::TFinding finding = TTimeWindowInterpolation::Examine(values_[k], source);
    const auto time = [&] { return reasons::ShortestText(source.times[finding.row]); };
    switch (finding.fault) {
      case TFault::kNone:
        observation.SimulatedValue = values_[k];
        break;
      case TFault::kNoColumn:
        SetMissing(observation, NoColumnReason(observation));
        break;
      case TFault::kAfterLastRow:
        SetMissing(observation, common::Format(reasons::strafterlastrow, reasons::ShortestText(observation.ObsTime),
                                               ModelOutputFileName, time()));
        break;
      case TFault::kRowHoldsMissing:
        SetMissing(observation,
                   common::Format(reasons::strrowholdsmissing, time(), ModelOutputFileName, ColumnName(observation)));
        break;
      case TFault::kRowOutOfRange:
        // Values read from the file are numbers; only a computed column can leave their range.
        RejectValue(observation, common::Format(reasons::strgwflowoverflows, time(), ModelOutputFileName));
        break;
      case TFault::kInterpolationOverflows:
        RejectValue(observation, common::Format(reasons::strinterpolationoverflows,
                                                common::Format(reasons::strcolumnoffile, ColumnName(observation),
                                                               ModelOutputFileName),
                                                source.values[0], reasons::ShortestText(source.times[0]),
                                                source.values[1], reasons::ShortestText(source.times[1])));
        break;
    }
  }
}

// Once the first row has given the count of values: the derived columns, and the observations
// with the places of their columns.
void TCustomGageObsExtractor::StartRows() {
  AddDerivedColumns();
  values_.assign(Observations.size(), 0.0);
  sources_.assign(Observations.size(), {});
  std::vector<TTimeWindowInterpolation::TObservation> observations;
  observations.reserve(Observations.size());
  for (std::size_t k = 0; k < Observations.size(); ++k) {
    auto* gage_observation = dynamic_cast<TGageObsValue*>(Observations[k]);
    QUILLET_CHECK(gage_observation != nullptr, checks::kGageRecordClass, "");
    observations.push_back(
        {gage_observation->ObsTime, ColumnIndex(gage_observation->ObsType), &values_[k], &sources_[k]});
  }
  window_ = std::make_unique<TTimeWindowInterpolation>(std::move(observations));
}

void TCustomGageObsExtractor::ReadDataRow(std::string_view line, int line_number) {
  if (common::Trim(line).empty()) {
    throw EModelOutputFileError(common::Format(strgageblankline, line_number, ModelOutputFileName));
  }
  TLineTokenScanner scanner(line);
  std::string_view token;
  scanner.Next(token);
  const std::string_view time_token = token;
  TGageOutRecord& row = row_;
  row.time = GageTokenToReal(time_token, line_number, "gage file", ModelOutputFileName);
  row.values.clear();
  while (scanner.Next(token)) row.values.push_back(GageTokenToReal(token, line_number, "gage file", ModelOutputFileName));
  const int count = static_cast<int>(row.values.size());
  if (!window_) {
    if (count + 1 < HeaderColumnCount) {
      throw EModelOutputFileError(
          common::Format(strgageshortrow, line_number, ModelOutputFileName, Numbers(count + 1), HeaderColumnCount));
    }
    ValueCount = count;
    StartRows();
  } else if (count != ValueCount) {
    throw EModelOutputFileError(
        common::Format(strgageunevenrow, line_number, ModelOutputFileName, Numbers(count + 1), ValueCount + 1));
  } else if (window_->GoesBack(row.time)) {
    throw EModelOutputFileError(common::Format(strgagetimeback, line_number, ModelOutputFileName, time_token));
  }
  AddDerivedValues(row);
  window_->AddRow(row.time, row.values);
}

TLakeGageObsExtractor::TLakeGageObsExtractor() { ColumnNames = LakeGageColumns(); }

TSfrGageObsExtractor::TSfrGageObsExtractor() { ColumnNames = StreamGageColumns(); }

void TSfrGageObsExtractor::AddDerivedColumns() {
  // GW_FLOW goes after the last column read, so no column of the file is overwritten or cut
  // off; with the standard columns that is value 11.
  int position = FindName(ColumnNames, kGwFlow);
  if (position < 0) {
    ColumnNames.emplace_back(kGwFlow);
    position = static_cast<int>(ColumnNames.size()) - 1;
  }
  ColumnIndices.resize(ColumnNames.size());
  int& gw_flow_index = ColumnIndices[static_cast<std::size_t>(position)];
  conductance_ = ColumnIndex("Conductance");
  head_difference_ = ColumnIndex("HeadDiff");
  if (conductance_ < 0 || head_difference_ < 0) {
    // Without both factors there is no groundwater flow to give: its observations get
    // MissingValue like those of any column the header lacks.
    gw_flow_index = -1;
    conductance_ = -1;
    return;
  }
  gw_flow_index = ValueCount + 1;
}

void TSfrGageObsExtractor::AddDerivedValues(TGageOutRecord& row) const {
  if (conductance_ < 0) return;
  const double factor_c = row.values[static_cast<std::size_t>(conductance_)];
  const double factor_h = row.values[static_cast<std::size_t>(head_difference_)];
  // A missing factor leaves the flow missing instead of scaling the marker into a number.
  row.values.push_back(factor_c == MissingValue || factor_h == MissingValue ? MissingValue : factor_c * factor_h);
}

}  // namespace quillet
