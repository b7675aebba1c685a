#include "quillet/readers/SubsidenceObsExtractor.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "common/Format.h"
#include "common/Text.h"
#include "quillet/CheckFailure.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"

namespace quillet {
namespace {

constexpr std::string_view kModule = "subsidenceobsextractor";

constexpr std::string_view strnocells = "No cells specified for the subsidence observation %s.";
constexpr std::string_view strsubsidencefileempty = "The subsidence file \"%s\" is empty";
constexpr std::string_view strcelloutsidearray =
    "The cell (layer %1:d, row %2:d, column %3:d) of the subsidence observation \"%0:s\" lies "
    "outside the %4:d rows and %5:d columns of record %6:d (label \"%7:s\") of \"%8:s\".";
constexpr std::string_view strzeroweights =
    "The weights of the cells with values of the subsidence observation \"%s\" add up to zero.";

// The observations that the records of one label concern, in instruction-file order; for a
// label tied to layers they are ordered by the layer of their first cell, ties kept in order.
struct TLabelGroup {
  std::string label;
  bool by_layer = false;
  std::vector<std::pair<std::int64_t, TSubsidenceObsValue*>> members;
};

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
    if (!group.by_layer) return {first, last};
    // Only the first cell's layer is compared with the record's.
    const std::int64_t layer = std::llabs(static_cast<std::int64_t>(layer_number));
    const auto lower = std::lower_bound(first, last, layer, [](const auto& m, std::int64_t l) { return m.first < l; });
    const auto upper = std::upper_bound(lower, last, layer, [](std::int64_t l, const auto& m) { return l < m.first; });
    return {lower, upper};
  }
  return {nullptr, nullptr};
}

void CheckCellsInside(const TSubsidenceObsValue& observation, const TAquavexArrayHeader& header,
                      const std::string& file_name) {
  for (const TCellID& cell : observation.Cells) {
    if (cell.Row >= 1 && cell.Row <= header.RowCount && cell.Column >= 1 && cell.Column <= header.ColumnCount) continue;
    std::string label(header.Label());
    for (char& c : label) {
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) >= 127) c = '?';
    }
    throw ESubsidenceError(common::Format(
        strcelloutsidearray, {observation.ObsName, cell.Layer, cell.Row, cell.Column, header.RowCount,
                              header.ColumnCount, header.RecordNumber, label, file_name}));
  }
}

// Whether the record at time t gives values to the observation.
bool WantsRecord(const TSubsidenceObsValue& observation, double t) {
  return observation.ObsTime >= t || (t >= observation.ObsTime && observation.LaterTime == MissingValue);
}

// The missing value as a single-precision file holds it: -1e31 has no exact float, so it
// widens to a slightly different double that would otherwise be averaged like a number.
const double kSingleMissingValue = static_cast<double>(static_cast<float>(MissingValue));

void TakeValues(const std::vector<TCellID>& cells, const TAquavexDoubleArray& values, std::vector<double>& out) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const double value = values.At(cells[i].Row - 1, cells[i].Column - 1);
    out[i] = value == kSingleMissingValue ? MissingValue : value;
  }
}

void UseRecord(TSubsidenceObsValue& observation, double t, const TAquavexDoubleArray& values) {
  if (observation.ObsTime >= t) {
    // A later record at or before the observation time replaces an earlier one.
    observation.EarlierTime = t;
    TakeValues(observation.Cells, values, observation.EarlierValues);
  }
  if (t >= observation.ObsTime && observation.LaterTime == MissingValue) {
    observation.LaterTime = t;
    TakeValues(observation.Cells, values, observation.LaterValues);
  }
}

double CellValue(const TSubsidenceObsValue& observation, std::size_t i) {
  const double t1 = observation.EarlierTime;
  const double t2 = observation.LaterTime;
  const double y1 = observation.EarlierValues[i];
  const double y2 = observation.LaterValues[i];
  if (t1 == t2) return y1;
  if (y1 == MissingValue || y2 == MissingValue) return MissingValue;
  return (y2 - y1) * ((observation.ObsTime - t1) / (t2 - t1)) + y1;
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
    QUILLET_CHECK(observation != nullptr, kModule, "");
    SubsidenceObservations.push_back(observation);
  }
  for (TSubsidenceObsValue* observation : SubsidenceObservations) {
    observation->EarlierTime = MissingValue;
    observation->LaterTime = MissingValue;
    QUILLET_CHECK(!observation->Cells.empty(), kModule, common::Format(strnocells, {observation->ObsName}));
    observation->EarlierValues.assign(observation->Cells.size(), MissingValue);
    observation->LaterValues.assign(observation->Cells.size(), MissingValue);
  }
}

void TSubsidenceObsExtractor::ScanFile() {
  TBinaryFileStream stream(ModelOutputFileName);
  if (stream.Size() < 1) throw ESubsidenceError(common::Format(strsubsidencefileempty, {ModelOutputFileName}));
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
  while (stream.Position() < stream.Size()) {
    ReadArrayRecordHeader(stream, layout, header);
    const double t = header.TotalTime;
    const auto [first, last] = MatchingMembers(groups, common::Trim(header.Label()), header.LayerNumber);
    bool wanted = false;
    for (auto member = first; member != last; ++member) {
      CheckCellsInside(*member->second, header, ModelOutputFileName);
      wanted = wanted || WantsRecord(*member->second, t);
    }
    // A record that gives no observation a value is passed over unread.
    if (!wanted) {
      SkipArrayRecordValues(stream, layout, header);
      continue;
    }
    ReadArrayRecordValues(stream, layout, header, values);
    for (auto member = first; member != last; ++member) UseRecord(*member->second, t, values);
  }
}

void TSubsidenceObsExtractor::SetSimulatedValues() const {
  for (TSubsidenceObsValue* observation : SubsidenceObservations) {
    if (observation->EarlierTime == MissingValue || observation->LaterTime == MissingValue) {
      observation->SimulatedValue = MissingValue;
      continue;
    }
    if (CellValue(*observation, 0) == MissingValue) {
      observation->SimulatedValue = MissingValue;
      continue;
    }
    double weight_sum = 0.0;
    double product_sum = 0.0;
    for (std::size_t i = 0; i < observation->Cells.size(); ++i) {
      const double value = CellValue(*observation, i);
      if (value == MissingValue) continue;
      weight_sum += observation->Cells[i].Fraction;
      product_sum += observation->Cells[i].Fraction * value;
    }
    if (weight_sum == 0.0) throw ESubsidenceError(common::Format(strzeroweights, {observation->ObsName}));
    observation->SimulatedValue = product_sum / weight_sum;
  }
}

}  // namespace quillet
