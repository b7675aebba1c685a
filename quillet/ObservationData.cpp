#include "quillet/ObservationData.h"

#include <optional>
#include <vector>

#include "common/Console.h"
#include "common/Format.h"
#include "common/Numbers.h"
#include "common/ShortestReal.h"
#include "common/Text.h"
#include "quillet/QuilletMessages.h"
#include "quillet/readinstructions.h"

namespace quillet {
namespace {

using namespace messages;

// The observed values of the observations a head or flow observation output file gave, in
// their order: the second token of each line read, which the run itself does not read. Only
// the lines that gave an observation are looked at, so a file whose reading failed stops
// where the run stopped. A token that is no number ends the values with `problem` set.
std::vector<double> ObservedValuesOfOutputFile(const TObsProcessor& processor, std::string& problem) {
  std::vector<double> observed;
  observed.reserve(processor.Observations.size());
  const std::string& file_name = processor.InputFileLink.FileName;
  const std::unique_ptr<common::TSimpleStreamReader> lines = processor.OpenObservationOutput();
  TLineTokens tokens;
  // A HOB file starts with a header line; a flow file has none.
  const std::size_t first = processor.InputFileLink.FileType == iftHOB ? 2 : 1;
  std::string_view line;
  for (std::size_t n = 1; observed.size() < processor.Observations.size() && lines->ReadLine(line); ++n) {
    if (n < first || line.empty()) continue;
    SplitLineTokens(line, tokens, ',');
    if (tokens.Count() != 3) break;
    const std::optional<double> value = common::ParseReal(tokens[1]);
    if (!value) {
      problem = common::Format(rsObservedValueInvalid, tokens[1], n, file_name, tokens[2]);
      break;
    }
    observed.push_back(*value);
  }
  return observed;
}

}  // namespace

std::string ObservationGroup(const TInputFileLink& link) {
  std::string group(link.Keyword);
  for (char& c : group) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return group;
}

void TObservationDataRows::Collect(const TObsProcessor& processor) {
  const TInputFileLink& link = processor.InputFileLink;
  const std::string group = ObservationGroup(link);
  const bool from_output_file = link.FileType == iftHOB || link.FileType == iftFlow;
  std::string problem;
  const std::vector<double> observed =
      from_output_file ? ObservedValuesOfOutputFile(processor, problem) : std::vector<double>();
  if (problem_.empty()) problem_ = problem;
  std::string row;
  for (std::size_t k = 0; k < processor.Observations.size(); ++k) {
    const TCustomWeightedObsValue& observation = *processor.Observations[k];
    if (!observation.Print) continue;
    // Without an observed value from the file the run or its rows have failed, and the rows
    // are not written.
    if (from_output_file && k >= observed.size()) break;
    row.assign(observation.ObsName);
    row += ' ';
    row += common::ShortestRealText(from_output_file ? observed[k] : observation.ObservedValue);
    row += ' ';
    row += common::ShortestRealText(observation.Weight);
    row += ' ';
    row += group;
    rows_.Add(row);
  }
}

void TObservationDataRows::Write(const std::string& file_name) {
  if (!file_name.empty()) {
    rows_.SaveToFile(file_name);
    return;
  }
  for (std::size_t i = 0; i < rows_.Count(); ++i) common::WriteStandardOutputLine(rows_[i]);
  if (!common::FinishStandardOutput()) throw EObservationDataError(std::string(rsRowsNotWritten));
}

}  // namespace quillet
