#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "quillet/ObExtractorTypes.h"
#include "quillet/QuilletErrors.h"

namespace quillet {

/// Observation types of a SUB block, in their defined order.
const std::vector<std::string>& SubsidenceObsTypes();

/// An error of a subsidence output file or observation; the message is the complete text.
class ESubsidenceError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// One cell of a subsidence observation, 1-based, with its weight.
struct TCellID {
  int Layer = 0;
  int Row = 0;
  int Column = 0;
  double Fraction = 0.0;
  /// The CELL line of the instruction file, from 1; 0 when none.
  std::int32_t Line = 0;
};

/// An observation of a subsidence quantity: the weighted mean over its cells.
class TSubsidenceObsValue : public TCustomWeightedObsValue {
 public:
  /// Appends a cell.
  void AddCell(const TCellID& cell) { Cells.push_back(cell); }

  std::string ObsType;  ///< quantity, upper-cased
  std::vector<TCellID> Cells;
  /// Time of the last matching record at or before ObsTime; a record within the time tolerance
  /// of ObsTime counts as at ObsTime.
  double EarlierTime = 0.0;
  double LaterTime = 0.0;  ///< time of the first matching record at or after ObsTime, likewise
  std::vector<double> EarlierValues;
  std::vector<double> LaterValues;
  int EarlierRecord = 0;  ///< 1-based number of the record of EarlierTime in its file
  int LaterRecord = 0;    ///< 1-based number of the record of LaterTime in its file
};

/// Reader of SUB binary output.
class TSubsidenceObsExtractor : public TCustomObsExtractor {
 public:
  TSubsidenceObsExtractor();
  /// Reads the binary array file once and sets every observation's simulated value.
  void ReadSimulatedValues() override;
  /// Whether a record that gives no observation a value is passed over unread (on by
  /// default); off, every record is read, which must give the same values and messages.
  void SetSkipUnwanted(bool skip) { skip_unwanted_ = skip; }
  /// The records passed over unread so far.
  std::size_t RecordsSkipped() const { return records_skipped_; }

 protected:
  /// Fills LayerLabels: the quantities whose records belong to one layer each.
  virtual void FillLayerLabels();
  /// Whether records of this trimmed label are matched by the layer of the first cell.
  bool IsLayerLabel(const std::string& label) const;

  std::vector<std::string> LayerLabels;
  std::vector<TSubsidenceObsValue*> SubsidenceObservations;

 private:
  void PrepareObservations();
  void ScanFile();
  void SetSimulatedValues();
  // Why the observation has no record on one side of its time, or none at all.
  std::string NoRecordReason(const TSubsidenceObsValue& observation) const;
  // Why cell i of the observation has a value that is no number.
  std::string NonNumberReason(const TSubsidenceObsValue& observation, std::size_t i) const;

  bool skip_unwanted_ = true;
  std::size_t records_skipped_ = 0;
};

}  // namespace quillet
