#include "quillet/readers/SubsidenceObsExtractor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "common/Format.h"
#include "common/Text.h"
#include "quillet/QuilletChecks.h"
#include "quillet/RealListUnit.h"
#include "quillet/readers/BinaryTimes.h"
#include "quillet/readers/MissingValueReasons.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"
#include "quillet/readers/WeightedMean.h"

namespace quillet {
namespace {

constexpr std::string_view strnocells = "No cells specified for the subsidence observation %s.";
constexpr std::string_view strsubsidencefileempty = "The subsidence file \"%s\" is empty";
constexpr std::string_view strcelloutsidearray =
    "The cell (layer %1:d, row %2:d, column %3:d) of the subsidence observation \"%0:s\" lies "
    "outside the %4:s and %5:s of record %6:d (label \"%7:s\") of \"%8:s\".";
constexpr std::string_view strzeroweights =
    "The weights of the cells with values of the subsidence observation \"%s\" add up to zero.";
constexpr std::string_view strrecordtimenotanumber =
    "Record %0:d of \"%1:s\" (label \"%2:s\") has the time %3:s; a record's time must be a number.";

// The observations that the records of one label concern, in instruction-file order; for a
// label tied to layers they are ordered by the layer of their first cell, ties kept in order.
struct TLabelGroup {
  // Upper case, as GroupByLabel stores it; MatchingMembers compares it exactly with the trimmed
  // label of a record.
  std::string label;
  bool by_layer = false;
  // Each pair holds the layer of the observation's first cell, which is the sort and search key,
  // and a pointer to the observation itself, so that UseRecord writes straight into it.
  std::vector<std::pair<std::int64_t, TSubsidenceObsValue*>> members;
};

// Groups come out in the order in which their labels first appear, with by_layer still false;
// ScanFile sets the flag and sorts. Cells.front() needs at least one cell, which
// PrepareObservations checks beforehand.
std::vector<TLabelGroup> GroupByLabel(const std::vector<TSubsidenceObsValue*>& observations) {
  std::vector<TLabelGroup> groups;
  for (TSubsidenceObsValue* observation : observations) {
    const std::string label = common::UpperCase(observation->ObsType);
    auto group = std::find_if(groups.begin(), groups.end(), [&](const TLabelGroup& g) { return g.label == label; });
    if (group == groups.end()) {
      groups.emplace_back();
      groups.back().label = label;
      group = groups.end() - 1;
    }
    group->members.emplace_back(observation->Cells.front().Layer, observation);
  }
  return groups;
}

using TMemberRange = std::pair<const std::pair<std::int64_t, TSubsidenceObsValue*>*,
                               const std::pair<std::int64_t, TSubsidenceObsValue*>*>;

// The observations that a record of this label and layer number concerns.
TMemberRange MatchingMembers(const std::vector<TLabelGroup>& groups, std::string_view label, std::int32_t layer_number) {
  for (const TLabelGroup& group : groups) {
    if (group.label != label) continue;
    const auto* first = group.members.data();
    const auto* last = first + group.members.size();
    // Without a layer tie the record concerns the whole group, whatever its layer number is.
    if (!group.by_layer) return {first, last};
    // Only the first cell's layer is compared with the record's.
    const std::int64_t layer = std::llabs(static_cast<std::int64_t>(layer_number));
    // The binary search relies on ScanFile having sorted the members by layer. With first-cell
    // layers 1, 2, 2, 5 and a record of layer -2, the absolute value 2 gives the two members in
    // the middle; layer 3 gives an empty range.
    const auto lower = std::lower_bound(first, last, layer, [](const auto& m, std::int64_t l) { return m.first < l; });
    const auto upper = std::upper_bound(lower, last, layer, [](std::int64_t l, const auto& m) { return l < m.first; });
    return {lower, upper};
  }
  // An empty range: ScanFile then checks no cells and skips the values of the record.
  return {nullptr, nullptr};
}

// A label read from a damaged file may hold any byte; a message shows it printable.
std::string ShownLabel(std::string_view label) {
  std::string shown(label);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
  }
  return shown;
}

// A cell outside the record fails with `fault_line` set to the cell's line.
void CheckCellsInside(const TSubsidenceObsValue& observation, const TAquavexArrayHeader& header,
                      const std::string& file_name, std::int32_t& fault_line) {
  for (const TCellID& cell : observation.Cells) {
    if (cell.Row >= 1 && cell.Row <= header.RowCount && cell.Column >= 1 && cell.Column <= header.ColumnCount) continue;
    fault_line = cell.Line;
    throw ESubsidenceError(common::Format(strcelloutsidearray, observation.ObsName, cell.Layer, cell.Row, cell.Column,
                                          common::CountOf(header.RowCount, "row", "rows"),
                                          common::CountOf(header.ColumnCount, "column", "columns"), header.RecordNumber,
                                          ShownLabel(header.Label()), file_name));
  }
}

// The time a record at time t counts as for the observation: a record within the time
// tolerance of the observation time counts as at that time, so that a run whose clock
// summed to 10959.999999999998 serves an observation at 10960.
double CountedTime(const TSubsidenceObsValue& observation, double t) {
  return std::fabs(t - observation.ObsTime) <= kTimeTolerance ? observation.ObsTime : t;
}

// Whether the record at time t gives values to the observation.
bool WantsRecord(const TSubsidenceObsValue& observation, double t) {
  // The conditions must stay in step with those of UseRecord, or a needed record would be skipped.
  // For an observation at 100 and records at 50, 90, 120 and 150, the first three are wanted; 150
  // is not, since 120 has already filled the later side.
  const double time = CountedTime(observation, t);
  return observation.ObsTime >= time || (time >= observation.ObsTime && observation.LaterTime == MissingValue);
}

// The missing value as a single-precision file holds it: -1e31 has no exact float, so it
// widens to a slightly different double that would otherwise be averaged like a number.
const double kSingleMissingValue = static_cast<double>(static_cast<float>(MissingValue));

// Expects out to have one element per cell already, as PrepareObservations arranges. Cell rows and
// columns count from 1 and the array from 0, hence the subtraction.
void TakeValues(const std::vector<TCellID>& cells, const TAquavexDoubleArray& values, std::vector<double>& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double value = values.At(cells[i].Row - 1, cells[i].Column - 1);
    out[i] = value == kSingleMissingValue ? MissingValue : value;
  }
}

