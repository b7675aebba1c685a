/*
 * Fills multi-node well observations from a model output file that is read one line at a time.
 * ReadSimulatedValues hands the window the time, column and result slots of each observation, then
 * turns each line after the header into a record with ParseMnwiLine and passes it on as a row. The
 * window writes to local values and sources, and SetSimulatedValue copies them to the observations
 * only after the whole file has been read. An error thrown while reading therefore leaves the
 * simulated values as they were.
 */
#include "quillet/readers/readmnwioutput.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/QuilletChecks.h"
#include "quillet/readers/MissingValueReasons.h"
#include "quillet/readers/readgageoutput.h"

namespace quillet {
namespace {

constexpr std::string_view strmnwinolines =
    "The multi-node well file \"%s\" holds no well lines after its header line.";
// The digit before the colon picks the argument, counted from zero, so calls must pass the line
// number first and the file name second.
constexpr std::string_view strmnwiblankline = "Line %0:d of the multi-node well file \"%1:s\" is blank.";
constexpr std::string_view strmnwinotime = "Line %0:d of the multi-node well file \"%1:s\" gives no time.";
constexpr std::string_view strmnwishortline =
    "Line %0:d of the multi-node well file \"%1:s\" holds %2:s; an active well needs six: "
    "time, Qin, Qout, Qnet, QCumu and hwell.";
constexpr std::string_view strmnwitimeback =
    "Line %0:d of the multi-node well file \"%1:s\": the time %2:s is earlier than the time of "
    "the line before.";
constexpr std::string_view strmnwitoolarge =
    "The multi-node well file \"%0:s\" is too large to read: memory ran out at line %1:d.";

constexpr std::string_view kMnwiFile = "multi-node well file";
constexpr std::string_view kInactive = "(Well is inactive)";
// The order must match TypeIndex and TMnwiOutRecord::Values, since one index serves all three.
constexpr std::string_view kQuantityNames[kMnwiQuantityCount] = {"Qin", "Qout", "Qnet", "QCumu", "hwell"};
constexpr std::size_t kWellNameWidth = 20;
// The numbers start at character 22; character 21 is not read.
constexpr std::size_t kNumbersStart = 21;

}  // namespace

// The name is cut out by position, so it may contain blanks, while the numbers after it are split
// into tokens and may vary in width.
TMnwiOutRecord ParseMnwiLine(std::string_view line, int line_number, const std::string& file_name) {
  if (common::Trim(line).empty()) {
    throw EModelOutputFileError(common::Format(strmnwiblankline, line_number, file_name));
  }
  TMnwiOutRecord record;
  record.WellName = common::Trim(line.substr(0, kWellNameWidth));
  // The length test is needed because substr throws when it starts past the end. A line of 21
  // characters or fewer gives no numbers and ends in one of the errors below.
  const std::string_view numbers =
      line.size() > kNumbersStart ? common::Trim(line.substr(kNumbersStart)) : std::string_view();
  TLineTokenScanner scanner(numbers);
  std::string_view token;
  // This is tested before the quantities are read, because an inactive line needs only its time;
  // whatever follows the time is not parsed.
  if (line.find(kInactive) != std::string_view::npos) {
    if (!scanner.Next(token)) throw EModelOutputFileError(common::Format(strmnwinotime, line_number, file_name));
    record.Time = GageTokenToReal(token, line_number, kMnwiFile, file_name);
    record.TimeText = token;
    record.Inactive = true;
    for (double& value : record.Values) value = MissingValue;
    return record;
  }
  int count = 0;
  // The count is tested first, so scanning stops after six tokens and further text on the line is
  // ignored.
  while (count <= kMnwiQuantityCount && scanner.Next(token)) {
    if (count == 0) {
      record.Time = GageTokenToReal(token, line_number, kMnwiFile, file_name);
      record.TimeText = token;
    } else {
      // Token 0 is the time, so quantities are shifted by one: hwell is read at count 5 and goes
      // to Values[4].
      record.Values[count - 1] = GageTokenToReal(token, line_number, kMnwiFile, file_name);
    }
    ++count;
  }
  // Five or fewer tokens end here: a time with three quantities leaves count at 4 and is refused.
  if (count <= kMnwiQuantityCount) {
    throw EModelOutputFileError(
        common::Format(strmnwishortline, line_number, file_name, common::CountOf(count, "number", "numbers")));
  }
  return record;
}

void TMnwiObsExtractor::ReadSimulatedValues() {
  QUILLET_CHECK(!ModelOutputFileName.empty() && ObservationCount() > 0, checks::kWellWithoutObservations, "");
  for (const TCustomWeightedObsValue* observation : Observations) {
    const auto* well_observation = dynamic_cast<const TMnwiObsValue*>(observation);
    // The unchecked casts and the lookup in kQuantityNames further down rely on this test.
    QUILLET_CHECK(well_observation != nullptr && well_observation->TypeIndex >= 0 &&
                      well_observation->TypeIndex < kMnwiQuantityCount,
                  checks::kWellRecordClass, "");
  }
  // The file is read one line at a time; only the lines around the observation times are kept.
  // Each row holds the five quantities and a flag of the inactive well.
  std::vector<double> values(Observations.size(), 0.0);
  // Both vectors get their full size here because the window keeps pointers to their elements;
  // resizing them later would leave those pointers dangling.
  std::vector<TTimeWindowInterpolation::TSource> sources(Observations.size());
  std::vector<TTimeWindowInterpolation::TObservation> waiting;
  waiting.reserve(Observations.size());
  for (std::size_t k = 0; k < Observations.size(); ++k) {
    const auto& well_observation = static_cast<const TMnwiObsValue&>(*Observations[k]);
    // The last member is the column of the inactive flag, index 5, just after the quantities at 0
    // to 4.
    waiting.push_back(
        {well_observation.ObsTime, well_observation.TypeIndex, &values[k], &sources[k], kMnwiQuantityCount});
  }
  TTimeWindowInterpolation window(std::move(waiting));
  common::TSimpleStreamReader reader(ModelOutputFileName);
  reader.RefuseCutLastLine();
  std::string_view line;
  int line_number = 1;
  std::string inactive_well;
  try {
    if (reader.ReadLine(line)) {
      while (reader.ReadLine(line)) {
        const TMnwiOutRecord record = ParseMnwiLine(line, ++line_number, ModelOutputFileName);
        // Tested before AddRow, so that a row out of time order never enters the window.
        if (window.GoesBack(record.Time)) {
          throw EModelOutputFileError(
              common::Format(strmnwitimeback, line_number, ModelOutputFileName, record.TimeText));
        }
        double row[kMnwiQuantityCount + 1];
        std::copy(std::begin(record.Values), std::end(record.Values), row);
        row[kMnwiQuantityCount] = record.Inactive ? 1.0 : 0.0;
        // Copied into a string because WellName is a view of the line, which the next read
        // replaces.
        if (record.Inactive && inactive_well.empty()) inactive_well = record.WellName;
        window.AddRow(record.Time, row);
      }
    }
  } catch (const std::bad_alloc&) {
    throw EModelOutputFileError(common::Format(strmnwitoolarge, ModelOutputFileName, line_number + 1));
  }
  // Reached by an empty file as well as by one with only a header.
  if (window.RowCount() == 0) throw EModelOutputFileError(common::Format(strmnwinolines, ModelOutputFileName));
  window.Finish();
  for (std::size_t k = 0; k < Observations.size(); ++k) SetSimulatedValue(k, values[k], sources[k], inactive_well);
}

void TMnwiObsExtractor::SetSimulatedValue(std::size_t k, double value, const TTimeWindowInterpolation::TSource& source,
                                          const std::string& inactive_well) {
  using TFault = TTimeWindowInterpolation::TFault;
  auto& observation = static_cast<TMnwiObsValue&>(*Observations[k]);
  // The verdict rests on the value and its source rows; finding.row picks the row that the
  // messages below name.
  const TTimeWindowInterpolation::TFinding finding = TTimeWindowInterpolation::Examine(value, source);
  const std::string_view quantity = kQuantityNames[observation.TypeIndex];
  switch (finding.fault) {
    case TFault::kNone:
      observation.SimulatedValue = value;
      return;
    case TFault::kAfterLastRow:
      SetMissing(observation, common::Format(reasons::strafterlastrow, reasons::ShortestText(observation.ObsTime),
                                             ModelOutputFileName, reasons::ShortestText(source.times[0])));
      return;
    case TFault::kRowHoldsMissing: {
      const std::string time = reasons::ShortestText(source.times[finding.row]);
      // The flag tells an inactive well's row from an active one in which the file itself holds
      // the missing value.
      if (source.tags[finding.row] != 0.0) {
        SetMissing(observation, common::Format(reasons::strwellinactive, inactive_well, time, ModelOutputFileName));
      } else {
        SetMissing(observation, common::Format(reasons::strrowholdsmissing, time, ModelOutputFileName, quantity));
      }
      return;
    }
    default:
      // Every value of the file is a number, so only the interpolation can leave their range.
      RejectValue(observation, common::Format(reasons::strinterpolationoverflows,
                                              common::Format(reasons::strquantityoffile, quantity, ModelOutputFileName),
                                              source.values[0], reasons::ShortestText(source.times[0]),
                                              source.values[1], reasons::ShortestText(source.times[1])));
      return;
  }
}

}  // namespace quillet
