/*
 * Checks how gage output files of lakes and streams are read into simulated values at observation
 * times, including the messages for bad files and the notes for missing values. A fixture holds
 * one temporary file and a list of observations; a test writes the file, adds observations and
 * runs an extractor, which stores its results in the observation objects. Run collects those
 * results in the order in which the observations were added, so expected lists follow that order.
 * Each file content gets a new extractor, while the observations may be reused from one content to
 * the next. Two tests at the start check the splitting of lines into tokens without any file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileErrors.h"
#include "quillet/CheckFailure.h"
#include "quillet/readers/readgageoutput.h"

namespace quillet {
namespace {

constexpr std::string_view kLakeTitle = "\"GAGE No.   1:  Lake No. =   1 \"\n";
constexpr std::string_view kLakeHeader =
    "\"DATA:   Time      Stage(H)   Volume     Precip.     Evap.\"\n";

// Writes one gage file per test and runs an extractor over it.
class GageFileTest : public ::testing::Test {
 protected:
  // The result of remove is ignored, so a test that wrote no file, or only named one that does not
  // exist, ends without trouble.
  void TearDown() override { std::remove(file_name_.c_str()); }

  // Gives file_name_ its value, so it must run before anything that uses the name. Within one test
  // the name stays the same and each call replaces the content written before.
  void WriteFile(std::string_view content) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A number drawn once per test process keeps runs from several build folders apart.
    static const std::string run = std::to_string(std::random_device{}());
    file_name_ = ::testing::TempDir() + "gage_" + run + "_" + info->name() + ".gag";
    // Binary mode keeps "\r", "\n" and other control bytes exactly as the test gives them. The
    // stream closes when the function returns, so the content is on file before an extractor opens
    // it.
    std::ofstream out(file_name_, std::ios::binary);
    out << content;
  }

  // The fixture owns the observation. The returned reference stays valid when more are added,
  // because the vector moves only the pointers and not the objects.
  TGageObsValue& AddObservation(std::string_view type, double time) {
    auto observation = std::make_unique<TGageObsValue>();
    observation->ObsType = std::string(type);
    observation->ObsTime = time;
    observations_.push_back(std::move(observation));
    return *observations_.back();
  }

  // Reads the file with the extractor and returns the simulated values in order.
  std::vector<double> Run(TCustomGageObsExtractor& extractor) {
    extractor.SetModelOutputFileName(file_name_);
    // The extractor gets plain pointers to objects the fixture keeps. A second Run with the same
    // extractor would register all of them again, which is why tests that loop over files create a
    // new extractor for each.
    for (auto& observation : observations_) extractor.AddObservation(observation.get());
    extractor.ReadSimulatedValues();
    std::vector<double> values;
    for (auto& observation : observations_) values.push_back(observation->SimulatedValue);
    return values;
  }

  // Gives the message of the exception that Run throws, or "(no error)". The values of a
  // successful run are dropped.
  std::string ErrorOf(TCustomGageObsExtractor& extractor) {
    try {
      Run(extractor);
    } catch (const std::exception& error) {
      return error.what();
    }
    return "(no error)";
  }

  /// A file content and the error it gives; <file> stands for the file's name.
  struct ErrorCase {
    std::string_view content;
    std::string_view expected;
  };

  /// Reads each content with a new extractor of that kind and compares its error.
  template <typename Extractor, std::size_t N>
  void ExpectErrors(const ErrorCase (&cases)[N]) {
    // The observations must be added before the call, since reading without any is a check failure
    // of its own. They are shared by all cases.
    for (const ErrorCase& c : cases) {
      SCOPED_TRACE(c.content);
      WriteFile(c.content);
      std::string expected(c.expected);
      if (auto at = expected.find("<file>"); at != std::string::npos) expected.replace(at, 6, file_name_);
      Extractor extractor;
      EXPECT_EQ(expected, ErrorOf(extractor));
    }
  }

  std::string file_name_;
  // Owns the observations that extractors point to, so it has to outlive their use. The index of
  // an observation here is also the index of its value in the result of Run.
  std::vector<std::unique_ptr<TGageObsValue>> observations_;
};

TEST(LineTokenScanner, SplitsAtBlanksAndKeepsQuotedTextTogether) {
  struct Case {
    std::string_view line;
    std::vector<std::string> tokens;
  };
  // A control character such as \x01 separates tokens like a blank; its literal is split because
  // "\x01b" would be read as one longer escape. Inside quotes a doubled quote stands for one, a
  // closing quote ends the token even with text right behind it, and a missing closing quote takes
  // the rest of the line. An empty pair is still a token, the empty one.
  const Case cases[] = {
      {"", {}},
      {" \t ", {}},
      {"a b  c", {"a", "b", "c"}},
      {"\ta\x01" "b\r", {"a", "b"}},
      {"\"LAYER COMPACTION\" x", {"LAYER COMPACTION", "x"}},
      {"\"say \"\"hi\"\"\" y", {"say \"hi\"", "y"}},
      {"\"\" z", {"", "z"}},
      {"\"open to the end", {"open to the end"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"1.5E+02 -3e-1", {"1.5E+02", "-3e-1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TLineTokenScanner scanner(c.line);
    std::vector<std::string> tokens;
    // Each token is copied into a string before the next call. A token with its doubled quotes
    // reduced, such as say "hi", is not a stretch of the line and so cannot be a view into it.
    std::string_view token;
    while (scanner.Next(token)) tokens.emplace_back(token);
    EXPECT_EQ(c.tokens, tokens);
  }
}

// A header line may be quoted as a whole, and its names must still come apart. The pair goes only
// if both ends carry the same quote; otherwise the opening quote stays and makes the rest one
// quoted token. An empty pair leaves no tokens here, while the scanner alone gives one empty
// token.
TEST(GageHeaderTokens, RemovesOneEnclosingPairOfQuotes) {
  struct Case {
    std::string_view line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"DATA: Time Stage Flow", {"DATA:", "Time", "Stage", "Flow"}},
      {"  \"DATA: Time Stage Flow\"  \r", {"DATA:", "Time", "Stage", "Flow"}},
      {"'DATA: Time  Stage'", {"DATA:", "Time", "Stage"}},
      {"\"DATA: Time Stage'", {"DATA: Time Stage'"}},
      {"\"\"", {}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.tokens, GageHeaderTokens(c.line));
  }
}

TEST(GageColumns, ListsTheNamesInTheirDefinedOrder) {
  // The names the model writes in other layouts come after the standard ones, so every
  // standard name keeps its index.
  const std::vector<std::string> lake = {
      "Stage(H)", "Volume", "Precip.", "Evap.", "Runoff", "GW-Inflw", "GW-Outflw", "SW-Inflw",
      "SW-Outflw", "Withdrawal", "Lake-Inflx", "Total-Cond.", "Del-H-TS", "Del-V-TS", "Del-H-Cum",
      "Del-V-Cum", "Total-Cond", "Vol.Change", "Percent-Err", "Cum-Prcnt-Err", "LAK-Runoff",
      "UZF-Runoff"};
  const std::vector<std::string> stream = {
      "Stage", "Flow", "Depth", "Width", "Midpt-Flow", "Precip.", "ET", "Runoff", "Conductance",
      "HeadDiff", "Hyd.Grad.", "Max.-Rate", "Rate-Diverted", "Upstream-Flow", "SFR-Runoff",
      "UZF-Runoff"};
  EXPECT_EQ(lake, LakeGageColumns());
  EXPECT_EQ(stream, StreamGageColumns());
  // Positions count from 0 and leave out the time, which is not in the lists. "Hyd.Grad." at 10 is
  // thus the last of the eleven standard stream columns.
  EXPECT_EQ("Stage(H)", LakeGageColumns().front());
  EXPECT_EQ("Total-Cond.", LakeGageColumns()[11]);
  EXPECT_EQ("Del-V-Cum", LakeGageColumns()[15]);
  EXPECT_EQ("Conductance", StreamGageColumns()[8]);
  EXPECT_EQ("Hyd.Grad.", StreamGageColumns()[10]);
}

// The row has values at 0 and 1, so 2 is the first index past its end. The index -1 is what
// ColumnIndex gives for an unknown name, so such a result can be passed on without a check
// beforehand.
TEST(GageValueAt, GivesMissingValueOutsideTheRow) {
  const TGageOutRecord row{1.0, {10.0, 20.0}};
  EXPECT_EQ(20.0, TCustomGageObsExtractor::ValueAt(row, 1));
  EXPECT_EQ(MissingValue, TCustomGageObsExtractor::ValueAt(row, -1));
  EXPECT_EQ(MissingValue, TCustomGageObsExtractor::ValueAt(row, 2));
}

TEST_F(GageFileTest, TakesOrInterpolatesTheNamedColumnAtEachTime) {
  WriteFile(std::string(kLakeTitle) + std::string(kLakeHeader) +
            "  1.0000E+00  1.0000E+02  5.0E+05  1.0  -1.00E+31\n"
            "  2.0000E+00  1.1000E+02  6.0E+05  3.0  -1.00E+31\n"
            "  4.0000E+00  1.3000E+02  8.0E+05  5.0   2.0\n");
  struct Case {
    std::string_view type;
    double time;
    double expected;
  };
  // Interpolation is linear: PRECIP. at 1.25 is 1.0 + 0.25 * (3.0 - 1.0) = 1.5. For EVAP. at 3.0
  // the rows hold -1E31 and 2.0; a plain mean of about -5E30 would look like a result, so one
  // missing neighbour makes the value missing. At 4.0 the row itself is hit and its neighbour does
  // not matter.
  const Case cases[] = {
      {"STAGE(H)", 2.0, 110.0},         // at a row
      {"STAGE(H)", 1.5, 105.0},         // halfway: the mean
      {"STAGE(H)", 3.0, 120.0},         // between rows 2 and 4
      {"STAGE(H)", 2.0000005, 110.0},   // within the time tolerance: no interpolation
      {"STAGE(H)", 0.5, 100.0},         // before the first row: first value held
      {"STAGE(H)", 4.0000009, 130.0},   // just after the last row, within the tolerance
      {"STAGE(H)", 4.01, MissingValue}, // after the last row
      {"volume", 3.0, 7.0e5},           // case does not matter
      {"PRECIP.", 1.25, 1.5},
      {"EVAP.", 1.5, MissingValue},     // a neighbouring row holds MissingValue
      {"EVAP.", 3.0, MissingValue},
      {"EVAP.", 4.0, 2.0},
      {"RUNOFF", 2.0, MissingValue},    // a known column the header lacks
      {"NO-SUCH", 2.0, MissingValue},   // a name the extractor does not know
  };
  // All cases go through one extractor in a single read. Their times jump back and forth, so the
  // extractor may not count on observations sorted by time.
  for (const Case& c : cases) AddObservation(c.type, c.time);
  TLakeGageObsExtractor extractor;
  const std::vector<double> values = Run(extractor);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].type) + " at " + std::to_string(cases[i].time));
    EXPECT_DOUBLE_EQ(cases[i].expected, values[i]);
  }
}

TEST_F(GageFileTest, ReadsAnyLineEndsSpacingAndAnUnquotedHeader) {
  // The three contents hold the same numbers with CR LF, lone CR, and LF line ends, the last with
  // tabs and a quoted header. Halfway between 150 and 250 the volume is 200 in each.
  const std::string_view files[] = {
      "title\r\nDATA: Time Stage(H) Volume\r\n1 10 1.5E+02\r\n2 20 2.5e2\r\n",
      "title\rDATA: Time Stage(H) Volume\r1 10 1.5E+02\r2 20 2.5e2\r",
      "title\n\t\"DATA:\tTime\tStage(H)\tVolume\"\t\n\t1\t10   1.5E+02\n  2 20\t2.5e2  \n",
  };
  AddObservation("VOLUME", 1.5);
  AddObservation("STAGE(H)", 2.0);
  for (std::string_view content : files) {
    SCOPED_TRACE(content);
    WriteFile(content);
    TLakeGageObsExtractor extractor;
    EXPECT_EQ((std::vector<double>{200.0, 20.0}), Run(extractor));
  }
}

// GW_FLOW is no column of the file but Conductance times HeadDiff, formed row by row: 2.0 * 0.5 =
// 1 and 4.0 * 1.5 = 6. Time 2 gives the mean of the products, 3.5; interpolating the factors first
// would give 3.0 * 1.0 = 3.
TEST_F(GageFileTest, StreamGageDerivesGroundwaterFlowFromConductanceAndHeadDifference) {
  WriteFile(
      "\"GAGE No.   1:  K,I,J Coord. =    1,  10,   4;  STREAM SEGMENT NO. =    1;  REACH NO. =   1\"\n"
      "\"DATA:   Time  Stage  Flow  Depth  Width  Midpt-Flow  Precip.  ET  Runoff  Conductance  "
      "HeadDiff  Hyd.Grad.\"\n"
      "1.0  5.0  100.0  1.0  3.0  99.0  0.0  0.0  0.0  2.0  0.5  0.01\n"
      "3.0  5.5  120.0  1.2  3.1  119.0  0.0  0.0  0.0  4.0  1.5  0.02\n");
  AddObservation("GW_FLOW", 1.0);
  AddObservation("GW_FLOW", 3.0);
  AddObservation("GW_FLOW", 2.0);  // interpolates the products 1 and 6
  AddObservation("FLOW", 2.0);
  AddObservation("HYD.GRAD.", 3.0);
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{1.0, 6.0, 3.5, 110.0, 0.02}), Run(extractor));
  // The file's own eleven values take the indexes 0 to 10, so the derived column comes next.
  EXPECT_EQ(11, extractor.ColumnIndex("gw_flow"));
}

// Without HeadDiff only the derived value is missing; the Conductance column that is there still
// gives its 3.
TEST_F(GageFileTest, GroundwaterFlowNeedsBothFactors) {
  WriteFile("title\nDATA: Time Stage Flow Conductance\n1 5 100 2\n2 6 110 3\n");
  AddObservation("GW_FLOW", 1.0);
  AddObservation("CONDUCTANCE", 2.0);
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{MissingValue, 3.0}), Run(extractor));
}

// The factors are tested before they are multiplied. The product of -1E31 and -2 is 2E31, which no
// longer equals the missing value and would pass as a flow.
TEST_F(GageFileTest, GroundwaterFlowIsMissingWhereAFactorIsMissing) {
  WriteFile("title\nDATA: Time Conductance HeadDiff\n1 -1E31 -2\n2 3 -1.0E+31\n3 3 2\n");
  AddObservation("GW_FLOW", 1.0);
  AddObservation("GW_FLOW", 2.0);
  AddObservation("GW_FLOW", 3.0);
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{MissingValue, MissingValue, 6.0}), Run(extractor));
}

// With thirteen values in the row, HeadDiff has index 11 and Hyd.Grad. 12. A derived column fixed
// at 11 would overwrite the 0.5 of HeadDiff, so its place must follow from the width of the file.
TEST_F(GageFileTest, GroundwaterFlowKeepsEveryColumnOfAWideFile) {
  // Two columns the reader does not know come first, so the file has more values than the
  // standard list; the derived column must not replace or cut off any of them.
  WriteFile(
      "title\n"
      "DATA: Time Conc-1 Conc-2 Stage Flow Depth Width Midpt-Flow Precip. ET Runoff Conductance "
      "HeadDiff Hyd.Grad.\n"
      "1 0.1 0.2 5 100 1 3 99 0 0 0 2 0.5 0.01\n");
  AddObservation("HEADDIFF", 1.0);
  AddObservation("HYD.GRAD.", 1.0);
  AddObservation("GW_FLOW", 1.0);
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{0.5, 0.01, 1.0}), Run(extractor));
}

TEST_F(GageFileTest, ColumnIndexCountsFromTheValueAfterTheTime) {
  WriteFile("title\nDATA: Time Volume Stage(H)\n1 10 20\n");
  AddObservation("VOLUME", 1.0);
  TLakeGageObsExtractor extractor;
  // The indexes depend on the header of the file, so the file is read before they are asked for.
  // Volume comes first in this header and gets 0, though it is second in the standard list.
  Run(extractor);
  EXPECT_EQ(0, extractor.ColumnIndex("volume"));
  EXPECT_EQ(1, extractor.ColumnIndex("Stage(H)"));
  EXPECT_EQ(-2, extractor.ColumnIndex("Runoff"));   // known, but not in this file
  EXPECT_EQ(-1, extractor.ColumnIndex("Unknown"));  // not a gage column at all
}

TEST_F(GageFileTest, BadFilesAreErrorsThatNameTheFileAndLine) {
  const ErrorCase cases[] = {
      {"", "The gage file \"<file>\" has fewer than two lines: a title line and a column header are needed."},
      {"title only\n",
       "The gage file \"<file>\" has fewer than two lines: a title line and a column header are needed."},
      {"title\n  \t\n1 2\n", "Line 2 of the gage file \"<file>\" is blank; it must name the columns."},
      {"title\n\"\"\n1 2\n", "Line 2 of the gage file \"<file>\" is blank; it must name the columns."},
      {"title\nDATA: Time Stage(H)\n", "The gage file \"<file>\" holds no data rows."},
      {"title\nDATA: Time Stage(H)\n1 2\n\n3 4\n", "Line 4 of the gage file \"<file>\" is blank."},
      {"title\nDATA: Time Stage(H)\n1 2\n2 abc\n", "\"abc\" is an invalid float on line 4 of the gage file \"<file>\""},
      {"title\nDATA: Time Stage(H)\n1 1.5D+02\n", "\"1.5D+02\" is an invalid float on line 3 of the gage file \"<file>\""},
      {"title\nDATA: Time Stage(H)\n1 1e400\n", "\"1e400\" is an invalid float on line 3 of the gage file \"<file>\""},
      {"title\nDATA: Time Stage(H)\n1 \"\"\n", "\"\" is an invalid float on line 3 of the gage file \"<file>\""},
      {"title\nDATA: Time Stage(H)\n1 2\n2 3 4\n",
       "Line 4 of the gage file \"<file>\" holds 3 numbers; the first data row holds 2."},
      {"title\nDATA: Time Stage(H) Volume\n1 2\n",
       "Line 3 of the gage file \"<file>\" holds 2 numbers, fewer than the 3 columns its header names."},
      {"title\nDATA: Time Stage(H)\n2 2\n1.5E+00 3\n",
       "Line 4 of the gage file \"<file>\": the time 1.5E+00 is earlier than the time of the line before."},
  };
  AddObservation("STAGE(H)", 1.0);
  ExpectErrors<TLakeGageObsExtractor>(cases);
}

TEST_F(GageFileTest, AnAbsurdlyLongTokenIsShortenedInTheMessage) {
  WriteFile("title\nDATA: Time Stage(H)\n1 " + std::string(500, 'x') + "\n");
  AddObservation("STAGE(H)", 1.0);
  TLakeGageObsExtractor extractor;
  // The quoted part is cut to 80 characters: the first 77 and three dots.
  EXPECT_EQ("\"" + std::string(77, 'x') + "...\" is an invalid float on line 3 of the gage file \"" + file_name_ + "\"",
            ErrorOf(extractor));
}

TEST_F(GageFileTest, AMissingFileIsTheOpenError) {
  // The name is set directly, without WriteFile, so that no such file exists when the extractor
  // opens it.
  file_name_ = ::testing::TempDir() + "no_such_gage_file.gag";
  AddObservation("STAGE(H)", 1.0);
  TLakeGageObsExtractor extractor;
  EXPECT_EQ("Unable to open file \"" + file_name_ + "\": No such file or directory", ErrorOf(extractor));
}

TEST_F(GageFileTest, ASectionWithoutObservationsIsACheckFailure) {
  WriteFile("title\nDATA: Time Stage(H)\n1 2\n");
  TLakeGageObsExtractor extractor;
  extractor.SetModelOutputFileName(file_name_);
  try {
    extractor.ReadSimulatedValues();
    FAIL() << "no check failure";
  } catch (const ECheckFailure& failure) {
    // Only the start of the message is compared, since the line number behind it changes with any
    // edit of the reader's source.
    EXPECT_EQ(0, std::string_view(failure.what()).find("Assertion failed (readgageoutput, line "));
  }
}

TEST_F(GageFileTest, ATruncatedOrGarbledFileNeverCrashes) {
  const std::string content =
      std::string(kLakeTitle) + std::string(kLakeHeader) + "1.0 100 5E5 1 2\n2.0 110 6E5 3 4\n";
  AddObservation("STAGE(H)", 1.5);
  // Tries every prefix, from the empty file to the whole content. A cut inside a line must be an
  // error even where the rest can be read, as 110 cut to 11 is still a number. Only the empty file
  // and the four prefixes that end with a newline reach the check of known results further down.
  for (std::size_t length = 0; length <= content.size(); ++length) {
    SCOPED_TRACE(length);
    WriteFile(content.substr(0, length));
    TLakeGageObsExtractor extractor;
    const std::string error = ErrorOf(extractor);
    // A file cut inside a line is told so, whatever the part of the line left.
    if (length > 0 && content[length - 1] != '\n') {
      EXPECT_NE(std::string::npos, error.find("\" ends inside a line (line ")) << error;
      continue;
    }
    const bool known = error == "(no error)" || error.rfind("The gage file ", 0) == 0 ||
                       error.rfind("Line ", 0) == 0 || error.find("\" is an invalid float") != std::string::npos;
    EXPECT_TRUE(known) << error;
  }
  std::string garbage;
  // A fixed formula gives the same bytes in every run. Since 7919 is odd, each stretch of 256
  // bytes holds every byte value once, line ends, quotes and zero bytes among them.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  WriteFile(garbage);
  TLakeGageObsExtractor extractor;
  EXPECT_NE("(no error)", ErrorOf(extractor));
}

// One file content with a single observation and its expected value; the name only labels a
// failure.
struct LayoutCase {
  std::string_view name;
  std::string_view content;
  std::string_view type;
  double time;
  double expected;
};

TEST_F(GageFileTest, TheHeaderIsTheFirstDataLineOfLinesTwoAndThree) {
  const LayoutCase cases[] = {
      {"standard layout", "title\nDATA: Time Stage\n1 5\n2 6\n", "STAGE", 2.0, 6.0},
      {"another label on line 2, line 3 a row", "title\nCOLUMNS: Time Stage\n1 5\n2 6\n", "STAGE", 1.0, 5.0},
      {"diversion: second title line", "title\nSTREAM SEGMENT 3\nDATA: Time Stage\n1 5\n2 6\n", "STAGE", 1.5, 5.5},
      {"label in lower case", "title\nsecond title\ndata: Time Stage\n1 5\n", "STAGE", 1.0, 5.0},
      {"quoted lines", "\"t\"\n\"SEGMENT 3 IS DIVERTED\"\n'DATA: Time Stage'\n1 5\n", "STAGE", 1.0, 5.0},
      {"blank second title line", "title\n\nDATA: Time Stage\n1 5\n", "STAGE", 1.0, 5.0},
  };
  // A placeholder whose type and time each case fills in, so that the loop does not pile up
  // observations.
  AddObservation("", 0.0);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.content);
    observations_.front()->ObsType = std::string(c.type);
    observations_.front()->ObsTime = c.time;
    TSfrGageObsExtractor extractor;
    EXPECT_EQ((std::vector<double>{c.expected}), Run(extractor));
  }
}

TEST_F(GageFileTest, ADataLineElsewhereIsNoHeader) {
  const ErrorCase cases[] = {
      // line 2 is the header, so a second DATA: line is a bad row
      {"title\nDATA: Time Stage\nDATA: Time Stage\n1 5\n", "\"DATA:\" is an invalid float on line 3 of the gage file \"<file>\""},
      // DATA: only on line 4: line 2 names the columns and line 3 is a row
      {"title\nsecond\nthird\nDATA: Time Stage\n1 5\n", "\"third\" is an invalid float on line 3 of the gage file \"<file>\""},
      {"title\nsecond\nDATA:Time Stage\n1 5\n", "\"DATA:Time\" is an invalid float on line 3 of the gage file \"<file>\""},
      // rows after a header on line 3 keep their own line numbers
      {"title\nsecond\nDATA: Time Stage\n1 5\n\n", "Line 5 of the gage file \"<file>\" is blank."},
      {"title\nsecond\nDATA: Time Stage Flow\n1 5\n",
       "Line 4 of the gage file \"<file>\" holds 2 numbers, fewer than the 3 columns its header names."},
      {"title\nsecond\nDATA: Time Stage\n", "The gage file \"<file>\" holds no data rows."},
      {"title\nCOLUMNS: Time Stage\n", "The gage file \"<file>\" holds no data rows."},
      {"title\n \nthird\n1 5\n", "Line 2 of the gage file \"<file>\" is blank; it must name the columns."},
  };
  AddObservation("STAGE", 1.0);
  ExpectErrors<TSfrGageObsExtractor>(cases);
}

TEST_F(GageFileTest, DiversionGageGivesItsOwnColumns) {
  WriteFile(
      "\"GAGE No.   9:  K,I,J Coord. =    1,   5,   7;  STREAM SEGMENT NO. =    3;  REACH NO. =   1 \"\n"
      "\"STREAM SEGMENT   3 IS DIVERTED FROM SEGMENT   1 DIVERSION TYPE IS IPRIOR OF   0 \"\n"
      "\"DATA:   Time      Stage    Max.-Rate   Rate-Diverted  Upstream-Flow \"\n"
      "  1.0000E+00  2.0000E+00  5.0000E+01  4.0000E+01  1.0000E+02\n"
      "  2.0000E+00  3.0000E+00  5.0000E+01  2.0000E+01  8.0000E+01\n");
  AddObservation("STAGE", 1.0);
  AddObservation("MAX.-RATE", 2.0);
  AddObservation("RATE-DIVERTED", 1.5);
  AddObservation("upstream-flow", 2.0);
  AddObservation("FLOW", 1.0);     // a diversion gage has no flow column of its own
  AddObservation("GW_FLOW", 1.0);  // nor the factors of the groundwater flow
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{2.0, 50.0, 30.0, 80.0, MissingValue, MissingValue}), Run(extractor));
}

TEST_F(GageFileTest, ANameIsFoundWithOrWithoutItsFinalPeriod) {
  // An exact match, apart from letter case, wins over one that differs by a final period, whatever
  // the order in the header: with both names present, "TOTAL-COND." takes 9 and "TOTAL-COND" takes
  // 7. Exactly one period may be added or dropped, so "Total-Cond.." matches neither.
  const LayoutCase cases[] = {
      {"all-rates header, standard name", "t\nDATA: Time Total-Cond Vol.Change\n1 7 8\n", "TOTAL-COND.", 1.0, 7.0},
      {"all-rates header, name as written", "t\nDATA: Time Total-Cond Vol.Change\n1 7 8\n", "TOTAL-COND", 1.0, 7.0},
      {"standard header, name as written", "t\nDATA: Time Total-Cond.\n1 7\n", "TOTAL-COND", 1.0, 7.0},
      {"letter case does not matter", "t\nDATA: Time total-cond\n1 7\n", "TOTAL-COND.", 1.0, 7.0},
      {"both in the header: each its own", "t\nDATA: Time Total-Cond Total-Cond.\n1 7 9\n", "TOTAL-COND.", 1.0, 9.0},
      {"both in the header, other order", "t\nDATA: Time Total-Cond. Total-Cond\n1 9 7\n", "TOTAL-COND", 1.0, 7.0},
      {"any standard name", "t\nDATA: Time Precip Evap\n1 3 4\n", "EVAP.", 1.0, 4.0},
      {"only one final period", "t\nDATA: Time Total-Cond..\n1 7\n", "TOTAL-COND", 1.0, MissingValue},
      {"not another last letter", "t\nDATA: Time Total-Cond:\n1 7\n", "TOTAL-COND", 1.0, MissingValue},
      {"not a shorter name", "t\nDATA: Time Total-Con\n1 7\n", "TOTAL-COND", 1.0, MissingValue},
  };
  AddObservation("", 0.0);
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.content);
    observations_.front()->ObsType = std::string(c.type);
    observations_.front()->ObsTime = c.time;
    TLakeGageObsExtractor extractor;
    EXPECT_EQ((std::vector<double>{c.expected}), Run(extractor));
  }
}

TEST_F(GageFileTest, LakeGageReadsTheColumnsOfItsOtherLayouts) {
  WriteFile(
      "\"GAGE No.   2:  Lake No. =   1 \"\n"
      "\"DATA:   Time   Stage(H)   Volume   Vol.Change   Precip.   Evap.   LAK-Runoff   UZF-Runoff   "
      "GW-Inflw   GW-Outflw   SW-Inflw   SW-Outflw   Withdrawal   Lake-Inflx   Total-Cond   "
      "Percent-Err   Cum-Prcnt-Err \"\n"
      "1.0 10.0 100.0 0.0 1.0 2.0 3.0 4.0 5.0 6.0 7.0 8.0 9.0 10.0 11.0 0.01 0.02\n"
      "2.0 12.0 120.0 20.0 1.0 2.0 5.0 8.0 5.0 6.0 7.0 8.0 9.0 10.0 13.0 0.03 0.04\n");
  struct Case {
    std::string_view type;
    double expected;
  };
  // Time 1.5 lies halfway, so each value is the mean of the two rows, as (3 + 5) / 2 = 4 for
  // LAK-RUNOFF. Both spellings of the total conductance lead to the same column, but RUNOFF must
  // not be matched to a name that merely ends with it.
  const Case cases[] = {
      {"STAGE(H)", 11.0},      {"VOL.CHANGE", 10.0},  {"LAK-RUNOFF", 4.0},
      {"UZF-RUNOFF", 6.0},     {"TOTAL-COND", 12.0},  {"TOTAL-COND.", 12.0},
      {"PERCENT-ERR", 0.02},   {"CUM-PRCNT-ERR", 0.03},
      {"RUNOFF", MissingValue},  // split in two with the unsaturated-zone package
  };
  for (const Case& c : cases) AddObservation(c.type, 1.5);
  TLakeGageObsExtractor extractor;
  const std::vector<double> values = Run(extractor);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].type);
    EXPECT_DOUBLE_EQ(cases[i].expected, values[i]);
  }
}

TEST_F(GageFileTest, GroundwaterFlowHasASlotOfItsOwnInATwelveColumnStreamGage) {
  // With the unsaturated-zone package the runoff is split in two, so the file has twelve
  // value columns and "Hyd.Grad." is value 11, the place the derived column takes with the
  // standard eleven.
  WriteFile(
      "\"GAGE No.   3:  K,I,J Coord. =    1,  10,   4;  STREAM SEGMENT NO. =    1;  REACH NO. =   1 \"\n"
      "\"DATA:   Time   Stage   Flow   Depth   Width   Midpt-Flow   Precip.   ET   SFR-Runoff   "
      "UZF-Runoff   Conductance   HeadDiff   Hyd.Grad. \"\n"
      "1.0 5.0 100.0 1.0 3.0 99.0 0.0 0.0 0.5 0.25 2.0 0.5 0.01\n"
      "3.0 5.5 120.0 1.2 3.1 119.0 0.0 0.0 1.5 0.75 4.0 1.5 0.03\n");
  AddObservation("HYD.GRAD.", 1.0);
  AddObservation("HYD.GRAD.", 3.0);
  AddObservation("GW_FLOW", 1.0);
  AddObservation("GW_FLOW", 2.0);
  AddObservation("SFR-RUNOFF", 3.0);
  AddObservation("UZF-RUNOFF", 2.0);
  AddObservation("RUNOFF", 1.0);
  TSfrGageObsExtractor extractor;
  // Hyd.Grad. keeps its 0.01 and 0.03 while GW_FLOW gives the product 1 and, between 1 and 6, the
  // 3.5. If both shared index 11, one would show the other's values.
  EXPECT_EQ((std::vector<double>{0.01, 0.03, 1.0, 3.5, 1.5, 0.5, MissingValue}), Run(extractor));
  EXPECT_EQ(11, extractor.ColumnIndex("Hyd.Grad."));
  EXPECT_EQ(12, extractor.ColumnIndex("GW_FLOW"));
}

// Each observation that gets MissingValue is noted with why, in the words of the file; a
// value that overflows is noted as an error. <file> stands for the file's name.
struct TNoteCase {
  std::string_view type;
  double time;
  double value;            // the simulated value
  std::string_view note;   // empty: none
  // The expected error flag of the note; it is compared only where a note is expected.
  bool error;
};

// Adds to the file fixture a check of the notes an extractor leaves beside its values.
class GageNotesTest : public GageFileTest {
 protected:
  // Case i is matched with observation i, so the call needs an empty observation list and fits
  // once into a test.
  template <typename Extractor, std::size_t N>
  void ExpectNotes(std::string_view content, const TNoteCase (&cases)[N]) {
    WriteFile(content);
    for (const TNoteCase& c : cases) AddObservation(c.type, c.time);
    Extractor extractor;
    const std::vector<double> values = Run(extractor);
    for (std::size_t i = 0; i < N; ++i) {
      SCOPED_TRACE(std::string(cases[i].type) + " at " + std::to_string(cases[i].time));
      EXPECT_EQ(cases[i].value, values[i]);
      std::string expected(cases[i].note);
      if (auto at = expected.find("<file>"); at != std::string::npos) expected.replace(at, 6, file_name_);
      const TMissingValueNote* note = nullptr;
      for (const TMissingValueNote& n : extractor.MissingValueNotes) {
        // Notes are found by the address of their observation, not by position, because
        // observations with a value have none.
        if (n.observation == observations_[i].get()) note = &n;
      }
      if (expected.empty()) {
        EXPECT_EQ(nullptr, note);
        continue;
      }
      // Ends the function when the note is lacking, so that the lines below do not follow a null
      // pointer.
      ASSERT_NE(nullptr, note);
      EXPECT_EQ(expected, note->reason);
      EXPECT_EQ(cases[i].error, note->error);
    }
  }
};

TEST_F(GageNotesTest, LakeGageSaysWhyAValueIsMissingOrOverflows) {
  // A missing neighbour is reported by the time of its own row, here 2 for both 1.5 and 2.5. At
  // 3.5 the difference of -1E308 and 1E308 exceeds the range of a double, although the midpoint
  // itself would be 0. A known column is named as in the standard list, "Precip.", and an unknown
  // one as the observation spells it.
  const TNoteCase cases[] = {
      {"STAGE(H)", 1.0, 100, "", false},
      {"STAGE(H)", 9.0, MissingValue, "the observation time 9 lies after the last time of \"<file>\" (4)", false},
      {"STAGE(H)", 1.5, MissingValue, "the row at time 2 of \"<file>\" holds -1E31 in column \"Stage(H)\"", false},
      {"STAGE(H)", 2.5, MissingValue, "the row at time 2 of \"<file>\" holds -1E31 in column \"Stage(H)\"", false},
      {"STAGE(H)", 3.5, MissingValue,
       "interpolating column \"Stage(H)\" of \"<file>\" between 1E308 at time 3 and -1E308 at time 4 overflows", true},
      {"STAGE(H)", 4.0, -1e308, "", false},
      {"PRECIP.", 1.0, MissingValue, "the file \"<file>\" has no column \"Precip.\"", false},
      {"NO-SUCH", 1.0, MissingValue, "the file \"<file>\" has no column \"NO-SUCH\"", false},
      {"VOLUME", 3.5, 7.5e5, "", false},
  };
  ExpectNotes<TLakeGageObsExtractor>(std::string(kLakeTitle) +
                                         "\"DATA:   Time      Stage(H)   Volume\"\n"
                                         "1 100 5E5\n2 -1E31 6E5\n3 1E308 7E5\n4 -1E308 8E5\n",
                                     cases);
}

// The note names the factor the file lacks, Conductance being present, and explains how the
// derived value is made.
TEST_F(GageNotesTest, StreamGageSaysWhichFactorOfGroundwaterFlowIsLacking) {
  const TNoteCase cases[] = {
      {"GW_FLOW", 1.0, MissingValue,
       "the file \"<file>\" has no column \"HeadDiff\", and GW_FLOW is Conductance times HeadDiff", false},
  };
  ExpectNotes<TSfrGageObsExtractor>("title\nDATA: Time Stage Flow Conductance\n1 5 100 2\n", cases);
}

TEST_F(GageNotesTest, GroundwaterFlowThatOverflowsIsAnError) {
  // 1E200 * 1E200 exceeds the range of a double. Time 1.5 needs that row for interpolation and so
  // gets the same note, naming time 1. Reading goes on after the overflow: the row at time 2 still
  // gives 2 * 2 = 4.
  const TNoteCase cases[] = {
      {"GW_FLOW", 1.0, MissingValue, "GW_FLOW (Conductance times HeadDiff) at time 1 of \"<file>\" overflows", true},
      {"GW_FLOW", 1.5, MissingValue, "GW_FLOW (Conductance times HeadDiff) at time 1 of \"<file>\" overflows", true},
      {"GW_FLOW", 2.0, 4.0, "", false},
  };
  ExpectNotes<TSfrGageObsExtractor>("title\nDATA: Time Conductance HeadDiff\n1 1E200 1E200\n2 2 2\n", cases);
}

}  // namespace
}  // namespace quillet
