#pragma once

#include <string>
#include <vector>

#include "quillet/ObExtractorTypes.h"
#include "quillet/RealListUnit.h"

namespace quillet {

/// The column names of a lake gage file, in their defined order.
const std::vector<std::string>& LakeGageColumns();
/// The column names of a stream gage file, in their defined order.
const std::vector<std::string>& StreamGageColumns();

/// An observation of one column of a gage file.
class TGageObsValue : public TCustomWeightedObsValue {
 public:
  std::string ObsType;  ///< column name, upper-cased
};

/// One row of a gage file: the time and the other columns in file order.
struct TGageOutRecord {
  double time = 0.0;
  std::vector<double> values;
};

/// Reader of lake and stream gage files.
class TCustomGageObsExtractor : public TCustomObsExtractor {
 public:
  void ReadSimulatedValues() override;
  /// Index of a named column in a row's values; negative when unknown or absent.
  int ColumnIndex(const std::string& name) const;
  /// The row's value at `index`, or MissingValue for a negative index.
  static double ValueAt(const TGageOutRecord& row, int index);

 protected:
  virtual void AddDerivedColumns() {}

  std::vector<std::string> ColumnNames;
  TRealList RowTimes;
  std::vector<int> ColumnIndices;
  std::vector<TGageOutRecord> GageRows;
};

/// Reader of lake gage files.
class TLakeGageObsExtractor : public TCustomGageObsExtractor {
 public:
  TLakeGageObsExtractor();
};

/// Reader of stream gage files; adds the derived GW_FLOW column.
class TSfrGageObsExtractor : public TCustomGageObsExtractor {
 public:
  TSfrGageObsExtractor();

 protected:
  void AddDerivedColumns() override;
};

}  // namespace quillet
