#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "binary_fixture.h"
#include "common/FileErrors.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"

namespace quillet {
namespace {

using fixture::ArrayFile;
using fixture::Label;
using fixture::MessageOf;
using fixture::Record;
using fixture::TRecord;

constexpr std::string_view kPrecisionMessage =
    "Unable to read file. Check that the file is an unstructured, non-formatted file. In AQUAVEX, "
    "this is determined in FILEOPTS";
constexpr std::string_view kPrematureMessage =
    "The AQUAVEX results file terminated prematurely. You may have run out of disk space or "
    "AQUAVEX may have stopped prematurely for some other reason.";

// Reads a whole file the way the subsidence readers do; returns the records' headers.
std::vector<TAquavexArrayHeader> ReadAll(const std::string& path, std::vector<TAquavexDoubleArray>* arrays = nullptr) {
  TBinaryFileStream stream(path);
  const TArrayFileLayout layout = CheckArrayPrecision(stream);
  std::vector<TAquavexArrayHeader> headers;
  TAquavexArrayHeader header;
  TAquavexDoubleArray values;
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

TEST(BinaryDecoding, LittleEndianWhateverTheHost) {
  const unsigned char int_bytes[] = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(0x04030201, DecodeInt32(int_bytes));
  const unsigned char minus_two[] = {0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(-2, DecodeInt32(minus_two));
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
  const Case cases[] = {{"      SUBSIDENCE", true}, {"HEAD            ", true},  {"            HEAD", true},
                        {"CONCENTRATION   ", true}, {"SUBSIDENCE      ", false}, {"      subsidence", false},
                        {"     SUBSIDENCE ", false}, {"  DSYS INEL CMPT", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label));
    EXPECT_EQ(c.known, IsKnownArrayLabel(c.label.data()));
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
  marker.Int32(static_cast<std::int32_t>(single.size()));
  // Bytes 16-31 read "HEAD" and blanks, bytes 24-39 "        DRAWDOWN": a label in both widths.
  const std::string both = std::string(16, '\0') + "HEAD" + std::string(12, ' ') + "DRAWDOWN" + std::string(20, '\0');
  const Case cases[] = {
      {"single", single, "single"},
      {"double", as_double, "double"},
      {"left-justified HEAD label", ArrayFile({head}, true), "single"},
      {"left-justified HEAD label, double", ArrayFile({head}, false), "double"},
      {"record-length markers, single", marker.str() + single, std::string(kPrecisionMessage)},
      {"record-length markers, double", marker.str() + as_double, std::string(kPrecisionMessage)},
      {"label with its blanks moved", ArrayFile({left_justified}, true), std::string(kPrecisionMessage)},
      {"known in both widths", both, std::string(kPrecisionMessage)},
      {"empty", "", std::string(kPrecisionMessage)},
      {"shorter than a label", single.substr(0, 31), std::string(kPrecisionMessage)},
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
      EXPECT_EQ(0, stream.Position());
    } catch (const EPrecisionReadError& error) {
      actual = error.what();
    }
    EXPECT_EQ(c.expected, actual);
  }
}

TEST_F(BinaryArrayFile, RecordsReadBackInBothWidths) {
  const TRecord first = Record(0.1, Label("COMPACTION"), 3, 2, -4, {1.5, 2.5, 3.5, 4.5, 5.5, 0.1});
  const TRecord second = Record(2.0, "HEAD            ", 1, 1, 7, {-1e31});
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "single" : "double");
    const std::string path = Write("records.bin", ArrayFile({first, second}, single));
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
    EXPECT_EQ(1, h.RecordNumber);
    EXPECT_EQ(2, headers[1].RecordNumber);
    EXPECT_EQ(2.5, arrays[0].At(0, 1));
    EXPECT_EQ(4.5, arrays[0].At(1, 0));
    EXPECT_EQ(single ? static_cast<double>(0.1f) : 0.1, arrays[0].At(1, 2));
    EXPECT_EQ(single ? static_cast<double>(-1e31f) : -1e31, arrays[1].At(0, 0));
  }
}

TEST_F(BinaryArrayFile, LabelIsCutAtItsFirstNulByte) {
  const TRecord record = Record(1.0, "      SUBSIDENCE");
  std::string bytes = ArrayFile({record, record}, true);
  const std::size_t second_label = bytes.size() / 2 + 16;
  bytes[second_label + 3] = '\0';
  const std::vector<TAquavexArrayHeader> headers = ReadAll(Write("nul.bin", bytes));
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
    for (std::size_t v = 0; v < record.values.size(); ++v) record.values[v] = static_cast<double>(i * 100000 + static_cast<int>(v));
    records.push_back(record);
  }
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "single" : "double");
    const std::string path = Write("mixed.bin", ArrayFile(records, single));
    TBinaryFileStream stream(path);
    const TArrayFileLayout layout = CheckArrayPrecision(stream);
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
      EXPECT_EQ(i * 100000 + last * header.ColumnCount + last, values.At(last, last));
      EXPECT_EQ(i * 100000, values.At(0, 0));
    }
    EXPECT_EQ(stream.Size(), stream.Position());
  }
}