// Tests both sides for itself, so a record read for the sake of one observation leaves another
// that has no use for it unchanged. The choice follows file order, which brackets the observation
// time closely when record times rise through the file.
void UseRecord(TSubsidenceObsValue& observation, double record_time, int record_number,
               const TAquavexDoubleArray& values) {
  const double t = CountedTime(observation, record_time);
  if (observation.ObsTime >= t) {
    // A later record at or before the observation time replaces an earlier one.
    observation.EarlierTime = t;
    observation.EarlierRecord = record_number;
    TakeValues(observation.Cells, values, observation.EarlierValues);
  }
  // Not an else branch: a record that counts as at the observation time fills both sides, which
  // CellValue recognises by equal times. Without that, an observation at the time of the last
  // record would lack a later side.
  if (t >= observation.ObsTime && observation.LaterTime == MissingValue) {
    observation.LaterTime = t;
    observation.LaterRecord = record_number;
    TakeValues(observation.Cells, values, observation.LaterValues);
  }
}

double CellValue(const TSubsidenceObsValue& observation, std::size_t i) {
  const double t1 = observation.EarlierTime;
  const double t2 = observation.LaterTime;
  const double y1 = observation.EarlierValues[i];
  const double y2 = observation.LaterValues[i];
  // Equal times mean a record at the observation time; returning here also avoids dividing by zero
  // below.
  if (t1 == t2) return y1;
  if (y1 == MissingValue || y2 == MissingValue) return MissingValue;
  // Linear interpolation: 2.0 at time 90 and 5.0 at time 120 give 3 * (10 / 30) + 2 = 3.0 for an
  // observation at 100.
  return (y2 - y1) * ((observation.ObsTime - t1) / (t2 - t1)) + y1;
}

// The record of cell i that holds no number where the cell's value came from, with the
// value; record 0 when both are numbers.
std::pair<int, double> NonNumberSource(const TSubsidenceObsValue& observation, std::size_t i) {
  if (!std::isfinite(observation.EarlierValues[i])) return {observation.EarlierRecord, observation.EarlierValues[i]};
  // With equal times CellValue used the earlier value alone, so the later record cannot be the
  // source.
  if (observation.EarlierTime != observation.LaterTime && !std::isfinite(observation.LaterValues[i])) {
    return {observation.LaterRecord, observation.LaterValues[i]};
  }
  return {0, 0.0};
}

}  // namespace

