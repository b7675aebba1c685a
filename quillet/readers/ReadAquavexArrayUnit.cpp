/*
 * Reads binary result files made of array records, each a header followed by a block of reals, and
 * widens the reals to double. A caller opens a stream, lets CheckArrayPrecision find the real
 * width and framing from the first header, then for each record reads the header and either reads
 * or skips the values. The stream position is the shared state: the value functions start where
 * the header function stopped and rely on the counts it checked. Framed records also have their
 * length markers compared with the sizes that the header implies. Bad input ends in an exception
 * that names the file.
 */
#include "quillet/readers/ReadAquavexArrayUnit.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/Text.h"

namespace quillet {
namespace {

constexpr std::string_view strprecisionreaderror =
    "Unable to read file \"%s\". Check that the file is an unstructured, non-formatted file. In "
    "AQUAVEX, this is determined in FILEOPTS";
constexpr std::string_view strprematureend =
    "The AQUAVEX results file \"%s\" terminated prematurely. You may have run out of disk space or "
    "AQUAVEX may have stopped prematurely for some other reason.";
constexpr std::string_view strbadarraycounts =
    "Record %0:d of \"%1:s\" (label \"%2:s\", time %3:g) has %4:s and %5:s; an "
    "array needs at least one of each.";
constexpr std::string_view strarraypastend =
    "Record %0:d of \"%1:s\" (label \"%2:s\", time %3:g) has %4:s and %5:s, more "
    "values than the %6:s left in the file after its header hold.";
constexpr std::string_view strunabletoread = "Unable to read file \"%s\": %s";
constexpr std::string_view strframedprematureend =
    "The AQUAVEX results file \"%0:s\" terminated prematurely inside record %1:d. You may have "
    "run out of disk space or AQUAVEX may have stopped prematurely for some other reason.";
constexpr std::string_view strheaderstartmarker =
    "Record %0:d of \"%1:s\" starts with the record-length marker %2:d; a header takes %3:d "
    "bytes.";
constexpr std::string_view strheaderendmarker =
    "The header of record %0:d of \"%1:s\" ends with the record-length marker %2:d; a header "
    "takes %3:d bytes.";
constexpr std::string_view strvaluesmarker =
    "Record %0:d of \"%1:s\" (label \"%2:s\", time %3:g) has %4:s and %5:s, %6:g "
    "bytes of values, but the record-length marker before its values is %7:d.";
constexpr std::string_view strvaluesendmarker =
    "Record %0:d of \"%1:s\" (label \"%2:s\", time %3:g) has the record-length marker %4:d "
    "after its values; the one before them is %5:g.";

// 262144 bytes. A request for at least this many bytes that finds the buffer empty bypasses it in
// TBinaryFileStream::Read.
constexpr std::size_t kBufferSize = std::size_t{1} << 18;
constexpr std::size_t kLabelSize = 16;
constexpr std::size_t kMarkerSize = 4;

// Every text is exactly 16 bytes: the blanks are part of the label.
constexpr std::string_view kKnownLabels[] = {
    "            HEAD", "        DRAWDOWN", "      SUBSIDENCE", "      COMPACTION",
    "   CRITICAL HEAD", "     HEAD IN HGU", "NDSYS COMPACTION", "  Z DISPLACEMENT",
    " D CRITICAL HEAD", "LAYER COMPACTION", " DSYS COMPACTION", "ND CRITICAL HEAD",
    "SYSTM COMPACTION", "PRECONSOL STRESS", "HEAD            ", "CHANGE IN PCSTRS",
    "EFFECTIVE STRESS", "CHANGE IN EFF-ST", "      VOID RATIO", "       THICKNESS",
    "CENTER ELEVATION", "GEOSTATIC STRESS", "CHANGE IN G-STRS", "CONCENTRATION   ",
    "   EL LAYER CMPT", " INEL LAYER CMPT", "   NDSYS EL CMPT", "    DSYS EL CMPT",
    " NDSYS INEL CMPT", "  DSYS INEL CMPT"};

// A label typed with a blank too few or too many would still compile, but IsKnownArrayLabel
// compares 16 bytes and could never match it, so the lengths are checked at compile time.
constexpr bool AllLabelsHaveSixteenBytes() {
  for (std::string_view label : kKnownLabels) {
    if (label.size() != kLabelSize) return false;
  }
  return true;
}
static_assert(AllLabelsHaveSixteenBytes());
// Adding or removing a label must be confirmed here, which catches an entry lost by accident.
static_assert(std::size(kKnownLabels) == 30);

// Bytes that one real takes in the file, not in memory, where values are held as doubles.
std::size_t RealSize(TArrayPrecision precision) { return precision == TArrayPrecision::kSingle ? 4 : 8; }

// The lowest byte comes first: 2C 00 00 00 gives 44. Each byte is widened to unsigned before its
// shift, because a byte of 128 or more shifted by 24 would not fit a signed int.
std::uint32_t DecodeUInt32(const unsigned char* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
         (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

// The error number is passed in, so callers pick up errno right after the failing call, before
// building the message can change it.
[[noreturn]] void ThrowReadError(const std::string& file_name, int error_number) {
  throw common::EFileError(common::Format(strunabletoread, file_name, common::SystemErrorText(error_number)));
}

// A label read from a damaged file may hold any byte; the message shows it printable.
std::string ShownLabel(std::string_view label) {
  std::string shown(label);
  for (char& c : shown) {
    // Plain char may be signed, and a byte of 128 or more would then be negative; as unsigned the
    // range test works on 0 to 255.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code >= 127) c = '?';
  }
  return shown;
}

std::string Columns(const TAquavexArrayHeader& header) {
  return common::CountOf(header.ColumnCount, "column", "columns");
}

std::string Rows(const TAquavexArrayHeader& header) { return common::CountOf(header.RowCount, "row", "rows"); }

// A record whose counts do not fit: the text takes the record, file, label, time, columns and
// rows, then `more`.
template <typename... More>
[[noreturn]] void ThrowCountsError(
    const TBinaryFileStream& stream, const TAquavexArrayHeader& header,
    common::TFormatText<int, std::string, std::string, double, std::string, std::string, std::type_identity_t<More>...>
        text,
    const More&... more) {
  throw EAquavexRecordError(common::Format(text, header.RecordNumber, stream.FileName(), ShownLabel(header.Label()),
                                           header.TotalTime, Columns(header), Rows(header), more...));
}

void CheckArrayCounts(const TBinaryFileStream& stream, const TAquavexArrayHeader& header) {
  // Zero and negative counts must stop here, because later code casts the counts to unsigned
  // types, where a negative one would become huge. The message uses RecordNumber and the label, so
  // the header must be decoded and numbered first.
  if (header.ColumnCount < 1 || header.RowCount < 1) ThrowCountsError(stream, header, strbadarraycounts);
}

}  // namespace

// The values go through a buffer on the stack, so reading a record allocates nothing.
void ReadRealValues(TBinaryFileStream& stream, TArrayPrecision precision, double* out, std::size_t count) {
  const std::size_t width = RealSize(precision);
  // Doubles on a little-endian host can be read straight into the caller's array. Singles need
  // widening and other hosts need the bytes reordered, so both take the chunked path below.
  if (precision == TArrayPrecision::kDouble && std::endian::native == std::endian::little) {
    // The file's bytes are already the host's doubles.
    if (stream.Read(out, count * width) != count * width)
      throw EEndOfAquavexFileError(common::Format(strprematureend, stream.FileName()));
    return;
  }
  constexpr std::size_t kChunkBytes = 16384;
  unsigned char chunk[kChunkBytes];
  // 4096 singles or 2048 doubles. The chunk size is a multiple of both widths, so no real is split
  // between two chunks.
  const std::size_t per_chunk = kChunkBytes / width;
  while (count > 0) {
    // The last chunk may be shorter: 5000 singles are read as 4096 and then 904.
    const std::size_t n = std::min(count, per_chunk);
    // When the file ends early, the chunks decoded before this one are already in the output, so
    // its contents are incomplete after the exception.
    if (stream.Read(chunk, n * width) != n * width)
      throw EEndOfAquavexFileError(common::Format(strprematureend, stream.FileName()));
    if (precision == TArrayPrecision::kSingle) {
      for (std::size_t i = 0; i < n; ++i) out[i] = DecodeSingle(chunk + i * 4);
    } else {
      for (std::size_t i = 0; i < n; ++i) out[i] = DecodeDouble(chunk + i * 8);
    }
    out += n;
    count -= n;
  }
}

namespace {

// Two 4-byte integers and two reals come before the label, which puts it at byte 16 in a
// single-precision header and at byte 24 in a double-precision one.
std::size_t LabelOffset(TArrayPrecision precision) { return 8 + 2 * RealSize(precision); }

// Reads the first bytes of the file as the start of a header of the given width and tells
// whether its label is known; a file too short for it reads no known label.
bool StartReadsKnownLabel(TBinaryFileStream& stream, TArrayPrecision precision) {
  const std::size_t label_offset = LabelOffset(precision);
  // Sized for the wider header, 40 bytes; the single-precision probe fills 32 of them.
  char start[8 + 2 * 8 + kLabelSize];
  // Each probe starts from the beginning itself, so the probes can run in any order.
  stream.Seek(0);
  const std::size_t wanted = label_offset + kLabelSize;
  // A short file is an answer here and not an error, since the other width may still fit.
  if (stream.Read(start, wanted) != wanted) return false;
  return IsKnownArrayLabel(start + label_offset);
}

// Whether the file starts with a framed header of the given width: a marker of the header's
// size, the header with a known label, and the same marker again.
bool StartsFramedHeader(TBinaryFileStream& stream, TArrayPrecision precision) {
  const std::size_t header_size = ArrayHeaderSize(precision);
  // Sized for the double-precision case, 4 + 52 + 4 = 60 bytes; the single-precision one uses 52.
  unsigned char start[kMarkerSize + 52 + kMarkerSize];
  stream.Seek(0);
  const std::size_t wanted = header_size + 2 * kMarkerSize;
  if (stream.Read(start, wanted) != wanted) return false;
  const auto marker = static_cast<std::uint32_t>(header_size);
  char label[kLabelSize];
  std::memcpy(label, start + kMarkerSize + LabelOffset(precision), kLabelSize);
  // For single precision both markers must be 44, at bytes 0 and 48, and the label is taken from
  // byte 20.
  return DecodeUInt32(start) == marker && DecodeUInt32(start + kMarkerSize + header_size) == marker &&
         IsKnownArrayLabel(label);
}

[[noreturn]] void ThrowFramedPrematureEnd(const TBinaryFileStream& stream, int record_number) {
  throw EEndOfAquavexFileError(common::Format(strframedprematureend, stream.FileName(), record_number));
}

// The counts of a damaged header can ask for more bytes than 64 bits hold; as a double the
// product is exact up to 2^53, far beyond any 32-bit marker it is compared with.
double ValueBytes(TArrayPrecision precision, const TAquavexArrayHeader& header) {
  // Both counts are converted before multiplying, so the product cannot overflow an integer. An
  // array of 3 rows and 4 columns of singles gives 48.
  return static_cast<double>(header.RowCount) * static_cast<double>(header.ColumnCount) *
         static_cast<double>(RealSize(precision));
}

[[noreturn]] void ThrowValuesMarkerError(const TBinaryFileStream& stream, const TArrayFileLayout& layout,
                                         const TAquavexArrayHeader& header, std::int32_t marker) {
  throw EAquavexRecordError(common::Format(strvaluesmarker, header.RecordNumber, stream.FileName(),
                                           ShownLabel(header.Label()), header.TotalTime, Columns(header), Rows(header),
                                           ValueBytes(layout.Precision, header), marker));
}

// Reads the marker that closes the values of a framed record.
void CheckValuesEndMarker(TBinaryFileStream& stream, const TArrayFileLayout& layout, const TAquavexArrayHeader& header) {
  unsigned char bytes[kMarkerSize];
  // The header check made sure the marker lies inside the file.
  if (stream.Read(bytes, kMarkerSize) != kMarkerSize) ThrowFramedPrematureEnd(stream, header.RecordNumber);
  // The marker is read as signed, so one of 2^31 or more turns negative and cannot equal the
  // positive size computed from the checked counts.
  const std::int32_t marker = DecodeInt32(bytes);
  const double value_bytes = ValueBytes(layout.Precision, header);
  if (static_cast<double>(marker) == value_bytes) return;
  throw EAquavexRecordError(common::Format(strvaluesendmarker, header.RecordNumber, stream.FileName(),
                                           ShownLabel(header.Label()), header.TotalTime, marker, value_bytes));
}

}  // namespace

TBinaryFileStream::TBinaryFileStream(const std::string& file_name)
    : file_name_(file_name), buffer_(kBufferSize) {
  file_ = common::OpenForSharedReading(file_name);
  // The stream has its own buffer; a second one in the C library would only copy.
  std::setvbuf(file_, nullptr, _IONBF, 0);
  // The size is measured once, on opening. Remaining() and the checks built on it do not see bytes
  // added to the file later.
  if (common::SeekFile(file_, 0, SEEK_END) != 0) ThrowReadError(file_name_, errno);
  size_ = common::TellFile(file_);
  // The file must stand at 0 again, because the empty buffer's end offset starts at 0 and
  // Position() is derived from it.
  if (size_ < 0 || common::SeekFile(file_, 0, SEEK_SET) != 0) ThrowReadError(file_name_, errno);
}

TBinaryFileStream::~TBinaryFileStream() {
  if (file_) std::fclose(file_);
}

// Replaces the whole buffer, so it may be called only when the buffered bytes are used up. It
// keeps buffer_end_offset_ equal to the file offset just past the buffer, and returns false at the
// end of the file.
bool TBinaryFileStream::Fill() {
  begin_ = 0;
  end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  // Reading nothing means either the end of the file or a failure, and ferror tells them apart.
  if (end_ == 0 && std::ferror(file_)) ThrowReadError(file_name_, errno);
  buffer_end_offset_ += static_cast<std::int64_t>(end_);
  return end_ > 0;
}

// Hands out buffered bytes first, then reads a large remainder directly or refills the buffer for
// a small one. With 100 bytes buffered, a request for 300000 copies 100 and reads 299900 directly;
// a request for 1000 copies 100, refills and copies 900.
std::size_t TBinaryFileStream::Read(void* destination, std::size_t count) {
  auto* out = static_cast<unsigned char*>(destination);
  std::size_t done = 0;
  while (done < count) {
    const std::size_t available = end_ - begin_;
    if (available > 0) {
      const std::size_t n = std::min(available, count - done);
      std::memcpy(out + done, buffer_.data() + begin_, n);
      begin_ += n;
      done += n;
      continue;
    }
    const std::size_t wanted = count - done;
    if (wanted >= buffer_.size()) {
      // Large blocks go straight from the file to their place; the buffer then holds nothing
      // that a later seek could find.
      begin_ = end_ = 0;
      const std::size_t got = std::fread(out + done, 1, wanted, file_);
      if (got < wanted && std::ferror(file_)) ThrowReadError(file_name_, errno);
      // The offset advances although the buffer is empty, so Position() stays right after a direct
      // read.
      buffer_end_offset_ += static_cast<std::int64_t>(got);
      done += got;
      // A short read without an error is the end of the file; the caller learns of it from the
      // returned count.
      if (got < wanted) break;
      continue;
    }
    if (!Fill()) break;
  }
  return done;
}

void TBinaryFileStream::Seek(std::int64_t position) {
  // The buffer holds the file's bytes from here up to buffer_end_offset_, including those already
  // handed out, so moving back within it needs no file access.
  const std::int64_t buffer_start = buffer_end_offset_ - static_cast<std::int64_t>(end_);
  // The end itself counts as inside: begin_ then equals end_, and the next Read refills from that
  // offset.
  if (position >= buffer_start && position <= buffer_end_offset_) {
    begin_ = static_cast<std::size_t>(position - buffer_start);
    return;
  }
  // Seeking past the end of a file need not fail, so callers have to keep the position within the
  // file themselves.
  if (common::SeekFile(file_, position, SEEK_SET) != 0) ThrowReadError(file_name_, errno);
  begin_ = end_ = 0;
  buffer_end_offset_ = position;
}

// The counts must not be negative. They are widened before multiplying, since 50000 by 50000 is
// already more than an int holds. Values kept from an earlier record are not cleared and must be
// overwritten.
void TAquavexDoubleArray::SetSize(int row_count, int column_count) {
  row_count_ = row_count;
  column_count_ = column_count;
  values_.resize(static_cast<std::size_t>(row_count) * static_cast<std::size_t>(column_count));
}

std::string_view TAquavexArrayHeader::Label() const {
  const std::string_view bytes(RawLabel, kLabelSize);
  // Without a NUL, find returns npos and all 16 bytes are taken. The blanks stay, and the view
  // points into this header, so it changes when the next record is read into it.
  return bytes.substr(0, bytes.find('\0'));
}

std::string ShownArrayLabel(std::string_view label) { return ShownLabel(label); }

// The match is exact and case-sensitive on trimmed text: "VOID RATIO" is found, while the padded
// form stored in the file is not.
bool CarriesInterbedSystem(std::string_view label) {
  static constexpr std::string_view kSystemLabels[] = {
      "NDSYS COMPACTION", "DSYS COMPACTION", "ND CRITICAL HEAD", "D CRITICAL HEAD", "NDSYS EL CMPT",
      "DSYS EL CMPT",     "NDSYS INEL CMPT", "DSYS INEL CMPT",   "SYSTM COMPACTION", "VOID RATIO",
      "THICKNESS"};
  return std::find(std::begin(kSystemLabels), std::end(kSystemLabels), label) != std::end(kSystemLabels);
}

// The fixed 36 bytes are five 4-byte integers and the 16-byte label; two reals add 8 or 16.
std::size_t ArrayHeaderSize(TArrayPrecision precision) { return 36 + 2 * RealSize(precision); }

// Needs 16 readable bytes but no terminating NUL. Padding counts, which is why HEAD is listed both
// right-aligned and left-aligned.
bool IsKnownArrayLabel(const char* label) {
  const std::string_view text(label, kLabelSize);
  return std::find(std::begin(kKnownLabels), std::end(kKnownLabels), text) != std::end(kKnownLabels);
}

TArrayFileLayout CheckArrayPrecision(TBinaryFileStream& stream) {
  const bool single = StartReadsKnownLabel(stream, TArrayPrecision::kSingle);
  const bool as_double = StartReadsKnownLabel(stream, TArrayPrecision::kDouble);
  TArrayFileLayout layout;
  // One match settles the width. Two matches or none say nothing about it, so the framed forms are
  // tried next.
  if (single != as_double) {
    layout.Precision = single ? TArrayPrecision::kSingle : TArrayPrecision::kDouble;
  } else if (StartsFramedHeader(stream, TArrayPrecision::kSingle)) {
    // Precision keeps its default, single.
    layout.Framed = true;
  } else if (StartsFramedHeader(stream, TArrayPrecision::kDouble)) {
    layout = {TArrayPrecision::kDouble, true};
  } else {
    // The stream is rewound before the throw too, so it stands at the start on failure as well.
    stream.Seek(0);
    throw EPrecisionReadError(common::Format(strprecisionreaderror, stream.FileName()));
  }
  // The probes consumed the first header, which has to be read again as an ordinary record.
  stream.Seek(0);
  return layout;
}

namespace {

// Needs 44 or 52 bytes at p. In single precision the fields lie at 0 and 4 (step, period), 8 and
// 12 (times), 16 (label), 32 (columns), 36 (rows) and 40 (layer). RecordNumber is not stored in
// the file and is left to the callers.
void DecodeArrayHeader(const unsigned char* p, TArrayPrecision precision, TAquavexArrayHeader& header) {
  header.StepNumber = DecodeInt32(p);
  header.PeriodNumber = DecodeInt32(p + 4);
  p += 8;
  if (precision == TArrayPrecision::kSingle) {
    header.PeriodTime = DecodeSingle(p);
    header.TotalTime = DecodeSingle(p + 4);
    p += 8;
  } else {
    header.PeriodTime = DecodeDouble(p);
    header.TotalTime = DecodeDouble(p + 8);
    p += 16;
  }
  std::memcpy(header.RawLabel, p, kLabelSize);
  p += kLabelSize;
  header.ColumnCount = DecodeInt32(p);
  header.RowCount = DecodeInt32(p + 4);
  header.LayerNumber = DecodeInt32(p + 8);
}

// A framed record: [h][header of h bytes][h][n][n bytes of values][n]. Reads up to the
// marker before the values; the values and the marker after them must lie inside the file.
void ReadFramedHeader(TBinaryFileStream& stream, const TArrayFileLayout& layout, TAquavexArrayHeader& header) {
  const std::size_t header_size = ArrayHeaderSize(layout.Precision);
  // Room for a double-precision header with three markers, 64 bytes; a single-precision one takes
  // 56.
  unsigned char bytes[kMarkerSize + 52 + 2 * kMarkerSize];
  const std::size_t wanted = header_size + 3 * kMarkerSize;
  const std::size_t got = stream.Read(bytes, wanted);
  // The record is counted before any check, so the messages below name this record even when it is
  // cut short.
  stream.CountRecord();
  header.RecordNumber = stream.RecordsRead();
  const auto expected = static_cast<std::int64_t>(header_size);
  // A wrong marker is reported as such, even in a file that ends right after it.
  using TMarkerText = common::TFormatText<int, std::string, std::int64_t, std::size_t>;
  auto check_marker = [&](std::size_t offset, const TMarkerText& text) {
    // A marker that was not read completely is left to the length check after both marker checks.
    if (got < offset + kMarkerSize) return;
    const std::int64_t marker = DecodeInt32(bytes + offset);
    if (marker == expected) return;
    throw EAquavexRecordError(common::Format(text, header.RecordNumber, stream.FileName(), marker, header_size));
  };
  check_marker(0, strheaderstartmarker);
  check_marker(kMarkerSize + header_size, strheaderendmarker);
  if (got != wanted) ThrowFramedPrematureEnd(stream, header.RecordNumber);
  DecodeArrayHeader(bytes + kMarkerSize, layout.Precision, header);
  // This has to come before the size comparison: counts of -3 and -4 would multiply to a plausible
  // positive size.
  CheckArrayCounts(stream, header);
  // The third marker follows the header and its two markers, at byte 52 for single precision.
  const std::int32_t marker = DecodeInt32(bytes + 2 * kMarkerSize + header_size);
  if (static_cast<double>(marker) != ValueBytes(layout.Precision, header)) {
    ThrowValuesMarkerError(stream, layout, header, marker);
  }
  // The marker matched, so the values take fewer than 2^31 bytes.
  if (stream.Remaining() < static_cast<std::int64_t>(marker) + static_cast<std::int64_t>(kMarkerSize)) {
    ThrowFramedPrematureEnd(stream, header.RecordNumber);
  }
}

}  // namespace

void ReadArrayRecordHeader(TBinaryFileStream& stream, const TArrayFileLayout& layout, TAquavexArrayHeader& header) {
  if (layout.Framed) {
    ReadFramedHeader(stream, layout, header);
    return;
  }
  const std::size_t header_size = ArrayHeaderSize(layout.Precision);
  unsigned char bytes[52];
  // Unlike in the framed case, a header cut short is not counted as a record.
  if (stream.Read(bytes, header_size) != header_size)
    throw EEndOfAquavexFileError(common::Format(strprematureend, stream.FileName()));
  stream.CountRecord();
  header.RecordNumber = stream.RecordsRead();
  DecodeArrayHeader(bytes, layout.Precision, header);
  CheckArrayCounts(stream, header);
  // Both counts are between 1 and 2^31 - 1 by now, so the product stays below 2^62.
  const auto cells = static_cast<std::uint64_t>(header.ColumnCount) * static_cast<std::uint64_t>(header.RowCount);
  const auto bytes_left = static_cast<std::uint64_t>(stream.Remaining());
  // Dividing the bytes left avoids multiplying the cells by the width. With 50 bytes left, 6
  // doubles fit and 7 are refused. Checking here also keeps a damaged header from causing a huge
  // allocation in SetSize.
  if (cells > bytes_left / RealSize(layout.Precision)) {
    ThrowCountsError(stream, header, strarraypastend, common::CountOf(stream.Remaining(), "byte", "bytes"));
  }
}

void ReadArrayRecordValues(TBinaryFileStream& stream, const TArrayFileLayout& layout,
                           const TAquavexArrayHeader& header, TAquavexDoubleArray& values) {
  // Must come before Data() is taken, because resizing may move the storage.
  values.SetSize(header.RowCount, header.ColumnCount);
  const std::size_t count = static_cast<std::size_t>(header.RowCount) * static_cast<std::size_t>(header.ColumnCount);
  ReadRealValues(stream, layout.Precision, values.Data(), count);
  // Besides checking the size, this consumes the marker, so the stream ends at the next record's
  // start.
  if (layout.Framed) CheckValuesEndMarker(stream, layout, header);
}

void SkipArrayRecordValues(TBinaryFileStream& stream, const TArrayFileLayout& layout,
                           const TAquavexArrayHeader& header) {
  // The header check made sure the values lie inside the file.
  const std::int64_t bytes = static_cast<std::int64_t>(header.RowCount) * header.ColumnCount *
                             static_cast<std::int64_t>(RealSize(layout.Precision));
  stream.Seek(stream.Position() + bytes);
  // A skipped record is still checked at its end, so a framing error is found whether or not the
  // values were wanted.
  if (layout.Framed) CheckValuesEndMarker(stream, layout, header);
}

void ReadSinglePrecisionArrayRecord(TBinaryFileStream& stream, TAquavexArrayHeader& header,
                                    TAquavexDoubleArray& values, bool framed) {
  // The width and framing are taken from the caller and not detected, so they must match the file.
  const TArrayFileLayout layout{TArrayPrecision::kSingle, framed};
  ReadArrayRecordHeader(stream, layout, header);
  ReadArrayRecordValues(stream, layout, header, values);
}

void ReadDoublePrecisionArrayRecord(TBinaryFileStream& stream, TAquavexArrayHeader& header,
                                    TAquavexDoubleArray& values, bool framed) {
  const TArrayFileLayout layout{TArrayPrecision::kDouble, framed};
  ReadArrayRecordHeader(stream, layout, header);
  ReadArrayRecordValues(stream, layout, header, values);
}

// Bytes FF FF FF FF give -1, so negative numbers in a header survive decoding.
std::int32_t DecodeInt32(const unsigned char* bytes) { return static_cast<std::int32_t>(DecodeUInt32(bytes)); }

double DecodeSingle(const unsigned char* bytes) {
  const std::uint32_t bits = DecodeUInt32(bytes);
  float value = 0.0f;
  // Copying the bits reinterprets them without breaking the aliasing rules: 00 00 80 3F becomes
  // 1.0. Widening is exact, but a single nearest to 0.1 stays that single and does not equal the
  // double 0.1.
  std::memcpy(&value, &bits, sizeof value);
  return static_cast<double>(value);
}

double DecodeDouble(const unsigned char* bytes) {
  // The first four bytes are the low half. The high half is widened before its shift, since
  // shifting a 32-bit value by 32 is undefined.
  const std::uint64_t bits = static_cast<std::uint64_t>(DecodeUInt32(bytes)) |
                             (static_cast<std::uint64_t>(DecodeUInt32(bytes + 4)) << 32);
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace quillet
