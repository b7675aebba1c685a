#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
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
  void TearDown() override { std::remove(file_name_.c_str()); }

  void WriteFile(std::string_view content) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    file_name_ = ::testing::TempDir() + "gage_" + info->name() + ".gag";
    std::ofstream out(file_name_, std::ios::binary);
    out << content;
  }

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
    for (auto& observation : observations_) extractor.AddObservation(observation.get());
    extractor.ReadSimulatedValues();
    std::vector<double> values;
    for (auto& observation : observations_) values.push_back(observation->SimulatedValue);
    return values;
  }

  std::string ErrorOf(TCustomGageObsExtractor& extractor) {
    try {
      Run(extractor);
    } catch (const std::exception& error) {
      return error.what();
    }
    return "(no error)";
  }

  std::string file_name_;
  std::vector<std::unique_ptr<TGageObsValue>> observations_;
};

TEST(LineTokenScanner, SplitsAtBlanksAndKeepsQuotedTextTogether) {
  struct Case {
    std::string_view line;
    std::vector<std::string> tokens;
  };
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
    std::string_view token;
    while (scanner.Next(token)) tokens.emplace_back(token);
    EXPECT_EQ(c.tokens, tokens);
  }
}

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
  ASSERT_EQ(16u, LakeGageColumns().size());
  EXPECT_EQ("Stage(H)", LakeGageColumns().front());
  EXPECT_EQ("Total-Cond.", LakeGageColumns()[11]);
  EXPECT_EQ("Del-V-Cum", LakeGageColumns().back());
  ASSERT_EQ(11u, StreamGageColumns().size());
  EXPECT_EQ("Conductance", StreamGageColumns()[8]);
  EXPECT_EQ("Hyd.Grad.", StreamGageColumns().back());
}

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
  for (const Case& c : cases) AddObservation(c.type, c.time);
  TLakeGageObsExtractor extractor;
  const std::vector<double> values = Run(extractor);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::string(cases[i].type) + " at " + std::to_string(cases[i].time));
    EXPECT_DOUBLE_EQ(cases[i].expected, values[i]);
  }
}

TEST_F(GageFileTest, ReadsAnyLineEndsSpacingAndAnUnquotedHeader) {
  const std::string_view files[] = {
      "title\r\nDATA: Time Stage(H) Volume\r\n1 10 1.5E+02\r\n2 20 2.5e2\r\n",
      "title\rDATA: Time Stage(H) Volume\r1 10 1.5E+02\r2 20 2.5e2",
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
  EXPECT_EQ(11, extractor.ColumnIndex("gw_flow"));
}

TEST_F(GageFileTest, GroundwaterFlowNeedsBothFactors) {
  WriteFile("title\nDATA: Time Stage Flow Conductance\n1 5 100 2\n2 6 110 3\n");
  AddObservation("GW_FLOW", 1.0);
  AddObservation("CONDUCTANCE", 2.0);
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{MissingValue, 3.0}), Run(extractor));
}

TEST_F(GageFileTest, GroundwaterFlowIsMissingWhereAFactorIsMissing) {
  WriteFile("title\nDATA: Time Conductance HeadDiff\n1 -1E31 -2\n2 3 -1.0E+31\n3 3 2\n");
  AddObservation("GW_FLOW", 1.0);
  AddObservation("GW_FLOW", 2.0);
  AddObservation("GW_FLOW", 3.0);
  TSfrGageObsExtractor extractor;
  EXPECT_EQ((std::vector<double>{MissingValue, MissingValue, 6.0}), Run(extractor));
}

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
  Run(extractor);
  EXPECT_EQ(0, extractor.ColumnIndex("volume"));
  EXPECT_EQ(1, extractor.ColumnIndex("Stage(H)"));
  EXPECT_EQ(-2, extractor.ColumnIndex("Runoff"));   // known, but not in this file
  EXPECT_EQ(-1, extractor.ColumnIndex("Unknown"));  // not a gage column at all
}