const std::vector<std::string>& SubsidenceObsTypes() {
  static const std::vector<std::string> kTypes = {
      "SUBSIDENCE",     "LAYER COMPACTION", "NDSYS COMPACTION", "DSYS COMPACTION",
      "Z DISPLACEMENT", "ND CRITICAL HEAD", "D CRITICAL HEAD"};
  return kTypes;
}

TSubsidenceObsExtractor::TSubsidenceObsExtractor() { FillLayerLabels(); }

void TSubsidenceObsExtractor::FillLayerLabels() {
  // Records with these labels are matched by layer number as well as by label, and NoRecordReason
  // then names the layer in its messages.
  LayerLabels = {"LAYER COMPACTION", "Z DISPLACEMENT", "NDSYS COMPACTION", "DSYS COMPACTION"};
}

bool TSubsidenceObsExtractor::IsLayerLabel(const std::string& label) const {
  return std::any_of(LayerLabels.begin(), LayerLabels.end(),
                     [&](const std::string& name) { return common::SameText(name, label); });
}

void TSubsidenceObsExtractor::ReadSimulatedValues() {
  PrepareObservations();
  ScanFile();
  SetSimulatedValues();
}

void TSubsidenceObsExtractor::PrepareObservations() {
  SubsidenceObservations.clear();
  SubsidenceObservations.reserve(Observations.size());
  for (TCustomWeightedObsValue* base : Observations) {
    auto* observation = dynamic_cast<TSubsidenceObsValue*>(base);
    QUILLET_CHECK(observation != nullptr, checks::kSubsidenceRecordClass, "");
    SubsidenceObservations.push_back(observation);
  }
  for (TSubsidenceObsValue* observation : SubsidenceObservations) {
    observation->EarlierTime = MissingValue;
    observation->LaterTime = MissingValue;
    FaultLine = observation->Line;
    QUILLET_CHECK(!observation->Cells.empty(), checks::kSubsidenceWithoutCells,
                  common::Format(strnocells, observation->ObsName));
    FaultLine = 0;
    observation->EarlierValues.assign(observation->Cells.size(), MissingValue);
    observation->LaterValues.assign(observation->Cells.size(), MissingValue);
  }
}

