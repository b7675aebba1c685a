#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/ObExtractorTypes.h"
#include "quillet/QuilletErrors.h"
#include "quillet/readers/TimeWindowInterpolation.h"

namespace quillet {

/// A gage or multi-node well file that cannot be read as such; the message names the file.
class EModelOutputFileError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// A token of a model output file that is not a number: ""<token>" is an invalid float".
class EInvalidFloatError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// Walks the tokens of one line: blanks and other characters of code 32 or less separate
/// tokens, and a double-quoted text (a doubled quote inside standing for one) is one token.
class TLineTokenScanner {
 public:
  explicit TLineTokenScanner(std::string_view line) : line_(line) {}
  /// The next token, valid until the next call; false when the line holds no more.
  bool Next(std::string_view& token);

 private:
  std::string_view line_;
  std::size_t pos_ = 0;
  std::string unquoted_;
};

/// The token of a line of a model output file as a real number; EInvalidFloatError naming the
/// line and the file (`file_kind` as "gage file") when it is not one.
double GageTokenToReal(std::string_view token, int line_number, std::string_view file_kind,
                       std::string_view file_name);

/// The column names of a gage file's header line: trimmed, one enclosing pair of double
/// (or else single) quotes removed, then split into tokens.
std::vector<std::string> GageHeaderTokens(std::string_view header_line);

/// Whether a line of a gage file is its column header: its first token, once the header's
/// quotes are removed, is DATA: (in any letter case).
bool IsGageDataHeader(std::string_view line);

/// The column names of a lake gage file: the standard sixteen, then the model's other spellings.
const std::vector<std::string>& LakeGageColumns();
/// The column names of a stream gage file: the standard eleven, then diversion and runoff columns.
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

/// Reader of lake and stream gage files. The file is read one row at a time; only the rows
/// around the observation times are kept, so memory does not grow with the file.
class TCustomGageObsExtractor : public TCustomObsExtractor {
 public:
  TCustomGageObsExtractor();
  ~TCustomGageObsExtractor() override;
  void ReadSimulatedValues() override;
  /// Index of a named column in a row's values; negative when unknown or absent.
  int ColumnIndex(const std::string& name) const;
  /// The row's value at `index`, or MissingValue for a negative index.
  static double ValueAt(const TGageOutRecord& row, int index);

 protected:
  /// Names the columns computed from the columns read, once ValueCount is known; none for a
  /// lake gage.
  virtual void AddDerivedColumns() {}
  /// Appends the computed columns to a row as read.
  virtual void AddDerivedValues(TGageOutRecord& /*row*/) const {}
  /// Reads the header (line 2, or line 3 after a second title line) and every data row, and
  /// gives every observation its value; an error leaves every observation as it was.
  void ReadGageFile();

  std::vector<std::string> ColumnNames;
  std::vector<int> ColumnIndices;
  int ValueCount = 0;         ///< values of every row as read, before derived columns
  int HeaderColumnCount = 0;  ///< columns the header names, the time column included

 private:
  void MapHeader(const std::vector<std::string>& header);
  void ReadDataRow(std::string_view line, int line_number);
  void StartRows();
  // Gives every observation its value, or MissingValue and why.
  void SetSimulatedValues();
  // The column of the observation's type as the reader names it.
  std::string ColumnName(const TGageObsValue& observation) const;
  std::string NoColumnReason(const TGageObsValue& observation) const;

  TGageOutRecord row_;  // the row being read, its storage kept from row to row
  std::vector<double> values_;  // of the observations, until the whole file has been read
  std::vector<TTimeWindowInterpolation::TSource> sources_;  // where their values came from
  std::unique_ptr<TTimeWindowInterpolation> window_;
};

/// Reader of lake gage files.
class TLakeGageObsExtractor : public TCustomGageObsExtractor {
 public:
  TLakeGageObsExtractor();
};

/// Reader of stream gage files; adds the derived GW_FLOW column (Conductance times HeadDiff).
class TSfrGageObsExtractor : public TCustomGageObsExtractor {
 public:
  TSfrGageObsExtractor();

 protected:
  void AddDerivedColumns() override;
  void AddDerivedValues(TGageOutRecord& row) const override;

 private:
  // The factors of GW_FLOW in a row's values; negative when the file lacks one.
  int conductance_ = -1;
  int head_difference_ = -1;
};

}  // namespace quillet
