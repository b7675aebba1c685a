/*
 * Gives each SWI observation its simulated value: the weighted mean over its points at the nearest
 * time of the file, or a linear interpolation between that time and a neighbouring one.
 * ReadSimulatedValues first turns the points into column indexes, then lets TSwiObs stream the
 * file once while Follow keeps, per observation, the rows that may be needed. After the pass
 * CheckPoints must accept an observation before SimulatedValueOf computes it, because the
 * computation indexes the kept rows without testing them. Faults of the input go through
 * QUILLET_CHECK with FaultLine set beforehand; a value that cannot be computed comes back as an
 * error text and goes to RejectValue.
 */
#include "quillet/readers/SwiOutputReaderUnit.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "quillet/QuilletChecks.h"
#include "quillet/RealListUnit.h"
#include "quillet/readers/MissingValueReasons.h"
#include "quillet/readers/SwiObsReaderUnit.h"
#include "quillet/readers/WeightedMean.h"

namespace quillet {
namespace {

constexpr std::string_view strswinopoints = "The SWI observation \"%s\" has no observation points.";
constexpr std::string_view strswinotimes = "The SWI observation file \"%s\" holds no times.";
constexpr std::string_view strswizetarange =
    "The SWI observation \"%0:s\" asks for zeta surface %1:d, but NUMBER_OF_ZETA_SURFACES is %2:d.";
constexpr std::string_view strswipointnumber =
    "The SWI observation \"%0:s\" names observation point %1:d; points are numbered from 1.";
// The number before the colon picks the argument, counted from 0, so the call passes the arguments
// in that order and not in the order of the text.
constexpr std::string_view strswicolumnrange =
    "Point %1:d, zeta surface %2:d of the SWI observation \"%0:s\" is value %3:d of each time, "
    "but the SWI observation file \"%4:s\" holds %5:s per time.";
constexpr std::string_view strswicolumnname =
    "The column of point \"%1:s\", zeta surface %2:d of the SWI observation \"%0:s\" in \"%3:s\" "
    "is named \"%4:s\"; it must be the point's name followed by the surface number in three "
    "digits.";
constexpr std::string_view strswiweights =
    "The weights of the points of the SWI observation \"%0:s\" add up to %1:g; they must add up "
    "to more than zero.";

// An observation's place in the file, followed while the file streams past: the nearest
// time so far and the values of its points at that time and at the times on either side.
struct TPointTrack {
  TSwiObsValue* observation = nullptr;
  // 0-based value columns, parallel to the observation's Cells: the same index addresses a point's
  // cell, its column and its kept values.
  std::vector<std::int64_t> columns;
  // Decided at the first row. It stays false when a column lies outside the row, and then nothing
  // is kept; CheckPoints has to refuse such an observation.
  bool readable = false;
  // 0-based index of the nearest time so far, -1 until a row has been taken.
  int best = -1;
  double best_distance = 0.0;
  // Stays empty while the first time is the nearest, as no row precedes it.
  std::vector<double> before;
  std::vector<double> at;
  std::vector<double> after;
};

// Copies the points' values out of the row, which the reader reuses after the call. The columns
// must have passed AllInside.
void Take(const std::vector<std::int64_t>& columns, const std::vector<double>& values, std::vector<double>& out) {
  out.resize(columns.size());
  for (std::size_t i = 0; i < columns.size(); ++i) out[i] = values[static_cast<std::size_t>(columns[i])];
}

// A negative column arises from a point or surface number below 1, which is not refused until
// CheckPoints, after the file has been read.
bool AllInside(const std::vector<std::int64_t>& columns, std::size_t count) {
  for (std::int64_t column : columns) {
    if (column < 0 || column >= static_cast<std::int64_t>(count)) return false;
  }
  return true;
}

// Follows the rule of the closest time over an unsorted list: the first of equally near
// times wins.
void Follow(TPointTrack& track, int index, double time, const std::vector<double>& values,
            const std::vector<double>& previous) {
  // The number of values per time is the same throughout a file, so the test of the first row
  // holds for the later ones.
  if (index == 0) track.readable = AllInside(track.columns, values.size());
  if (!track.readable) return;
  const double distance = std::fabs(time - track.observation->ObsTime);
  // For times 8, 11 and 15 and an observation at 10, the distances are 2, 1 and 5: 11 replaces 8
  // as the nearest, the row of 8 becomes `before`, and the row of 15 becomes `after`.
  if (track.best < 0 || distance < track.best_distance) {
    track.best = index;
    track.best_distance = distance;
    Take(track.columns, values, track.at);
    // The first row comes with an empty `previous`, which must not be indexed.
    if (index > 0) Take(track.columns, previous, track.before);
  } else if (track.best == index - 1) {
    // Overwrites what an earlier nearest time left here. If the nearest time is the last, the old
    // content stays but is not read, since SimulatedValueOf limits its indexes to the times of the
    // file.
    Take(track.columns, values, track.after);
  }
}

// The model cuts a point's name to 12 characters before it adds the surface number, so a
// 12-character name part stands for every name that starts with it.
constexpr std::size_t kModelNameLength = 12;

// Whether a text file's column name is the point's name followed by the surface number.
bool ColumnNameFits(std::string_view column_name, std::string_view point_name, int zeta) {
  // Keeps the subtraction below from wrapping around, as sizes are unsigned.
  if (column_name.size() < 3) return false;
  const std::size_t name_length = column_name.size() - 3;
  const std::optional<std::int64_t> number = common::ParseInteger(column_name.substr(name_length));
  if (!number || *number != zeta) return false;
  const std::string_view name_part = column_name.substr(0, name_length);
  if (common::SameText(name_part, point_name)) return true;
  // A column "MONITORWELL_003" fits surface 3 of the point "MONITORWELL_NORTH", whose first 12
  // characters are "MONITORWELL_". A shorter name part has to match the whole point name.
  return name_part.size() == kModelNameLength && common::SameText(name_part, point_name.substr(0, kModelNameLength));
}

// A failure of the observation or of one of its points leaves `fault_line` at its line.
void CheckPoints(const TPointTrack& track, const TSwiObs& file, int surfaces, const std::string& file_name,
                 std::int32_t& fault_line) {
  const TSwiObsValue& observation = *track.observation;
  fault_line = observation.Line;
  QUILLET_CHECK(!observation.Cells.empty(), checks::kSwiNoPoints, common::Format(strswinopoints, observation.ObsName));
  // A file without times is no fault of one observation, so no line is blamed.
  fault_line = 0;
  QUILLET_CHECK(file.TimeCount() > 0, checks::kSwiNoTimes, common::Format(strswinotimes, file_name));
  fault_line = observation.Line;
  const int zeta = observation.ZetaSurfaceNumber;
  QUILLET_CHECK(zeta >= 1 && zeta <= surfaces, checks::kSwiZetaRange,
                common::Format(strswizetarange, observation.ObsName, zeta, surfaces));
  for (std::size_t i = 0; i < observation.Cells.size(); ++i) {
    const TSwiCell& cell = observation.Cells[i];
    fault_line = cell.Line;
    QUILLET_CHECK(cell.SwiObsNumber >= 1, checks::kSwiPointNumber,
                  common::Format(strswipointnumber, observation.ObsName, cell.SwiObsNumber));
    // Only the upper bound needs testing: with point and surface numbers of at least 1 the column
    // cannot be negative. The message counts values from 1, hence the + 1.
    QUILLET_CHECK(track.columns[i] < file.ValueCount(), checks::kSwiColumnRange,
                  common::Format(strswicolumnrange, observation.ObsName, cell.SwiObsNumber, zeta, track.columns[i] + 1,
                                 file_name, common::CountOf(file.ValueCount(), "value", "values")));
    // Binary files carry no column names to compare.
    if (file.FileFormat() != 0) continue;
    const std::string& name = file.ColumnName(static_cast<int>(track.columns[i]));
    QUILLET_CHECK(ColumnNameFits(name, cell.SwiObsName, zeta), checks::kSwiColumnName,
                  common::Format(strswicolumnname, observation.ObsName, cell.SwiObsName, zeta, file_name, name));
  }
}

// The index must be that of the nearest time or one next to it; no other rows are kept.
double ValueAt(const TPointTrack& track, int index, std::size_t point) {
  if (index == track.best) return track.at[point];
  if (index == track.best - 1) return track.before[point];
  return track.after[point];
}

// The weighted mean of the observation's points at time index `index`, or why there is none.
double PointsMean(const TPointTrack& track, const TSwiObs& file, int index, const std::vector<double>& weights,
                  std::vector<double>& values, const std::string& file_name, std::string& error) {
  const TSwiObsValue& observation = *track.observation;
  values.clear();
  for (std::size_t i = 0; i < observation.Cells.size(); ++i) values.push_back(ValueAt(track, index, i));
  const TWeightedMean mean = WeightedMean(weights, values);
  // Written as "greater than zero" so that a sum that is NaN fails as well.
  QUILLET_CHECK(mean.weight_sum > 0.0, checks::kSwiWeights,
                common::Format(strswiweights, observation.ObsName, mean.weight_sum));
  // Looks at the points whatever their weight, so a non-finite value at a point of weight zero
  // also rejects the observation. The first such point is the one named.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (std::isfinite(values[i])) continue;
    error = common::Format(reasons::strswiholdsnonnumber, index + 1, file_name, reasons::ShortestText(file.Time(index)),
                           reasons::NonNumberText(values[i]), track.columns[i] + 1, observation.Cells[i].SwiObsNumber,
                           observation.ZetaSurfaceNumber);
    return 0.0;
  }
  if (mean.outcome == TWeightedMean::TOutcome::kWeightsOverflow) {
    error = common::Format(reasons::strweightsumoverflows, "points", file_name);
  } else if (mean.outcome != TWeightedMean::TOutcome::kValue) {
    error = common::Format(reasons::strmeanoverflows, "points", file_name);
  }
  // Also returned when `error` has been set, so callers must test `error` before using it.
  return mean.value;
}

// The observation's value, or why it cannot be computed (in `error`).
double SimulatedValueOf(const TPointTrack& track, const TSwiObs& file, const std::string& file_name,
                        std::string& error) {
  const TSwiObsValue& observation = *track.observation;
  const double t = observation.ObsTime;
  const int k = file.IndexOfClosest(t);
  // The kept rows belong to track.best. If the search over the complete list chose another time,
  // ValueAt would return values of the wrong row.
  QUILLET_CHECK(k == track.best, checks::kSwiNearestTime, "");
  const double tk = file.Time(k);
  int lo = k;
  int hi = k;
  // A time within the time tolerance counts as the observation time.
  if (std::fabs(tk - t) > kTimeTolerance) {
    // The second time is the neighbour on the other side of the observation time, so that the two
    // enclose it.
    if (tk > t) {
      lo = k - 1;
    } else {
      hi = k + 1;
    }
  }
  // An observation outside the file's times is not extrapolated: before the first time, k is 0 and
  // lo returns from -1 to 0, so the first time's mean stands alone. The end of the list works
  // likewise.
  if (lo < 0) lo = 0;
  if (hi >= file.TimeCount()) hi = file.TimeCount() - 1;
  if (lo != hi) {
    // With times 0 and 100, an observation at 99.5 is 0.005 of the interval away from 100 and
    // takes that time's mean; one at 98 is 0.02 away and is interpolated.
    const double span = file.Time(hi) - file.Time(lo);
    // Within 1 % of the interval the nearest time stands alone; so does a time given twice,
    // which spans no interval to interpolate over.
    if (span == 0.0 || std::fabs(t - tk) / span < 0.01) lo = hi = k;
  }
  std::vector<double> weights;
  for (const TSwiCell& cell : observation.Cells) weights.push_back(cell.Fraction);
  std::vector<double> values;
  const double a = PointsMean(track, file, lo, weights, values, file_name, error);
  if (!error.empty() || lo == hi) return a;
  const double b = PointsMean(track, file, hi, weights, values, file_name, error);
  if (!error.empty()) return 0.0;
  // With means 20 at time 8 and 26 at time 11, time 10 gives 6 * (2 / 3) + 20 = 24. The difference
  // of two finite means can itself overflow, which the test below catches.
  const double value = (b - a) * ((t - file.Time(lo)) / (file.Time(hi) - file.Time(lo))) + a;
  if (!std::isfinite(value)) {
    error = common::Format(reasons::strinterpolationoverflows, common::Format(reasons::strpointsoffile, file_name), a,
                           reasons::ShortestText(file.Time(lo)), b, reasons::ShortestText(file.Time(hi)));
  }
  return value;
}

}  // namespace