TEST_F(BinaryArrayFile, StreamSeeksBackAndForthAroundLargeReads) {
  std::string bytes(700000, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  const std::string path = Write("bytes.bin", bytes);
  TBinaryFileStream stream(path);
  EXPECT_EQ(700000, stream.Size());
  std::string block(600000, '\0');
  // Each step: where to seek (-1 for no seek) and how many bytes to read there.
  const std::pair<std::int64_t, std::size_t> steps[] = {
      {-1, 10}, {-1, 300000}, {299990, 20}, {5, 300000}, {-1, 100}, {0, 3},
      {0, 10}, {-1, 600000}, {400000, 50}, {699990, 300000}, {350000, 1}};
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
  const Case cases[] = {
      {0, 2, "has 0 columns and 2 rows; an array needs at least one of each."},
      {3, -1, "has 3 columns and -1 rows; an array needs at least one of each."},
      {-2147483647 - 1, 1, "has -2147483648 columns and 1 rows; an array needs at least one of each."},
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
    const std::size_t label_end = single ? 32 : 40;
    const std::size_t first_end = header_size + 6 * width;
    for (std::size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path = Write("cut.bin", full.substr(0, length));
      std::string expected;
      if (length < label_end) {
        expected = kPrecisionMessage;
      } else if (length == first_end) {
        expected = "";
      } else {
        const bool in_first = length < first_end;
        const std::size_t start = in_first ? 0 : first_end;
        if (length - start < header_size) {
          expected = kPrematureMessage;
        } else {
          const std::string counts = in_first ? "has 3 columns and 2 rows" : "has 1 columns and 2 rows";
          expected = "Record " + std::string(in_first ? "1" : "2") + " of \"" + path + "\" (label \"      SUBSIDENCE\", time " +
                     (in_first ? "1" : "2") + ") " + counts + ", more values than the " +
                     std::to_string(length - start - header_size) + " bytes left in the file after its header hold.";
        }
      }
      EXPECT_EQ(expected, MessageOf([&] { ReadAll(path); }));
    }
  }
}

TEST_F(BinaryArrayFile, RandomBytesGiveADefinedError) {
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE(seed);
    std::string bytes = fixture::RandomBytes(seed * 7 % 300, seed);
    // Half of the files start like a real record, so the record checks see garbage too.
    if (seed % 2 == 0) bytes = ArrayFile({Record(1.0)}, seed % 4 == 0).substr(0, 40) + bytes;
    const std::string path = Write("random.bin", bytes);
    try {
      ReadAll(path);
    } catch (const EPrecisionReadError&) {
    } catch (const EEndOfAquavexFileError&) {
    } catch (const EAquavexRecordError&) {
    }
  }
}

TEST_F(BinaryArrayFile, MissingFileIsAnOpenError) {
  const std::string path = (folder_ / "absent.bin").string();
  const std::string message = MessageOf([&] { TBinaryFileStream stream(path); });
  EXPECT_EQ("Unable to open file \"" + path + "\": No such file or directory", message);
}

}  // namespace
}  // namespace quillet
