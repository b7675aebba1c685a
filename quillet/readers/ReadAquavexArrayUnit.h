#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/QuilletErrors.h"

namespace quillet {

/// A binary array file whose first record reads as a known label in both widths or in neither.
class EPrecisionReadError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// A binary array file that ends inside the header of a record.
class EEndOfAquavexFileError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// A record header whose column or row count cannot describe an array of the file, or a
/// record-length marker that does not fit its record.
class EAquavexRecordError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// The width of the reals of a binary array file.
enum class TArrayPrecision { kSingle, kDouble };

/// How the records of a binary array file are stored.
struct TArrayFileLayout {
  TArrayPrecision Precision = TArrayPrecision::kSingle;
  /// Each header and each array is a record of its own between two 4-byte length markers, as
  /// a model built with sequential unformatted files writes them.
  bool Framed = false;
};

/// A binary file read front to back through its own buffer; it knows its size and can skip.
class TBinaryFileStream {
 public:
  /// Opens the file for reading, others may read it too; throws EFileError when it cannot.
  explicit TBinaryFileStream(const std::string& file_name);
  ~TBinaryFileStream();
  TBinaryFileStream(const TBinaryFileStream&) = delete;
  TBinaryFileStream& operator=(const TBinaryFileStream&) = delete;

  const std::string& FileName() const { return file_name_; }
  std::int64_t Size() const { return size_; }
  /// Offset of the next byte to read.
  std::int64_t Position() const { return buffer_end_offset_ - static_cast<std::int64_t>(end_ - begin_); }
  std::int64_t Remaining() const { return size_ - Position(); }
  /// Reads up to `count` bytes; fewer only at the end of the file.
  std::size_t Read(void* destination, std::size_t count);
  /// Moves to `position` (0 to Size()).
  void Seek(std::int64_t position);
  /// Number of array records whose header was read; names records in messages.
  int RecordsRead() const { return records_read_; }
  /// Counts one more record header read.
  void CountRecord() { ++records_read_; }

 private:
  bool Fill();

  std::string file_name_;
  std::FILE* file_ = nullptr;
  std::int64_t size_ = 0;
  std::vector<unsigned char> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  std::int64_t buffer_end_offset_ = 0;
  int records_read_ = 0;
};

/// The array of one record: RowCount rows of ColumnCount doubles, row after row.
class TAquavexDoubleArray {
 public:
  /// Sets the shape; the storage is kept when it is large enough.
  void SetSize(int row_count, int column_count);
  int RowCount() const { return row_count_; }
  int ColumnCount() const { return column_count_; }
  /// The value of 0-based row and column: [r - 1][c - 1] of the model's numbers.
  double At(int row, int column) const {
    return values_[static_cast<std::size_t>(row) * static_cast<std::size_t>(column_count_) +
                   static_cast<std::size_t>(column)];
  }
  double* Data() { return values_.data(); }
  const double* Data() const { return values_.data(); }

 private:
  std::vector<double> values_;
  int row_count_ = 0;
  int column_count_ = 0;
};

/// The header fields of one array record; times widened to double.
struct TAquavexArrayHeader {
  std::int32_t StepNumber = 0;
  std::int32_t PeriodNumber = 0;
  double PeriodTime = 0.0;
  double TotalTime = 0.0;
  char RawLabel[16] = {};  ///< the 16 bytes as stored
  std::int32_t ColumnCount = 0;
  std::int32_t RowCount = 0;
  std::int32_t LayerNumber = 0;
  int RecordNumber = 0;  ///< 1-based position of the record in its file

  /// The 16 bytes of the label cut at the first NUL byte.
  std::string_view Label() const;
};

/// A label as messages show it: every byte that is not printable ASCII (a damaged file may hold
/// any) becomes "?".
std::string ShownArrayLabel(std::string_view label);

/// Whether the records of a label (without its blanks) carry the number of an interbed system
/// in their layer field, where other records carry the layer: the compaction and critical-head
/// labels of the systems of SUB and SWT, and the void ratio and thickness of SWT.
bool CarriesInterbedSystem(std::string_view label);

/// Bytes of a record header: 44 in a single-precision file, 52 in a double-precision one.
std::size_t ArrayHeaderSize(TArrayPrecision precision);

/// Whether the 16 bytes equal one of the known record labels byte for byte.
bool IsKnownArrayLabel(const char* label);

/// The precision and framing of a binary array file from its first record; the stream must
/// stand at its start and stands there again on return. A plain file is taken when exactly
/// one width reads a known label, otherwise a framed one when its first header fits its
/// markers; EPrecisionReadError when neither.
TArrayFileLayout CheckArrayPrecision(TBinaryFileStream& stream);

/// Reads the header of the record at the stream position (with its markers and the marker
/// before the values in a framed file) and checks it against the bytes left:
/// EEndOfAquavexFileError for a cut record, EAquavexRecordError for counts below 1, values
/// past the end of the file or markers that do not fit.
void ReadArrayRecordHeader(TBinaryFileStream& stream, const TArrayFileLayout& layout, TAquavexArrayHeader& header);

/// Reads the values of the record whose header was just read, widened to double.
void ReadArrayRecordValues(TBinaryFileStream& stream, const TArrayFileLayout& layout,
                           const TAquavexArrayHeader& header, TAquavexDoubleArray& values);

/// Moves past the values of the record whose header was just read.
void SkipArrayRecordValues(TBinaryFileStream& stream, const TArrayFileLayout& layout,
                           const TAquavexArrayHeader& header);

/// Reads one record of a single-precision file and leaves the stream at the next record.
void ReadSinglePrecisionArrayRecord(TBinaryFileStream& stream, TAquavexArrayHeader& header,
                                    TAquavexDoubleArray& values, bool framed = false);

/// Reads one record of a double-precision file and leaves the stream at the next record.
void ReadDoublePrecisionArrayRecord(TBinaryFileStream& stream, TAquavexArrayHeader& header,
                                    TAquavexDoubleArray& values, bool framed = false);

/// Reads `count` reals of the precision into `out`, widened to double; EEndOfAquavexFileError
/// when the file ends first.
void ReadRealValues(TBinaryFileStream& stream, TArrayPrecision precision, double* out, std::size_t count);

/// Little-endian decoding, whatever the host.
std::int32_t DecodeInt32(const unsigned char* bytes);
/// Decodes a 4-byte IEEE real and widens it to double.
double DecodeSingle(const unsigned char* bytes);
/// Decodes an 8-byte IEEE real.
double DecodeDouble(const unsigned char* bytes);

}  // namespace quillet