void TSwiObsValue::SetObsType(std::string_view type) { obs_type_ = common::UpperCase(type); }

void TSwiObsExtractor::ReadSimulatedValues() {
  std::vector<TPointTrack> tracks(Observations.size());
  for (std::size_t i = 0; i < Observations.size(); ++i) {
    auto* observation = dynamic_cast<TSwiObsValue*>(Observations[i]);
    QUILLET_CHECK(observation != nullptr, checks::kSwiRecordClass, "");
    tracks[i].observation = observation;
    for (const TSwiCell& cell : observation->Cells) {
      // With 3 surfaces, point 2 and surface 1 give column (2 - 1) * 3 + 1 - 1 = 3, the fourth
      // value of a time. The product is formed in 64 bits so that a large point number cannot
      // overflow it.
      tracks[i].columns.push_back((std::int64_t{cell.SwiObsNumber} - 1) * NumberOfZetaSurfaces +
                                  observation->ZetaSurfaceNumber - 1);
    }
  }
  TSwiObs file;
  const auto on_row = [&](int index, const std::vector<double>& values, const std::vector<double>& previous) {
    // The reader adds a time to its list before it calls the handler, so the time can be looked up
    // here.
    const double time = file.Time(index);
    for (TPointTrack& track : tracks) Follow(track, index, time, values, previous);
  };
  QUILLET_CHECK(SwiFileFormat <= 2, checks::kSwiFileFormat, "");
  if (SwiFileFormat == 0) {
    file.ReadTextFile(ModelOutputFileName, on_row);
  } else {
    // TotalNumberOfObservations serves as the number of values per time, which a binary file does
    // not state; a text file gives it by its header.
    file.ReadBinaryFile(ModelOutputFileName, SwiFileFormat, TotalNumberOfObservations, on_row);
  }
  for (TPointTrack& track : tracks) {
    CheckPoints(track, file, NumberOfZetaSurfaces, ModelOutputFileName, FaultLine);
    // CheckPoints leaves the line of the last cell it looked at; a failure in the computation
    // belongs to the observation's own line.
    FaultLine = track.observation->Line;
    std::string error;
    const double value = SimulatedValueOf(track, file, ModelOutputFileName, error);
    FaultLine = 0;
    if (error.empty()) {
      track.observation->SimulatedValue = value;
    } else {
      RejectValue(*track.observation, std::move(error));
    }
  }
}

}  // namespace quillet
