/*
 * Checks the reading of binary array files, whose records are a header with a 16-byte label and a
 * grid of values, in single or double precision, with or without length markers around both parts.
 * The file tests build bytes from fixture records, in places damage or cut them, write them to a
 * scratch folder and mostly run them through ReadAll or SkipAll. Both let CheckArrayPrecision find
 * the layout from the first record, then take records until the stream position reaches the file
 * size. Results are compared as decoded headers and values or as exact error texts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "binary_fixture.h"
#include "common/FileErrors.h"
#include "common/Text.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"

namespace quillet {
namespace {

using fixture::ArrayFile;
using fixture::FramedArrayFile;
using fixture::Label;
using fixture::MessageOf;
using fixture::Record;
using fixture::TRecord;

std::string PrecisionMessage(const std::string& path) {
  return "Unable to read file \"" + path +
         "\". Check that the file is an unstructured, non-formatted file. In AQUAVEX, this is determined in FILEOPTS";
}

std::string PrematureMessage(const std::string& path) {
  return "The AQUAVEX results file \"" + path +
         "\" terminated prematurely. You may have run out of disk space or AQUAVEX may have stopped prematurely for "
         "some other reason.";
}

// Reads a whole file the way the subsidence readers do; returns the records' headers.
std::vector<TAquavexArrayHeader> ReadAll(const std::string& path, std::vector<TAquavexDoubleArray>* arrays = nullptr) {
  TBinaryFileStream stream(path);
  const TArrayFileLayout layout = CheckArrayPrecision(stream);
  std::vector<TAquavexArrayHeader> headers;
  TAquavexArrayHeader header;
  TAquavexDoubleArray values;
  // Comparing the position with the size means that a file cut inside a record still goes into the
  // reading call and ends in its error, while a file cut exactly between records ends quietly.
  while (stream.Position() < stream.Size()) {
    if (layout.Precision == TArrayPrecision::kSingle) {
      ReadSinglePrecisionArrayRecord(stream, header, values, layout.Framed);
    } else {
      ReadDoublePrecisionArrayRecord(stream, header, values, layout.Framed);
    }
    headers.push_back(header);
    if (arrays) arrays->push_back(values);
  }
  return headers;
}

class BinaryArrayFile : public fixture::ScratchFolder {};

// Every layout of an array file: (single precision, framed).
constexpr std::pair<bool, bool> kLayouts[] = {{true, false}, {false, false}, {true, true}, {false, true}};

std::string LayoutName(bool single, bool framed) {
  return std::string(single ? "single" : "double") + (framed ? ", framed" : "");
}

TEST(BinaryDecoding, LittleEndianWhateverTheHost) {
  // The first byte is the lowest, so 01 02 03 04 is 0x04030201, and FE FF FF FF is 0xFFFFFFFE,
  // which is -2 in two's complement.
  const unsigned char int_bytes[] = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(0x04030201, DecodeInt32(int_bytes));
  const unsigned char minus_two[] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(-2, DecodeInt32(minus_two));
  // Read from the last byte back this is 0x3FC00000: sign 0, exponent 127 for a factor of 1, and a
  // fraction of one half, thus 1.5. The double below is 0xBFF8000000000000, the same number with
  // the sign bit set. Both are exact in binary, so EXPECT_EQ is enough.
  const unsigned char single_bytes[] = {0x00, 0x00, 0xC0, 0x3F};
  EXPECT_EQ(1.5, DecodeSingle(single_bytes));
  const unsigned char double_bytes[] = {0, 0, 0, 0, 0, 0, 0xF8, 0xBF};
  EXPECT_EQ(-1.5, DecodeDouble(double_bytes));
}

TEST(BinaryDecoding, KnownLabelsAreExactBytes) {
  struct Case {
    std::string_view label;
    bool known;
  };
  // Matching takes in the padding and the case: HEAD is known with its blanks on either side,
  // SUBSIDENCE with all six in front, and moving a single blank behind it makes it unknown.
  const Case cases[] = {{"      SUBSIDENCE", true}, {"HEAD            ", true},  {"            HEAD", true},
                        {"CONCENTRATION   ", true}, {"SUBSIDENCE      ", false}, {"      subsidence", false},
                        {"     SUBSIDENCE ", false}, {"  DSYS INEL CMPT", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    EXPECT_EQ(c.known, IsKnownArrayLabel(c.label.data()));
  }
}

TEST(BinaryDecoding, LabelsThatCarryInterbedSystems) {
  for (const std::string_view label :
       {"NDSYS COMPACTION", "DSYS COMPACTION", "ND CRITICAL HEAD", "D CRITICAL HEAD", "NDSYS EL CMPT", "DSYS INEL CMPT",
        "SYSTM COMPACTION", "VOID RATIO", "THICKNESS"}) {
    EXPECT_TRUE(CarriesInterbedSystem(label)) << label;
  }
  // The last entry has its six leading blanks left on and is refused, although VOID RATIO without
  // them is accepted above, so a caller has to strip the padding of a label first.
  for (const std::string_view label : {"SUBSIDENCE", "LAYER COMPACTION", "Z DISPLACEMENT", "CRITICAL HEAD",
                                       "PRECONSOL STRESS", "CENTER ELEVATION", "EL LAYER CMPT", "      VOID RATIO"}) {
    EXPECT_FALSE(CarriesInterbedSystem(label)) << label;
  }
}

TEST_F(BinaryArrayFile, PrecisionFromTheFirstRecord) {
  struct Case {
    std::string name;
    std::string bytes;
    std::string expected;  // "single", "double" or the error message
  };
  const std::string single = ArrayFile({Record(1.0)}, true);
  const std::string as_double = ArrayFile({Record(1.0)}, false);
  const TRecord head = Record(0.0, "HEAD            ");
  const TRecord left_justified = Record(0.0, "SUBSIDENCE      ");
  fixture::TBytes marker;
  // This marker holds the length of the whole record, 60 bytes. It moves a single-precision label
  // to where a framed header has it, but that layout needs 44 in front of the header and again
  // after it, so no layout fits.
  marker.Int32(static_cast<std::int32_t>(single.size()));
  // Bytes 16-31 read "HEAD" and blanks, bytes 24-39 "        DRAWDOWN": a label in both widths.
  const std::string both = std::string(16, '\0') + "HEAD" + std::string(12, ' ') + "DRAWDOWN" + std::string(20, '\0');
  const std::string framed = FramedArrayFile({Record(1.0)}, true);
  std::string framed_bad_end = framed;
  // In a framed single-precision file the header takes bytes 4 to 47, so byte 48 is the lowest
  // byte of the marker after it; 45 there disagrees with the 44 in front.
  framed_bad_end[48] = 45;
  // A single-precision header between the markers of a double-precision one.
  fixture::TBytes double_marker;
  double_marker.Int32(52);
  // Both markers say 52 and agree with each other, but the label between them lies where a 44-byte
  // header has it, so equal markers alone must not decide the width.
  const std::string framed_other_width =
      double_marker.str() + framed.substr(4, 44) + double_marker.str() + framed.substr(52);
  // Stands for the message of no layout, which names the file.
  const std::string message = "<no layout>";
  const Case cases[] = {
      {"single", single, "single"},
      {"double", as_double, "double"},
      {"left-justified HEAD label", ArrayFile({head}, true), "single"},
      {"left-justified HEAD label, double", ArrayFile({head}, false), "double"},
      {"one marker before the whole record, single", marker.str() + single, message},
      {"one marker before the whole record, double", marker.str() + as_double, message},
      {"label with its blanks moved", ArrayFile({left_justified}, true), message},
      {"known in both widths", both, message},
      {"empty", "", message},
      {"shorter than a label", single.substr(0, 31), message},
      {"framed, single", framed, "framed single"},
      {"framed, double", FramedArrayFile({Record(1.0)}, false), "framed double"},
      {"framed, left-justified HEAD label", FramedArrayFile({head}, true), "framed single"},
      {"framed, the first header alone", framed.substr(0, 52), "framed single"},
      {"framed, cut before the marker after the header", framed.substr(0, 51), message},
      {"framed, the marker after the header differs", framed_bad_end, message},
      {"framed, markers of the other width", framed_other_width, message},
      {"framed, label with its blanks moved", FramedArrayFile({left_justified}, true), message},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("precision.bin", c.bytes);
    TBinaryFileStream stream(path);
    std::string actual;
    try {
      const TArrayFileLayout layout = CheckArrayPrecision(stream);
      actual = std::string(layout.Framed ? "framed " : "") +
               (layout.Precision == TArrayPrecision::kSingle ? "single" : "double");
      // Finding the layout must leave the stream at the start, since the first record is read next
      // through the same stream.
      EXPECT_EQ(0, stream.Position());
    } catch (const EPrecisionReadError& error) {
      actual = error.what();
    }
    EXPECT_EQ(c.expected == message ? PrecisionMessage(path) : c.expected, actual);
  }
}

TEST_F(BinaryArrayFile, RecordsReadBackInBothWidths) {
  const TRecord first = Record(0.1, Label("COMPACTION"), 3, 2, -4, {1.5, 2.5, 3.5, 4.5, 5.5, 0.1});
  const TRecord second = Record(2.0, "HEAD            ", 1, 1, 7, {-1e31});
  for (const auto& [single, framed] : kLayouts) {
    SCOPED_TRACE(LayoutName(single, framed));
    const std::string path = Write("records.bin", ArrayFile({first, second}, single, framed));
    std::vector<TAquavexDoubleArray> arrays;
    const std::vector<TAquavexArrayHeader> headers = ReadAll(path, &arrays);
    ASSERT_EQ(2u, headers.size());
    const TAquavexArrayHeader& h = headers[0];
    EXPECT_EQ(1, h.StepNumber);
    EXPECT_EQ(1, h.PeriodNumber);
    // Single-precision values are widened exactly, not rounded to a nearby decimal.
    EXPECT_EQ(single ? static_cast<double>(0.05f) : 0.05, h.PeriodTime);
    EXPECT_EQ(single ? static_cast<double>(0.1f) : 0.1, h.TotalTime);
    EXPECT_EQ("      COMPACTION", h.Label());
    EXPECT_EQ(3, h.ColumnCount);
    EXPECT_EQ(2, h.RowCount);
    EXPECT_EQ(-4, h.LayerNumber);
    // The header in the file has no field for the record number: its 44 or 52 bytes are used up by
    // two integers, two times, the label and three more integers. The number is counted while
    // reading, from 1.
    EXPECT_EQ(1, h.RecordNumber);
    EXPECT_EQ(2, headers[1].RecordNumber);
    // Values are stored row by row and At takes a row and a column from 0: with 3 columns, At(1,
    // 0) is the fourth value, 4.5, and At(1, 2) the sixth, 0.1.
    EXPECT_EQ(2.5, arrays[0].At(0, 1));
    EXPECT_EQ(4.5, arrays[0].At(1, 0));
    EXPECT_EQ(single ? static_cast<double>(0.1f) : 0.1, arrays[0].At(1, 2));
    EXPECT_EQ(single ? static_cast<double>(-1e31f) : -1e31, arrays[1].At(0, 0));
  }
}

TEST_F(BinaryArrayFile, LabelIsCutAtItsFirstNulByte) {
  const TRecord record = Record(1.0, "      SUBSIDENCE");
  std::string bytes = ArrayFile({record, record}, true);
  // Only the second record is altered, because the first label must stay whole for the layout to
  // be found. Half the file is one record, and the label follows 16 bytes of step, period and two
  // single-precision times.
  const std::size_t second_label = bytes.size() / 2 + 16;
  bytes[second_label + 3] = '\0';
  const std::vector<TAquavexArrayHeader> headers = ReadAll(Write("label_with_nul.bin", bytes));
  ASSERT_EQ(2u, headers.size());
  EXPECT_EQ("   ", headers[1].Label());
}

TEST_F(BinaryArrayFile, LargeAndSmallRecordsAcrossTheBuffer) {
  // A record larger than the stream's buffer is read straight into the array; the small ones
  // around it and the skipped ones go through the buffer.
  std::vector<TRecord> records;
  for (int i = 0; i < 5; ++i) {
    const int side = i % 2 == 0 ? 3 : 190;
    TRecord record = Record(static_cast<double>(i), Label("SUBSIDENCE"), side, side, i + 1);
    record.values.resize(static_cast<std::size_t>(side * side));
    // Each value tells its record and place: 100000 is more than the 36100 values of a large
    // record, so no number repeats across records, and all stay below 2^24, so single precision
    // holds them exactly.
    for (std::size_t v = 0; v < record.values.size(); ++v) record.values[v] = static_cast<double>(i * 100000 + static_cast<int>(v));
    records.push_back(record);
  }
  for (const auto& [single, framed] : kLayouts) {
    SCOPED_TRACE(LayoutName(single, framed));
    const std::string path = Write("mixed.bin", ArrayFile(records, single, framed));
    TBinaryFileStream stream(path);
    const TArrayFileLayout layout = CheckArrayPrecision(stream);
    EXPECT_EQ(framed, layout.Framed);
    TAquavexArrayHeader header;
    TAquavexDoubleArray values;
    for (int i = 0; i < 5; ++i) {
      ReadArrayRecordHeader(stream, layout, header);
      EXPECT_EQ(i + 1, header.LayerNumber);
      if (i == 1) {
        SkipArrayRecordValues(stream, layout, header);
        continue;
      }
      ReadArrayRecordValues(stream, layout, header, values);
      const int last = header.RowCount - 1;
      // For i = 3 the last element is 300000 + 189 * 190 + 189 = 336099.
      EXPECT_EQ(i * 100000 + last * header.ColumnCount + last, values.At(last, last));
      EXPECT_EQ(i * 100000, values.At(0, 0));
    }
    EXPECT_EQ(stream.Size(), stream.Position());
  }
}

TEST_F(BinaryArrayFile, StreamSeeksBackAndForthAroundLargeReads) {
  std::string bytes(700000, '\0');
  // The pattern repeats only after 251 bytes, a prime, so data taken from a place that is wrong by
  // a power of two, such as a common buffer size, differs from what is expected.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  const std::string path = Write("bytes.bin", bytes);
  TBinaryFileStream stream(path);
  EXPECT_EQ(700000, stream.Size());
  std::string block(600000, '\0');
  // Each step: where to seek (-1 for no seek) and how many bytes to read there.
  const std::pair<std::int64_t, std::size_t> steps[] = {
      {-1, 10}, {-1, 300000}, {299990, 20}, {5, 300000}, {-1, 100}, {0, 3},
      {0, 10}, {-1, 600000}, {400000, 50}, {699990, 300000}, {350000, 1}};
  // The steps share one stream and depend on their order: {299990, 20} goes back into what the
  // 300000-byte read before it just passed, and the last step reads again after a read that hit
  // the end of the file.
  for (const auto& [position, count] : steps) {
    if (position >= 0) stream.Seek(position);
    const std::int64_t start = stream.Position();
    SCOPED_TRACE(start);
    const std::size_t got = stream.Read(block.data(), count);
    const std::size_t expected_count = std::min<std::size_t>(count, bytes.size() - static_cast<std::size_t>(start));
    ASSERT_EQ(expected_count, got);
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(start), got), block.substr(0, got));
    EXPECT_EQ(start + static_cast<std::int64_t>(got), stream.Position());
  }
}

TEST_F(BinaryArrayFile, CountsThatCannotDescribeAnArray) {
  struct Case {
    int columns;
    int rows;
    std::string_view tail;
  };
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied. Two counts of 2147483647 make a byte count beyond a signed 64-bit integer in
  // either width, so a plain product cannot be compared with the bytes left.
  const Case cases[] = {
      {0, 2, "has 0 columns and 2 rows; an array needs at least one of each."},
      {3, -1, "has 3 columns and -1 rows; an array needs at least one of each."},
      {-2147483647 - 1, 1, "has -2147483648 columns and 1 row; an array needs at least one of each."},
      {2147483647, 2147483647,
       "has 2147483647 columns and 2147483647 rows, more values than the LEFT bytes left in the file "
       "after its header hold."},
      {3, 2, "has 3 columns and 2 rows, more values than the LEFT bytes left in the file after its header hold."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tail));
    for (bool single : {true, false}) {
      const TRecord good = Record(1.0);
      const TRecord bad = Record(2.5, Label("Z DISPLACEMENT"));
      std::string bytes = ArrayFile({good, bad}, single);
      // Rewrite the counts of the second record; its 4 values stay.
      const std::size_t header_size = single ? 44 : 52;
      // The counts are the first two of the three integers that end a header: in single precision
      // record 2 starts at byte 60 and its counts at 60 + 44 - 12 = 92.
      const std::size_t counts = bytes.size() / 2 + header_size - 12;
      fixture::TBytes patch;
      patch.Int32(c.columns);
      patch.Int32(c.rows);
      bytes.replace(counts, 8, patch.str());
      const std::string path = Write("counts.bin", bytes);
      std::string expected = "Record 2 of \"" + path + "\" (label \"  Z DISPLACEMENT\", time 2.5) " + std::string(c.tail);
      if (const std::size_t left = expected.find("LEFT"); left != std::string::npos) {
        expected.replace(left, 4, single ? "16" : "32");
      }
      EXPECT_EQ(expected, MessageOf([&] { ReadAll(path); }));
    }
  }
}

TEST_F(BinaryArrayFile, TruncatedAtEveryLength) {
  const std::vector<TRecord> records = {Record(1.0, Label("SUBSIDENCE"), 3, 2),
                                        Record(2.0, Label("SUBSIDENCE"), 1, 2)};
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "single" : "double");
    const std::string full = ArrayFile(records, single);
    const std::size_t header_size = single ? 44 : 52;
    const std::size_t width = single ? 4 : 8;
    // Below this length the label is incomplete and no layout can be found; from here to the end
    // of the header the layout is known but the record is cut, which gives the other message.
    const std::size_t label_end = single ? 32 : 40;
    const std::size_t first_end = header_size + 6 * width;
    for (std::size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path = Write("cut.bin", full.substr(0, length));
      std::string expected;
      if (length < label_end) {
        expected = PrecisionMessage(path);
      } else if (length == first_end) {
        // The cut falls between the two records, at 68 bytes in single precision, and what remains
        // is a complete file of one record, so no error is expected.
        expected = "";
      } else {
        const bool in_first = length < first_end;
        const std::size_t start = in_first ? 0 : first_end;
        if (length - start < header_size) {
          expected = PrematureMessage(path);
        } else {
          const std::string counts = in_first ? "has 3 columns and 2 rows" : "has 1 column and 2 rows";
          // At 50 bytes in single precision, for example, 50 - 44 leaves 6 bytes, fewer than the
          // 24 that six values need.
          expected = "Record " + std::string(in_first ? "1" : "2") + " of \"" + path + "\" (label \"      SUBSIDENCE\", time " +
                     (in_first ? "1" : "2") + ") " + counts + ", more values than the " +
                     common::CountOf(static_cast<std::int64_t>(length - start - header_size), "byte", "bytes") +
                     " left in the file after its header hold.";
        }
      }
      EXPECT_EQ(expected, MessageOf([&] { ReadAll(path); }));
    }
  }
}

TEST_F(BinaryArrayFile, RandomBytesGiveADefinedError) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    // Even seeds get the first 40 bytes of a record in front, which take in the whole label of
    // either width, so the layout is found. In single precision they also hold the column and row
    // counts; in double the garbage begins with the counts.
    std::string bytes = fixture::RandomBytes(seed * 7 % 300, seed);
    // Half of the files start like a real record, so the record checks see garbage too.
    if (seed % 2 == 0) bytes = ArrayFile({Record(1.0)}, seed % 4 == 0).substr(0, 40) + bytes;
    const std::string path = Write("random.bin", bytes);
    // Any other type of exception leaves the try block and fails the test, while reading to the
    // end without an error is allowed too.
    try {
      ReadAll(path);
    } catch (const EPrecisionReadError&) {
    } catch (const EEndOfAquavexFileError&) {
    } catch (const EAquavexRecordError&) {
    }
  }
}

// Reads the headers of a whole file and passes over every array, the way the subsidence
// readers pass over arrays no observation needs.
int SkipAll(const std::string& path) {
  TBinaryFileStream stream(path);
  const TArrayFileLayout layout = CheckArrayPrecision(stream);
  TAquavexArrayHeader header;
  int records = 0;
  while (stream.Position() < stream.Size()) {
    ReadArrayRecordHeader(stream, layout, header);
    SkipArrayRecordValues(stream, layout, header);
    ++records;
  }
  return records;
}

TEST_F(BinaryArrayFile, FramedMarkersThatDoNotFitTheirRecord) {
  // Each case rewrites 4 bytes of the second record.
  enum class Place { kBeforeHeader, kAfterHeader, kBeforeValues, kAfterValues, kRowCount };
  struct Case {
    const char* name;
    Place place;
    std::int32_t patch;
    std::string expected;  // HSIZE and NBYTES stand for the sizes of the width
  };
  const std::string start = "Record 2 of \"PATH\" (label \"  Z DISPLACEMENT\", time 2.5) ";
  // The texts also fix the order of the checks: a row count of 0 is reported as such, although its
  // 0 bytes of values would disagree with the marker as well.
  const Case cases[] = {
      {"marker before the header", Place::kBeforeHeader, 40,
       "Record 2 of \"PATH\" starts with the record-length marker 40; a header takes HSIZE bytes."},
      {"marker after the header", Place::kAfterHeader, 40,
       "The header of record 2 of \"PATH\" ends with the record-length marker 40; a header takes HSIZE bytes."},
      {"marker before the values", Place::kBeforeValues, 12,
       start + "has 2 columns and 2 rows, NBYTES bytes of values, but the record-length marker before its values is 12."},
      {"marker after the values", Place::kAfterValues, 12,
       start + "has the record-length marker 12 after its values; the one before them is NBYTES."},
      {"marker after the values, negative", Place::kAfterValues, -1,
       start + "has the record-length marker -1 after its values; the one before them is NBYTES."},
      {"more rows than the values hold", Place::kRowCount, 3,
       start + "has 2 columns and 3 rows, MORE bytes of values, but the record-length marker before its values is NBYTES."},
      {"counts of garbage", Place::kRowCount, 2147483647,
       start + "has 2 columns and 2147483647 rows, HUGE bytes of values, but the record-length marker before its values "
               "is NBYTES."},
      {"no rows", Place::kRowCount, 0, start + "has 2 columns and 0 rows; an array needs at least one of each."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool single : {true, false}) {
      SCOPED_TRACE(LayoutName(single, true));
      const std::size_t header_size = single ? 44 : 52;
      const std::size_t value_bytes = single ? 16 : 32;
      std::string bytes = FramedArrayFile({Record(1.0), Record(2.5, Label("Z DISPLACEMENT"))}, single);
      const std::size_t second = bytes.size() / 2;
      // A framed record: [H][header][H][N][values][N]; the row count is the second of the
      // last three integers of the header.
      const std::size_t offsets[] = {0, 4 + header_size, 8 + header_size, 12 + header_size + value_bytes,
                                     header_size - 4};
      // The entries follow the order of Place, whose value is the index. In single precision a
      // framed record is 76 bytes, so kAfterValues is 12 + 44 + 16 = 72, the start of its last
      // four bytes.
      const std::size_t offset = second + offsets[static_cast<std::size_t>(c.place)];
      fixture::TBytes patch;
      patch.Int32(c.patch);
      bytes.replace(offset, 4, patch.str());
      const std::string path = Write("framed.bin", bytes);
      std::string expected = c.expected;
      const std::pair<std::string_view, std::string> fills[] = {
          {"PATH", path},
          {"HSIZE", std::to_string(header_size)},
          {"NBYTES", std::to_string(value_bytes)},
          {"MORE", std::to_string(value_bytes / 2 * 3)},
          {"HUGE", single ? "17179869176" : "34359738352"}};
      // Each placeholder occurs at most once in a text, so one replacement is enough. HUGE is 2 *
      // 2147483647 values of 4 or 8 bytes, past 32 bits, so the reader has to form it in a wider
      // type.
      for (const auto& [key, text] : fills) {
        if (const std::size_t at = expected.find(key); at != std::string::npos) expected.replace(at, key.size(), text);
      }
      EXPECT_EQ(expected, MessageOf([&] { ReadAll(path); }));
      // Passing over the values checks the marker after them just the same.
      EXPECT_EQ(expected, MessageOf([&] { SkipAll(path); }));
    }
  }
}

TEST_F(BinaryArrayFile, FramedTruncatedAtEveryLength) {
  const std::vector<TRecord> records = {Record(1.0, Label("SUBSIDENCE"), 3, 2),
                                        Record(2.0, Label("SUBSIDENCE"), 1, 2)};
  for (bool single : {true, false}) {
    SCOPED_TRACE(LayoutName(single, true));
    const std::string full = FramedArrayFile(records, single);
    const std::size_t header_size = single ? 44 : 52;
    // The 16 bytes are the four markers of a record; in single precision the first record ends at
    // 44 + 24 + 16 = 84.
    const std::size_t first_end = header_size + 6 * (single ? 4 : 8) + 16;
    ASSERT_EQ(2, SkipAll(Write("full.bin", full)));
    for (std::size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path = Write("cut.bin", full.substr(0, length));
      std::string expected;
      if (length < header_size + 8) {
        // Too short to show the markers around the first header: no layout fits.
        expected = PrecisionMessage(path);
      } else if (length != first_end) {
        // With markers a short file is reported as cut, with the record's number, and not as
        // holding too few bytes for its counts: in single precision 60 bytes name record 1, 85
        // name record 2, and 84 give no error.
        expected = "The AQUAVEX results file \"" + path + "\" terminated prematurely inside record " +
                   (length < first_end ? "1" : "2") +
                   ". You may have run out of disk space or AQUAVEX may have stopped prematurely for some other "
                   "reason.";
      }
      EXPECT_EQ(expected, MessageOf([&] { ReadAll(path); }));
      EXPECT_EQ(expected, MessageOf([&] { SkipAll(path); }));
    }
  }
}

TEST_F(BinaryArrayFile, FramedStartWithRandomBytesGivesADefinedError) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    const bool single = seed % 4 < 2;
    // At least the first header and its two markers are kept below, so the layout is found and
    // EPrecisionReadError is not among the errors caught. In single precision the whole record is
    // 76 bytes and substr stops there, so from seed % 40 = 24 on the garbage follows a complete
    // record.
    std::string bytes = FramedArrayFile({Record(1.0)}, single);
    // Cut after the first header, inside the values or past them, then garbage.
    bytes = bytes.substr(0, (single ? 52 : 60) + seed % 40) + fixture::RandomBytes(seed * 7 % 300, seed);
    const std::string path = Write("random.bin", bytes);
    try {
      ReadAll(path);
    } catch (const EEndOfAquavexFileError&) {
    } catch (const EAquavexRecordError&) {
    }
  }
}

TEST_F(BinaryArrayFile, MissingFileIsAnOpenError) {
  const std::string path = (folder_ / "absent.bin").string();
  // The constructor opens the file, so making the stream is enough to fail; the end of the text is
  // the system's own wording for a missing file.
  const std::string message = MessageOf([&] { TBinaryFileStream stream(path); });
  EXPECT_EQ("Unable to open file \"" + path + "\": No such file or directory", message);
}

}  // namespace
}  // namespace quillet