TEST_F(GageFileTest, BadFilesAreErrorsThatNameTheFileAndLine) {
  struct Case {
    std::string_view content;
    std::string_view expected;  // <file> stands for the file name
  };
  const Case cases[] = {
      {"", "The gage file \"<file>\" has fewer than two lines: a title line and a column header are needed."},
      {"title only\n",
       "The gage file \"<file>\" has fewer than two lines: a title line and a column header are needed."},
      {"title\n  \t\n1 2\n", "Line 2 of the gage file \"<file>\" is blank; it must name the columns."},
      {"title\n\"\"\n1 2\n", "Line 2 of the gage file \"<file>\" is blank; it must name the columns."},
      {"title\nDATA: Time Stage(H)\n", "The gage file \"<file>\" holds no data rows."},
      {"title\nDATA: Time Stage(H)\n1 2\n\n3 4\n", "Line 4 of the gage file \"<file>\" is blank."},
      {"title\nDATA: Time Stage(H)\n1 2\n2 abc\n", "\"abc\" is an invalid float"},
      {"title\nDATA: Time Stage(H)\n1 1.5D+02\n", "\"1.5D+02\" is an invalid float"},
      {"title\nDATA: Time Stage(H)\n1 1e400\n", "\"1e400\" is an invalid float"},
      {"title\nDATA: Time Stage(H)\n1 \"\"\n", "\"\" is an invalid float"},
      {"title\nDATA: Time Stage(H)\n1 2\n2 3 4\n",
       "Line 4 of the gage file \"<file>\" holds 3 numbers; the first data row holds 2."},
      {"title\nDATA: Time Stage(H) Volume\n1 2\n",
       "Line 3 of the gage file \"<file>\" holds 2 numbers, fewer than the 3 columns its header names."},
      {"title\nDATA: Time Stage(H)\n2 2\n1.5E+00 3\n",
       "Line 4 of the gage file \"<file>\": the time 1.5E+00 is earlier than the time of the line before."},
  };
  AddObservation("STAGE(H)", 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    WriteFile(c.content);
    std::string expected(c.expected);
    if (auto at = expected.find("<file>"); at != std::string::npos) expected.replace(at, 6, file_name_);
    TLakeGageObsExtractor extractor;
    EXPECT_EQ(expected, ErrorOf(extractor));
  }
}

TEST_F(GageFileTest, AnAbsurdlyLongTokenIsShortenedInTheMessage) {
  WriteFile("title\nDATA: Time Stage(H)\n1 " + std::string(500, 'x') + "\n");
  AddObservation("STAGE(H)", 1.0);
  TLakeGageObsExtractor extractor;
  EXPECT_EQ("\"" + std::string(77, 'x') + "...\" is an invalid float", ErrorOf(extractor));
}

TEST_F(GageFileTest, AMissingFileIsTheOpenError) {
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
    EXPECT_EQ(0, std::string_view(failure.what()).find("Assertion failed (readgageoutput, line "));
  }
}

TEST_F(GageFileTest, ATruncatedOrGarbledFileNeverCrashes) {
  const std::string content =
      std::string(kLakeTitle) + std::string(kLakeHeader) + "1.0 100 5E5 1 2\n2.0 110 6E5 3 4\n";
  AddObservation("STAGE(H)", 1.5);
  for (std::size_t length = 0; length <= content.size(); ++length) {
    SCOPED_TRACE(length);
    WriteFile(content.substr(0, length));
    TLakeGageObsExtractor extractor;
    const std::string error = ErrorOf(extractor);
    const bool known = error == "(no error)" || error.rfind("The gage file ", 0) == 0 ||
                       error.rfind("Line ", 0) == 0 || error.find("\" is an invalid float") != std::string::npos;
    EXPECT_TRUE(known) << error;
  }
  std::string garbage;
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919 + 13) % 256);
  WriteFile(garbage);
  TLakeGageObsExtractor extractor;
  EXPECT_NE("(no error)", ErrorOf(extractor));
}

}  // namespace
}  // namespace quillet