void TSubsidenceObsExtractor::ScanFile() {
  TBinaryFileStream stream(ModelOutputFileName);
  if (stream.Size() < 1) throw ESubsidenceError(common::Format(strsubsidencefileempty, ModelOutputFileName));
  const TArrayFileLayout layout = CheckArrayPrecision(stream);
  std::vector<TLabelGroup> groups = GroupByLabel(SubsidenceObservations);
  for (TLabelGroup& group : groups) {
    group.by_layer = IsLayerLabel(group.label);
    if (!group.by_layer) continue;
    std::stable_sort(group.members.begin(), group.members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  TAquavexArrayHeader header;
  TAquavexDoubleArray values;
  TBinaryTimes binary_times(ModelOutputFileName, layout.Precision);
  while (stream.Position() < stream.Size()) {
    ReadArrayRecordHeader(stream, layout, header);
    const double t = header.TotalTime;
    const auto [first, last] = MatchingMembers(groups, common::Trim(header.Label()), header.LayerNumber);
    // Compared with no time, a record whose time is no number would give its values to no
    // observation, or to every one with a mean that is no number either.
    if (first != last && !std::isfinite(t)) {
      throw ESubsidenceError(common::Format(strrecordtimenotanumber, header.RecordNumber, ModelOutputFileName,
                                            ShownLabel(header.Label()), reasons::NonNumberText(t)));
    }
    // The records of one time follow each other, and the times never go back: a time that
    // does is of a file read with the wrong precision, or of no model output at all.
    if (std::string fault = binary_times.Take(header.RecordNumber, t); !fault.empty()) throw ESubsidenceError(fault);
    bool wanted = false;
    for (auto member = first; member != last; ++member) {
      CheckCellsInside(*member->second, header, ModelOutputFileName, FaultLine);
      wanted = wanted || WantsRecord(*member->second, t);
    }
    // A record that gives no observation a value is passed over unread.
    if (!wanted && skip_unwanted_) {
      SkipArrayRecordValues(stream, layout, header);
      ++records_skipped_;
      continue;
    }
    if (!wanted) {
      ReadArrayRecordValues(stream, layout, header, values);
      continue;
    }
    ReadArrayRecordValues(stream, layout, header, values);
    for (auto member = first; member != last; ++member) UseRecord(*member->second, t, header.RecordNumber, values);
  }
}

void TSubsidenceObsExtractor::SetSimulatedValues() {
  std::vector<double> weights;
  std::vector<double> cell_values;
  for (TSubsidenceObsValue* observation : SubsidenceObservations) {
    if (observation->EarlierTime == MissingValue || observation->LaterTime == MissingValue) {
      SetMissing(*observation, NoRecordReason(*observation));
      continue;
    }
    if (CellValue(*observation, 0) == MissingValue) {
      const TCellID& cell = observation->Cells.front();
      const double time = observation->EarlierValues[0] == MissingValue ? observation->EarlierTime : observation->LaterTime;
      SetMissing(*observation, common::Format(reasons::strfirstcellmissing, cell.Layer, cell.Row, cell.Column,
                                              reasons::ShortestText(time), ModelOutputFileName));
      continue;
    }
    weights.clear();
    cell_values.clear();
    std::string error;
    for (std::size_t i = 0; i < observation->Cells.size() && error.empty(); ++i) {
      const double value = CellValue(*observation, i);
      if (value == MissingValue) continue;
      if (!std::isfinite(value)) {
        error = NonNumberReason(*observation, i);
        continue;
      }
      weights.push_back(observation->Cells[i].Fraction);
      cell_values.push_back(value);
    }
    if (!error.empty()) {
      RejectValue(*observation, error);
      continue;
    }
    const TWeightedMean mean = WeightedMean(weights, cell_values);
    switch (mean.outcome) {
      case TWeightedMean::TOutcome::kValue:
        observation->SimulatedValue = mean.value;
        break;
      case TWeightedMean::TOutcome::kZeroWeights:
        FaultLine = observation->Line;
        throw ESubsidenceError(common::Format(strzeroweights, observation->ObsName));
      case TWeightedMean::TOutcome::kWeightsOverflow:
        RejectValue(*observation, common::Format(reasons::strweightsumoverflows, "cells", ModelOutputFileName));
        break;
      case TWeightedMean::TOutcome::kOverflow:
        RejectValue(*observation, common::Format(reasons::strmeanoverflows, "cells", ModelOutputFileName));
        break;
    }
  }
}

std::string TSubsidenceObsExtractor::NonNumberReason(const TSubsidenceObsValue& observation, std::size_t i) const {
  const TCellID& cell = observation.Cells[i];
  const auto [record, value] = NonNumberSource(observation, i);
  if (record != 0) {
    const double time = record == observation.EarlierRecord ? observation.EarlierTime : observation.LaterTime;
    return common::Format(reasons::strrecordholdsnonnumber, record, ModelOutputFileName, observation.ObsType,
                          reasons::ShortestText(time), reasons::NonNumberText(value), cell.Layer, cell.Row,
                          cell.Column);
  }
  return common::Format(reasons::strinterpolationoverflows,
                        common::Format(reasons::strcelloffile, cell.Layer, cell.Row, cell.Column, ModelOutputFileName),
                        observation.EarlierValues[i], reasons::ShortestText(observation.EarlierTime),
                        observation.LaterValues[i], reasons::ShortestText(observation.LaterTime));
}

std::string TSubsidenceObsExtractor::NoRecordReason(const TSubsidenceObsValue& observation) const {
  const bool by_layer = IsLayerLabel(observation.ObsType);
  const int layer = observation.Cells.front().Layer;
  if (observation.EarlierTime == MissingValue && observation.LaterTime == MissingValue) {
    if (by_layer) return common::Format(reasons::strnorecordoflayer, layer, observation.ObsType, ModelOutputFileName);
    return common::Format(reasons::strnorecordoflabel, ModelOutputFileName, observation.ObsType);
  }
  std::string records = "\"" + observation.ObsType + "\"";
  if (by_layer) records += " of layer " + std::to_string(layer);
  const bool before = observation.EarlierTime == MissingValue;
  return common::FormatEither(before, reasons::strbeforefirstrecord, reasons::strafterlastrecord,
                              reasons::ShortestText(observation.ObsTime), records, ModelOutputFileName,
                              reasons::ShortestText(before ? observation.LaterTime : observation.EarlierTime));
}

}  // namespace quillet
