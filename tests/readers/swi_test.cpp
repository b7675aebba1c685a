/*
 * Checks how numbers in Fortran notation are read and how simulated values of SWI observations are
 * taken from text and binary output files. Nearly all tests follow one path: build the file's text
 * or bytes, write them to a scratch folder, run an extractor over the file, then compare the
 * values, the notes on missing values or the error message. An empty message stands for a run
 * without error. Expected messages are spelled out in full, so a change of wording in the readers
 * has to be made here too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "common/Text.h"
#include "quillet/readers/SwiObsReaderUnit.h"
#include "quillet/readers/SwiOutputReaderUnit.h"

namespace quillet {
namespace {

// The bytes left at the end of a truncated file, as the message counts them.
std::string LeftBytes(std::size_t count) {
  // The verb is part of the phrase because it changes with the number: 24 gives "24 bytes are".
  return common::CountOf(static_cast<std::int64_t>(count), "byte is", "bytes are");
}

using fixture::MessageOf;
using fixture::WithoutSuffix;

// A sign after the digits starts an exponent even without a letter, so "1.5-03" is 0.0015 and
// "6.02+23" is 6.02e23. D and E count alike in either case, a comma may stand for the decimal
// point, and blanks around the number are ignored. Refused are a second exponent sign ("1-2+3"),
// an exponent letter without digits ("1.5E"), a doubled leading sign, empty text and "nan".
TEST(TryFortranStrToFloat, ReadsTheModelsNumbers) {
  struct Case {
    std::string_view text;
    bool ok;
    double value;
  };
  const Case cases[] = {
      {"1.5-03", true, 1.5e-3},  {"2.5-01", true, 0.25},   {"1.0D+02", true, 100},  {"1.0d2", true, 100},
      {"-3.0", true, -3.0},      {"-1.5-03", true, -1.5e-3}, {"1.0e+02", true, 100}, {"1.0E-2", true, 0.01},
      {"1,25", true, 1.25},      {"  7  ", true, 7},       {"+2", true, 2},        {"6.02+23", true, 6.02e23},
      {"", false, 0},            {"abc", false, 0},        {"1-2+3", false, 0},    {"1.5E", false, 0},
      {"nan", false, 0},         {"--1", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    // No case expects -99, so a call that reports success without storing a number fails the
    // comparison below. After a refusal the value is not looked at.
    double value = -99;
    EXPECT_EQ(c.ok, TryFortranStrToFloat(c.text, value));
    if (c.ok) {
      EXPECT_DOUBLE_EQ(c.value, value);
    }
  }
}

// One SWI observation: time, zeta surface and points (number, weight, name).
struct TObs {
  double time;
  // Counted from 1 up to the number of surfaces given to Extract.
  int zeta;
  std::vector<TSwiCell> points;
};

// The extractor is handed plain pointers to the observations, so the fixture owns them in
// records_. The notes are kept in notes_ because the extractor that made them is local to Extract.
class SwiFile : public fixture::ScratchFolder {
 protected:
  // Runs one extraction and returns the simulated values in the order of the observations,
  // whatever their order in the file. Format 0 is text, 1 binary in single precision and 2 binary
  // in double precision. The text tests leave values_per_time at 0, since a text file's header
  // gives the number of columns; a binary file has no header, so its tests must pass the count.
  std::vector<double> Extract(const std::string& path, std::uint8_t format, const std::vector<TObs>& observations,
                              int surfaces = 1, int values_per_time = 0) {
    // The extractor of an earlier call has already gone out of scope, so nothing still points to
    // the records dropped here.
    records_.clear();
    TSwiObsExtractor extractor;
    extractor.SetModelOutputFileName(path);
    extractor.SwiFileFormat = format;
    extractor.NumberOfZetaSurfaces = surfaces;
    extractor.TotalNumberOfObservations = values_per_time;
    for (std::size_t i = 0; i < observations.size(); ++i) {
      auto record = std::make_unique<TSwiObsValue>();
      // Observations are named by position, Z1, Z2 and so on; the error tests rely on these names
      // in the messages they expect.
      record->ObsName = std::to_string(i + 1).insert(0, 1, 'Z');
      record->SetObsType("zeta");
      record->ObsTime = observations[i].time;
      record->ZetaSurfaceNumber = observations[i].zeta;
      record->Cells = observations[i].points;
      // The plain pointer stays valid when the record moves into records_ on the next line, as
      // moving a unique_ptr leaves the object where it is.
      extractor.AddObservation(record.get());
      records_.push_back(std::move(record));
    }
    extractor.ReadSimulatedValues();
    // Reached only if reading did not throw. After a failed extraction notes_ still holds the
    // notes of an earlier one, so look at it only after a successful call.
    notes_ = extractor.MissingValueNotes;
    std::vector<double> values;
    for (const auto& record : records_) values.push_back(record->SimulatedValue);
    return values;
  }

  // A binary file of rows: time first, then the values.
  std::string WriteBinary(const std::vector<std::vector<double>>& rows, bool single) {
    fixture::TBytes bytes;
    // The reals follow each other with nothing between them, which is the plain layout; files with
    // length markers are built by fixture::SwiBinaryFile.
    for (const auto& row : rows) {
      for (double value : row) bytes.Real(value, single);
    }
    return Write("swi.bin", bytes.str());
  }

  // Must outlive the extractor's use of the pointers, and is refilled by each call of Extract.
  std::vector<std::unique_ptr<TSwiObsValue>> records_;
  std::vector<TMissingValueNote> notes_;  // of the last extraction
};

// Times 0, 10 and 20; point A has 2, 4, 6 and point B 4, 8, 12.
constexpr std::string_view kText =
    "TIME A001 B001\n"
    "0.0 2.0 4.0\n"
    "1.0D+01 4,0 8.0\n"
    "20 6.0 1.2+01\n";

// The lower-case name stands against the column A001, so the tests that read kText also show that
// case does not matter in point names.
const TSwiCell kA{1, 1.0, "a"};
const TSwiCell kB{2, 1.0, "B"};

// Every layout of a binary file: (single precision, each real between length markers).
constexpr std::pair<bool, bool> kLayouts[] = {{true, false}, {false, false}, {true, true}, {false, true}};

std::string LayoutName(bool single, bool framed) {
  return std::string(single ? "single" : "double") + (framed ? ", framed" : "");
}

TEST_F(SwiFile, NearestTimeInterpolationAndWeights) {
  struct Case {
    const char* name;
    TObs observation;
    double expected;
  };
  // The interval is 10, so 1 % of it is 0.1. Time 10.05 is 0.05 away and gets the plain 4, while
  // 10.2 gives 4 + 0.02 * 2 = 4.04. Time 9.5 lies 95 % of the way from 2 to 4, which is 3.9. At
  // 15, point A is 5 and point B is 10; with weights 1 and 3 the mean is 35 / 4 = 8.75.
  const Case cases[] = {
      {"at a time", {10, 1, {kA}}, 4},
      {"within 1 % of the interval, the nearest time alone", {10.05, 1, {kA}}, 4},
      {"beyond 1 %, interpolated", {10.2, 1, {kA}}, 4.04},
      {"below the nearest time, interpolated with the one before", {9.5, 1, {kA}}, 3.9},
      {"before the first time: the first time's values", {-5, 1, {kA}}, 2},
      {"after the last time: the last time's values", {50, 1, {kA}}, 6},
      {"weights 1 and 1 over values 2 and 4", {0, 1, {kA, kB}}, 3},
      {"weights 1 and 3, interpolated", {15, 1, {kA, {2, 3.0, "b"}}}, (5 + 3 * 10) / 4.0},
  };
  // This text writes its numbers as "1.0D+01", "4,0" and "1.2+01" too, so the cases also depend on
  // the Fortran number reading.
  const std::string path = Write("swi.txt", kText);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(c.expected, Extract(path, 0, {c.observation})[0]);
  }
}

TEST_F(SwiFile, ZetaSurfacesArePointAfterPoint) {
  // Two surfaces: point n, surface z is value (n - 1) * 2 + z - 1.
  const std::string path = Write("swi.txt",
                                 "T P1001 P1002 P2001 P2002 P3001 P3002\n"
                                 "1 10 11 20 21 30 31\n");
  // Point 3 on surface 2 is value (3 - 1) * 2 + 2 - 1 = 5 counted from 0, which is 31; point 2 on
  // surface 1 is value 2, which is 20. The observations are asked for against the order of the
  // file, and the results must keep the order asked.
  EXPECT_EQ((std::vector<double>{31, 20}),
            Extract(path, 0, {{1, 2, {{3, 1.0, "p3"}}}, {1, 1, {{2, 1.0, "P2"}}}}, 2));
}

TEST_F(SwiFile, TextRowsStopAtTheFirstEmptyLine) {
  const std::string path = Write("swi.txt",
                                 "TIME A001\r\n"
                                 "1 5\r\n"
                                 "2 7\r\n"
                                 "   \r\n"
                                 "3 not a number\r\n");
  // The line of blanks ends the data although it is not strictly empty. The row after it would
  // raise a conversion error if it were read. Time 9 lies after the last time read, 2, so the
  // value is that row's 7.
  EXPECT_EQ((std::vector<double>{7}), Extract(path, 0, {{9, 1, {kA}}}));
}

TEST_F(SwiFile, BinaryFilesOfEitherWidthAndLayout) {
  const std::vector<std::vector<double>> rows = {{0, 2, 4}, {10, 4, 8}, {20, 6, 12}};
  for (const auto& [single, framed] : kLayouts) {
    SCOPED_TRACE(LayoutName(single, framed));
    const std::string path = Write("swi.bin", fixture::SwiBinaryFile(rows, single, framed));
    // The format tells the reader only the width; whether there are markers it has to find out
    // from the bytes. Time 10.05 is near enough to 10 to give 4, time 15 gives the mean of 5 and
    // 10, and time -1 gives point B's first value, 4. These numbers are exact in single precision
    // too, so the vectors can be compared without tolerance.
    const std::vector<double> values = Extract(path, single ? 1 : 2, {{10.05, 1, {kA}}, {15, 1, {kA, kB}}, {-1, 1, {kB}}}, 1, 2);
    // No names in a binary file, so the points' names are not checked.
    EXPECT_EQ((std::vector<double>{4, 7.5, 4}), values);
  }
}

TEST_F(SwiFile, TextColumnsMayCarryTheNameCutToTwelveCharacters) {
  struct Case {
    std::string_view column;
    bool accepted;
  };
  // The first twelve characters of the name are "A_VERY_LONG_", so only the whole name or exactly
  // this cut may stand before the surface number. A cut to 11, 13 or 18 characters is refused, and
  // so is the right cut with the number of another surface.
  const Case cases[] = {
      {"A_VERY_LONG_OBSNAME001", true},
      {"A_VERY_LONG_001", true},
      {"a_Very_Long_001", true},
      {"A_VERY_LONG_002", false},
      {"A_VERY_LONG001", false},
      {"A_VERY_LONG_O001", false},
      {"A_VERY_LONG_OBSNAM001", false},
      {"B_VERY_LONG_001", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column));
    const std::string path = Write("swi.txt", "TIME " + std::string(c.column) + "\n1 -4.5\n");
    const std::string message = MessageOf([&] { Extract(path, 0, {{1, 1, {{1, 1.0, "A_VERY_LONG_OBSNAME"}}}}); });
    const std::string expected =
        c.accepted ? "" : "The column of point \"A_VERY_LONG_OBSNAME\", zeta surface 1 of the SWI observation \"Z1\" in \"" +
                              path + "\" is named \"" + std::string(c.column) +
                              "\"; it must be the point's name followed by the surface number in three digits.";
    // An accepted column gives an empty message, which has no suffix to strip, so it is compared
    // as it is.
    EXPECT_EQ(expected, c.accepted ? message : WithoutSuffix(message, "SwiOutputReaderUnit"));
  }
  // A name of 12 characters or fewer must still be given whole.
  const std::string path = Write("swi.txt", "TIME SHORT001\n1 2\n");
  EXPECT_NE("", MessageOf([&] { Extract(path, 0, {{1, 1, {{1, 1.0, "SHORTER"}}}}); }));
  EXPECT_EQ((std::vector<double>{2}), Extract(path, 0, {{1, 1, {{1, 1.0, "short"}}}}));
}

TEST_F(SwiFile, TextFileErrors) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // without the location suffix
  };
  // The path is put together before the file exists, because the expected messages below quote it.
  // Each case then writes its own text to this same path.
  const std::string path = (folder_ / "swi.txt").string();
  const Case cases[] = {
      {"empty file", "", "The SWI Observation file \"" + path + "\" is empty."},
      {"blank first line", "  \n1 2\n", "The SWI Observation file \"" + path + "\" is empty."},
      {"header without value columns", "TIME\n1\n",
       "The header of the SWI observation file \"" + path + "\" names no value columns after the time column."},
      {"too few numbers", "TIME A001 B001\n1 2 3\n4 5\n",
       "Line 3 of the SWI observation file \"" + path + "\" holds 2 numbers; its header names 3 columns, the time included."},
      {"too many numbers", "TIME A001\n1 2 3\n",
       "Line 2 of the SWI observation file \"" + path + "\" holds 3 numbers; its header names 2 columns, the time included."},
      {"not a number", "TIME A001\n1 2.0x\n",
       "Error converting \"2.0x\" to a real number on line 2 of the SWI observation file \"" + path + "\"."},
      {"not a time", "TIME A001\n1 2.0\nT1 2.0\n",
       "Error converting \"T1\" to a real number on line 3 of the SWI observation file \"" + path + "\"."},
      {"times swapped", "TIME A001\n0 1\n20 2\n10 3\n",
       "Line 4: the time 10 in \"" + path + "\" is earlier than the time before it, 20."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("swi.txt", c.text);
    // Faults in the text itself carry the suffix of SwiObsReaderUnit; those found when
    // observations are matched to the file, as in ObservationErrors, carry that of
    // SwiOutputReaderUnit.
    EXPECT_EQ(c.expected, WithoutSuffix(MessageOf([&] { Extract(path, 0, {{1, 1, {kA}}}); }), "SwiObsReaderUnit"));
  }
}

TEST_F(SwiFile, ObservationErrors) {
  const std::string path = Write("swi.txt", kText);
  struct Case {
    const char* name;
    TObs observation;
    std::string expected;  // without the location suffix
  };
  // Point 3 on surface 1 of one surface is value (3 - 1) * 1 + 1 = 3, counted from 1 in the
  // message, while kText has two values per time. The weights 1 and -1 add up to 0, which would
  // leave the mean without a divisor.
  const Case cases[] = {
      {"no points", {1, 1, {}}, "The SWI observation \"Z2\" has no observation points."},
      {"a name that is another point's", {1, 1, {{1, 1.0, "B"}}},
       "The column of point \"B\", zeta surface 1 of the SWI observation \"Z2\" in \"" + path +
           "\" is named \"A001\"; it must be the point's name followed by the surface number in three digits."},
      {"zeta surface beyond the number of surfaces", {1, 2, {kA}},
       "The SWI observation \"Z2\" asks for zeta surface 2, but NUMBER_OF_ZETA_SURFACES is 1."},
      {"point 0", {1, 1, {{0, 1.0, "A"}}}, "The SWI observation \"Z2\" names observation point 0; points are numbered from 1."},
      {"point beyond the file", {1, 1, {kA, {3, 1.0, "C"}}},
       "Point 3, zeta surface 1 of the SWI observation \"Z2\" is value 3 of each time, but the SWI observation file \"" +
           path + "\" holds 2 values per time."},
      {"weights that add up to zero", {1, 1, {kA, {2, -1.0, "B"}}},
       "The weights of the points of the SWI observation \"Z2\" add up to 0; they must add up to more than zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A valid observation goes first, so the faulty one is Z2 and the message has to name the
    // right one of the two.
    const std::string message = MessageOf([&] { Extract(path, 0, {{1, 1, {kA}}, c.observation}); });
    EXPECT_EQ(c.expected, WithoutSuffix(message, "SwiOutputReaderUnit"));
  }
  // A header without rows is a well-formed text file, so the complaint comes from the lack of
  // times and not from the "is empty" check.
  const std::string header_only = Write("header.txt", "TIME A001\n");
  EXPECT_EQ("The SWI observation file \"" + header_only + "\" holds no times.",
            WithoutSuffix(MessageOf([&] { Extract(header_only, 0, {{1, 1, {kA}}}); }), "SwiOutputReaderUnit"));
}

TEST_F(SwiFile, BinaryFileTruncatedAtEveryLength) {
  const std::vector<std::vector<double>> rows = {{0, 2, 4}, {10, 4, 8}};
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "single" : "double");
    fixture::TBytes bytes;
    for (const auto& row : rows) {
      for (double value : row) bytes.Real(value, single);
    }
    // A time and two values, so three reals of 4 or 8 bytes.
    const std::size_t record = single ? 12 : 24;
    // The full length is left out: these are the files that are cut short, from no bytes up to one
    // byte too few.
    for (std::size_t length = 0; length < bytes.str().size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path = Write("swi.bin", bytes.str().substr(0, length));
      const std::string message = MessageOf([&] { Extract(path, single ? 1 : 2, {{5, 1, {kA}}}, 1, 2); });
      std::string expected;
      if (length == 0) {
        expected = "The SWI observation file \"" + path + "\" holds no times.";
      } else if (length == record) {
        // A cut exactly between two times leaves a valid file with one time. Time 5 then lies
        // after the last time, 0, and takes its values.
        expected = "";
      } else {
        // With 17 bytes in single precision, one record of 12 is complete and 17 % 12 = 5 bytes
        // are left for time number 17 / 12 + 1 = 2.
        expected = "The binary SWI observation file \"" + path + "\" ends inside a record: each time takes " +
                   std::to_string(record) + " bytes (the time and 2 values), and only " + LeftBytes(length % record) + " left for time number " + std::to_string(length / record + 1) + ".";
      }
      EXPECT_EQ(expected, length == 0 ? WithoutSuffix(message, "SwiOutputReaderUnit") : message);
    }
  }
}

TEST_F(SwiFile, FramedBinaryFileTruncatedAtEveryLength) {
  for (bool single : {true, false}) {
    SCOPED_TRACE(LayoutName(single, true));
    const std::string bytes = fixture::SwiBinaryFile({{0, 2, 4}, {10, 4, 8}}, single, true);
    // Each real has a marker of 4 bytes on both sides, so it takes 12 bytes in single and 16 in
    // double precision, and a time with its two values takes 36 or 48.
    const std::size_t record = 3 * (single ? 12 : 16);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path = Write("swi.bin", bytes.substr(0, length));
      const std::string message = MessageOf([&] { Extract(path, single ? 1 : 2, {{5, 1, {kA}}}, 1, 2); });
      std::string expected;
      if (length == 0) {
        expected = "The SWI observation file \"" + path + "\" holds no times.";
      } else if (length == record) {
        expected = "";
      } else if (length < (single ? 12u : 16u)) {
        // Too short to show the markers of its first real: read as a plain file.
        expected = "The binary SWI observation file \"" + path + "\" ends inside a record: each time takes " +
                   std::to_string(single ? 12 : 24) + " bytes (the time and 2 values), and only " +
                   LeftBytes(length) + " left for time number 1.";
      } else {
        // From here on the first real and both its markers are complete, so the file is taken as
        // framed and the record size includes the markers. In double precision 70 bytes hold one
        // record of 48, and 70 % 48 = 22 bytes are left for time number 2.
        expected = "The binary SWI observation file \"" + path + "\" ends inside a record: each time takes " +
                   std::to_string(record) +
                   " bytes (the time and 2 values, each between record-length markers), and only " +
                   LeftBytes(length % record) + " left for time number " +
                   std::to_string(length / record + 1) + ".";
      }
      EXPECT_EQ(expected, length == 0 ? WithoutSuffix(message, "SwiOutputReaderUnit") : message);
    }
  }
}

TEST_F(SwiFile, FramedBinaryMarkersAreEachChecked) {
  // Two times of a time and two values each; the case rewrites one marker of the second time.
  struct Case {
    const char* name;
    std::size_t real;  // 0 the time, 1 and 2 the values
    // True for the marker behind the real, false for the one in front of it.
    bool after;
    std::int32_t patch;
    std::string_view what;
  };
  // None of the patched values is 4 or 8, so each is wrong in both widths.
  const Case cases[] = {
      {"before the time", 0, false, 5, "before the time"},
      {"after the time", 0, true, 0, "after the time"},
      {"before a value", 2, false, 12, "before value 2"},
      {"after a value", 1, true, -4, "after value 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool single : {true, false}) {
      SCOPED_TRACE(LayoutName(single, true));
      // The first time keeps its markers, so the file is still recognized as framed and the fault
      // is found while checking the second time.
      std::string bytes = fixture::SwiBinaryFile({{0, 2, 4}, {10, 4, 8}, {20, 6, 12}}, single, true);
      const std::size_t width = single ? 4 : 8;
      // Skips the whole first time, then the reals before the chosen one, then, for the marker
      // behind it, the front marker and the real itself. For "after a value" in single precision
      // this is 36 + 12 + 8 = 56. The message counts bytes from 0 in the same way.
      const std::size_t offset = 3 * (width + 8) + c.real * (width + 8) + (c.after ? 4 + width : 0);
      fixture::TBytes patch;
      patch.Int32(c.patch);
      // Four bytes replace four bytes, so the file keeps its length and cannot fail as truncated
      // instead.
      bytes.replace(offset, 4, patch.str());
      const std::string path = Write("swi.bin", bytes);
      EXPECT_EQ("The binary SWI observation file \"" + path + "\" frames each real by record-length markers of " +
                    std::to_string(width) + ", but the marker " + std::string(c.what) + " of time number 2 (at byte " +
                    std::to_string(offset) + ") is " + std::to_string(c.patch) + ".",
                MessageOf([&] { Extract(path, single ? 1 : 2, {{5, 1, {kA}}}, 1, 2); }));
    }
  }
}

TEST_F(SwiFile, ManyFramedValuesPerTime) {
  // More values per time than one read of the reader takes at once.
  constexpr int kValues = 3000;
  std::vector<std::vector<double>> rows;
  for (int t = 0; t < 2; ++t) {
    std::vector<double>& row = rows.emplace_back();
    row.push_back(10.0 * t);
    // Value v + 1 is v at time 0 and v + 0.25 at time 10. Quarters of this size are exact in
    // single precision, so both widths must give the same results.
    for (int v = 0; v < kValues; ++v) row.push_back(v + 0.25 * t);
  }
  for (bool single : {true, false}) {
    SCOPED_TRACE(LayoutName(single, true));
    const std::string path = Write("swi.bin", fixture::SwiBinaryFile(rows, single, true));
    // The last value is 2999 at time 0 and 2999.25 at time 10, so halfway it is 2999.125; value
    // 1001 at time 0 is 1000. A block lost or shifted between two reads would show in one of them.
    EXPECT_EQ((std::vector<double>{2999.125, 1000}),
              Extract(path, single ? 1 : 2, {{5, 1, {{kValues, 1.0, "last"}}}, {0, 1, {{1001, 1.0, "mid"}}}}, 1, kValues));
  }
}

TEST_F(SwiFile, BinaryCountsThatCannotFitTheFile) {
  // Three doubles make 24 bytes. With the largest int as the count, a time takes (2147483647 + 1)
  // * 8 = 17179869184 bytes, so the record size has to be worked out in 64 bits.
  const std::string path = WriteBinary({{0, 1, 2}}, false);
  EXPECT_EQ("TOTAL_NUMBER_OF_OBSERVATIONS is 0, but each time of the binary SWI observation file \"" + path +
                "\" needs at least one value.",
            MessageOf([&] { Extract(path, 2, {{1, 1, {kA}}}, 1, 0); }));
  // A huge count is refused before anything is allocated for it.
  EXPECT_EQ("The binary SWI observation file \"" + path +
                "\" ends inside a record: each time takes 17179869184 bytes (the time and 2147483647 values), and "
                "only 24 bytes are left for time number 1.",
            MessageOf([&] { Extract(path, 2, {{1, 1, {kA}}}, 1, 2147483647); }));
}

TEST_F(SwiFile, RandomBytesNeverCrash) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    // The lengths run from 1 to 299 bytes and the seed is in the trace, so a failing run can be
    // told from the others.
    std::string bytes = fixture::RandomBytes(seed * 11 % 300, seed);
    // A quarter of the files start like a framed one, so the marker checks see garbage too.
    if (seed % 4 == 0) bytes = fixture::SwiBinaryFile({{1, 2}}, seed % 8 == 0, true) + bytes;
    const std::string path = Write("random", bytes);
    // The message is dropped on purpose: both an error and a result are accepted for garbage, and
    // only a crash fails the test.
    MessageOf([&] { Extract(path, 0, {{1, 1, {kA}}}); });
    // Even seeds read in single precision, odd ones in double, with 0 to 4 values per time. The
    // framed starts have even seeds, so those written in single precision (seeds divisible by 8)
    // match the width read and the others do not.
    MessageOf([&] { Extract(path, static_cast<std::uint8_t>(1 + seed % 2), {{1, 1, {kA}}}, 1, static_cast<int>(seed % 5)); });
  }
}

// A value of a binary file that is no number, or arithmetic that overflows, makes the
// observation missing and is noted as an error; values that no observation uses do not count.
TEST_F(SwiFile, ValuesThatAreNoNumbersOrOverflowAreErrorsOfTheObservation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // Times 0, 10 and 20 of points A and B.
  const std::vector<std::vector<double>> rows = {{0, 2, nan}, {10, 1e308, 8}, {20, -1e308, infinity}};
  struct Case {
    const char* name;
    TObs observation;
    double value;
    std::string note;  // empty: none
  };
  // Between 1e308 and -1e308 the difference is 2e308, more than a double can hold, so the
  // interpolation overflows although both ends are finite. With weights 2 and 2 the product 2 *
  // 1e308 overflows as well, but the mean, 1e308 / 2 + 8 / 2, fits and must be found. In the last
  // case the NaN and the infinity lie at times that are not used.
  const Case cases[] = {
      {"NaN at the time", {0, 1, {kA, kB}}, MissingValue,
       "time number 1 of \"<file>\" (time 0) holds NaN in value 2 (point 2, zeta surface 1)"},
      {"an infinity at the later time", {15, 1, {kB}}, MissingValue,
       "time number 3 of \"<file>\" (time 20) holds Infinity in value 2 (point 2, zeta surface 1)"},
      {"an interpolation that overflows", {15, 1, {kA}}, MissingValue,
       "interpolating the weighted means of its points of \"<file>\" between 1E308 at time 10 and -1E308 at time 20 "
       "overflows"},
      {"weights that add up beyond a double", {10, 1, {{1, 1e308, "A"}, {2, 1e308, "B"}}}, MissingValue,
       "the sum of the weights of its points of \"<file>\" overflows"},
      {"a product beyond a double, yet a mean that is one", {10, 1, {{1, 2.0, "A"}, {2, 2.0, "B"}}}, 5e307 + 4, ""},
      {"no number at a time the observation does not use", {10, 1, {kB}}, 8, ""},
  };
  // Only double precision is tried, as 1e308 does not fit a single-precision real.
  for (const auto& [single, framed] : {std::pair{false, false}, std::pair{false, true}}) {
    SCOPED_TRACE(LayoutName(single, framed));
    const std::string path = Write("swi.bin", fixture::SwiBinaryFile(rows, single, framed));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(c.value, Extract(path, 2, {c.observation}, 1, 2)[0]);
      if (c.note.empty()) {
        EXPECT_TRUE(notes_.empty());
        continue;
      }
      // An ASSERT, because the lines below read the first note and must not run on an empty list.
      ASSERT_EQ(1u, notes_.size());
      std::string expected = c.note;
      // The cases are written before the path is known, so they hold a placeholder of 6
      // characters. A note without it would make replace throw.
      expected.replace(expected.find("<file>"), 6, path);
      EXPECT_EQ(expected, notes_[0].reason);
      EXPECT_TRUE(notes_[0].error);
    }
  }
}

// The times of a binary file must be numbers that ascend from 0, as the model writes them; a
// time that is no number, lies below 0 or goes back is told with the precision the file was read
// in, in either width and layout, as it is most often the sign of the wrong precision.
TEST_F(SwiFile, BinaryTimesThatDoNotAscendAreAnErrorOfTheFile) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<std::vector<double>> rows;
    std::string_view fault;  // "" for none
  };
  // A fault names the record, counted from 1, its time and the time before it. The first record is
  // compared with 0, hence "record 1: -2.5 after 0". Equal times are allowed. NaN compares false
  // with every number, so a check that only asks whether a time is less than the last would let it
  // pass.
  const Case cases[] = {
      {"ascending from 0", {{0, 1}, {10, 2}, {20, 3}}, ""},
      {"one time twice", {{10, 1}, {10, 2}}, ""},
      {"times swapped", {{0, 1}, {20, 2}, {10, 3}}, "record 3: 10 after 20"},
      {"a negative first time", {{-2.5, 1}, {10, 2}}, "record 1: -2.5 after 0"},
      {"an infinite time", {{0, 1}, {-inf, 2}}, "record 2: -Infinity after 0"},
      {"a time that is no number", {{5, 1}, {std::numeric_limits<double>::quiet_NaN(), 2}}, "record 2: NaN after 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [single, framed] : {std::pair{true, false}, std::pair{false, false}, std::pair{true, true},
                                         std::pair{false, true}}) {
      SCOPED_TRACE(LayoutName(single, framed));
      const std::string path = Write("swi.bin", fixture::SwiBinaryFile(c.rows, single, framed));
      const auto format = static_cast<std::uint8_t>(single ? 1 : 2);
      const std::string message = MessageOf([&] { Extract(path, format, {{10, 1, {kA}}}, 1, 1); });
      if (c.fault.empty()) {
        EXPECT_EQ("", message);
        continue;
      }
      EXPECT_EQ(fixture::TimesNotAscending(path, single, c.fault), WithoutSuffix(message, "SwiObsReaderUnit"));
    }
  }
}

// A file of the model's own layout read with the other precision, with the count of values per
// time it was written with: a double-precision file divides into whole single-precision records,
// two for each time, whose second time is half of a value; a single-precision file into double
// records of two times each, whose times are a value and a time glued together. Their times go
// back or below 0, and the file is refused instead of giving values.
TEST_F(SwiFile, ABinaryFileReadWithTheWrongPrecisionIsRefused) {
  std::vector<std::vector<double>> rows;
  for (int k = 0; k < 40; ++k) rows.push_back({1.5 * k, -43.29 - 0.01 * k, -47.66 - 0.02 * k});
  struct Case {
    const char* name;
    bool written_single;
    bool framed;
    std::string_view fault;
  };
  // Read as single, the 24 bytes of a double row become two records: the first time is the lower
  // half of 0.0, the second the upper half of -43.29, which reads as -3.088203. Framed, the marker
  // 8 itself is read as a real of 1.1E-44 and becomes the time before the fault. These figures
  // hold for reals stored with the low bytes first.
  const Case cases[] = {
      {"double read as single", false, false, "record 2: -3.088203 after 0"},
      {"single read as double", true, false, "record 1: -62620631040 after 0"},
      // Framed, the markers do not fit the width, so the file is read as a plain one, markers and all.
      {"framed double read as single", false, true, "record 3: -3.088203 after 1.1E-44"},
      {"framed single read as double", true, true, "record 2: -131597795328.00006 after 2E-323"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("swi.bin", fixture::SwiBinaryFile(rows, c.written_single, c.framed));
    // The format is the opposite of the one written: 2 for a single-precision file, 1 for a double
    // one. The expected message below names the precision read, hence the negation there.
    const std::string message =
        MessageOf([&] { Extract(path, static_cast<std::uint8_t>(c.written_single ? 2 : 1), {{10, 1, {kA}}}, 1, 2); });
    EXPECT_EQ(fixture::TimesNotAscending(path, !c.written_single, c.fault), WithoutSuffix(message, "SwiObsReaderUnit"));
  }
}

TEST_F(SwiFile, ATimeWithinTheTimeToleranceCountsAsTheObservationTime) {
  // Times only 5E-5 apart, so that 8E-7 is more than 1 % of the interval.
  const std::string path = Write("swi.txt", "TIME A001\n0 2\n5E-5 4\n1E-4 6\n");
  // 1 % of the interval is 5E-7, so by that rule alone 8E-7 would be interpolated. The exact 4
  // shows that a fixed tolerance applies as well.
  EXPECT_EQ(4, Extract(path, 0, {{5e-5 + 8e-7, 1, {kA}}})[0]);
  // 2E-6 is beyond the tolerance too, so the value is interpolated: 4 + 2 * (2E-6 / 5E-5) = 4.08.
  EXPECT_DOUBLE_EQ(4.08, Extract(path, 0, {{5e-5 + 2e-6, 1, {kA}}})[0]);
}

}  // namespace
}  // namespace quillet
