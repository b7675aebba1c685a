/*
 * Checks the text description of groundwater model output files, and the messages given when a
 * file cannot be described. A test writes a small file into a scratch folder, as text from the
 * constants below or as bytes from the binary fixture helpers, and then describes it under a
 * guessed or a named kind. Describe gathers the lines that the describer hands to its callback,
 * and ErrorOf turns a thrown error into its message, so that most expectations compare whole
 * texts. Guessing the kind and finding the layout of a binary SWI file are also tested directly.
 * Several tests index into the lines returned, so adding or moving a line of a description means
 * changing those indexes too.
 */
#include "quillet/DescribeOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "../readers/binary_fixture.h"
#include "TestSupport.h"
#include "common/Numbers.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;
using fixture::Label;
using fixture::Record;

// The quotes belong to the file: title and header lines are quoted, data rows are not. The two
// rows give the times 1 and 2 that the description must show.
constexpr std::string_view kLakeGage =
    "\"GAGE No.   1:  Lake No. =   1 \"\n"
    "\"DATA:   Time      Stage(H)   Volume \"\n"
    "  1.0000E+00  1.0000E+02  5.0000E+05\n"
    "  2.0000E+00  1.1000E+02  6.0000E+05\n";
constexpr std::string_view kStreamGage =
    "\"GAGE No.   2:  K,I,J Coord. =    1,  12,   5 \"\n"
    "\"DATA: Time Stage Flow Conductance HeadDiff \"\n"
    "  1.0  5.0  10.0  2.0  0.5\n";
constexpr std::string_view kDiversionGage =
    "\"GAGE No.  9:  STREAM SEGMENT NO. =    3 \"\n"
    "\"STREAM SEGMENT   3 IS DIVERTED FROM SEGMENT   1 \"\n"
    "\"DATA: Time Stage Max.-Rate Rate-Diverted Upstream-Flow \"\n"
    "   1.000E+00   2.000E+00   5.000E+01   4.000E+01   1.000E+02\n";
// The well names contain a blank, so a row cannot simply be split at white space. The inactive
// line has a time but text in place of its numbers, and it still counts as a line of PUMP 1.
constexpr std::string_view kWellFile =
    "WELLID                Totim            Qin           Qout           Qnet          QCumu          hwell\n"
    "PUMP 1                1.000000E+00  -1.000000E+01   0.000000E+00  -1.000000E+01  -1.000000E+01   5.000000E+01\n"
    "PUMP 1                2.000000E+00   (Well is inactive)\n"
    "PUMP 2                1.500000E+00  -3.000000E+01   0.000000E+00  -3.000000E+01  -5.000000E+01   4.600000E+01\n";
// Real numbers come in two Fortran forms: with a D exponent, and with the exponent letter dropped,
// so that -1.5+01 means -15. A column name is the point's name followed by a three-digit surface
// number, and the surfaces of one point stand side by side.
constexpr std::string_view kSwiText =
    "TIME WELL_A001 WELL_A002 WELL_B001 WELL_B002\n"
    "0.0 -1.0D+01 -2.0D+01 -1.5+01 -2.5+01\n"
    "1.0D+01 -1.1D+01 -2.1D+01 -1.6+01 -2.6+01\n";
// The blank line and the row separated by commas must both be accepted: the file holds two
// observations, MW_01 and MW_02.
constexpr std::string_view kHobFile =
    " \"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n"
    "   101.25317       101.40000      MW_01\n"
    "\n"
    "   100.87012,100.95000,MW_02\n";
// There is no header line, so the first line is already an observation.
constexpr std::string_view kFlowFile = "  -1.2345678E+02  -1.2000000E+02  DRN_NORTH\n";

class Describing : public testing::ScratchFolder {
 protected:
  // An empty kind leaves the describer to guess the kind from the content; a word such as "lak"
  // sets it.
  Lines Describe(std::string_view name, std::string_view kind = "") const {
    Lines lines;
    // The callback receives a view, so each line is copied into a string of its own that outlives
    // the call.
    DescribeModelOutput(std::string(name), kind, [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
  }

  /// The message of the error that describing the file throws, or "" when it throws none.
  std::string ErrorOf(std::string_view name, std::string_view kind = "") const {
    return fixture::MessageOf([&] { Describe(name, kind); });
  }
};

// Each row is one time followed by the values at that time.
std::string SwiRows(const std::vector<std::vector<double>>& rows, bool single, bool framed) {
  return fixture::SwiBinaryFile(rows, single, framed);
}

TEST_F(Describing, KindsAreGuessedFromTheContent) {
  // The keyword stays empty where the content fits a kind shared by several packages, as with SUB
  // and SWT or the flow observation packages, and is set where one package remains.
  struct Case {
    std::string name;
    std::string content;
    TOutputKind kind;
    std::string_view keyword;
  };
  // Two times are the least that a binary SWI file needs to be recognised; a single time is
  // refused in the next test.
  const std::vector<double> time0 = {0.0, -20.0, -21.0};
  const std::vector<double> time1 = {10.0, -19.5, -20.5};
  const Case cases[] = {
      {"lake.gag", std::string(kLakeGage), TOutputKind::kGageFile, ""},
      {"stream.gag", std::string(kStreamGage), TOutputKind::kGageFile, ""},
      {"diversion.gag", std::string(kDiversionGage), TOutputKind::kGageFile, ""},
      {"pump.mnwi", std::string(kWellFile), TOutputKind::kWellFile, "mnw2"},
      {"zeta.zobs", std::string(kSwiText), TOutputKind::kSwiFile, "swi"},
      {"heads.hob", std::string(kHobFile), TOutputKind::kObservationOutput, "hob"},
      // Names that look like numbers make rows of numbers under a header, as an SWI text file
      // has; the model's header tells them apart, and so does a header name with a blank.
      {"numbers.hob",
       " \"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n   101.25  101.4  1001\n"
       "   100.87  100.95  1002\n",
       TOutputKind::kObservationOutput, "hob"},
      {"quoted.hob", "\"SIMULATED\" \"OBSERVED VALUE\" NAME\n   101.25  101.4  1001\n   100.87  100.95  1002\n",
       TOutputKind::kObservationOutput, "hob"},
      {"drains.drob", std::string(kFlowFile), TOutputKind::kObservationOutput, ""},
      {"single.sub", fixture::ArrayFile({Record(1.0)}, true), TOutputKind::kArrayFile, ""},
      {"framed.swt", fixture::ArrayFile({Record(1.0)}, false, true), TOutputKind::kArrayFile, ""},
      {"zeta.bin", SwiRows({time0, time1}, false, false), TOutputKind::kSwiFile, "swi"},
      {"zeta_framed.bin", SwiRows({time0, time1}, true, true), TOutputKind::kSwiFile, "swi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(c.name, c.content);
    const TDescribedKind kind = GuessKind(c.name);
    EXPECT_EQ(c.kind, kind.kind);
    EXPECT_EQ(c.keyword, kind.keyword);
  }
}

TEST_F(Describing, AFileOfNoKindIsAnError) {
  // Some of these come close to a known kind. The third has the head observation header, but its
  // row holds one value and a name instead of two values and a name.
  const std::string cases[] = {
      "BEGIN OUTPUT_FILES\n  LIST run.lst\nEND OUTPUT_FILES\n",
      "just a line of text\n",
      " \"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n  101.25  MW_01\n",
      fixture::RandomBytes(1000, 7),
      // One time only: nothing tells the values per time.
      SwiRows({{0.0, -20.0, -21.0}}, false, false),
  };
  for (const std::string& content : cases) {
    // The trace is cut to 40 characters because one of the contents is 1000 random bytes.
    SCOPED_TRACE(content.substr(0, 40));
    WriteFile("some.file", content);
    EXPECT_EQ("The file \"some.file\" is none of the model output files that quillet describes (binary array "
              "files of SUB and SWT, SWI observation files, lake and stream gage files, multi-node well "
              "files, head and flow observation output). If it is one of them, name its kind after the "
              "file: sub, swt, lak, sfr, mnw2, swi, hob, chob, drob, rvob, gbob or stob.",
              ErrorOf("some.file"));
  }
}

TEST_F(Describing, KindWords) {
  // The words are written in mixed case because case must not matter.
  for (const std::string_view word : {"sub", "SWT", "Lak", "sfr", "mnw2", "swi", "hob", "chob", "DROB", "rvob",
                                      "gbob", "stob"}) {
    SCOPED_TRACE(std::string(word));
    EXPECT_NO_THROW(KindNamed(word));
  }
  // The keyword comes back in lower case however the word was typed.
  EXPECT_EQ("drob", KindNamed("DROB").keyword);
  EXPECT_EQ(TOutputKind::kGageFile, KindNamed("Lak").kind);
  // The file itself is a good gage file, so the error can come from the kind word alone.
  WriteFile("lake.gag", kLakeGage);
  EXPECT_EQ("\"derived\" is not a kind of model output file that quillet describes; the kinds are sub, swt, "
            "lak, sfr, mnw2, swi, hob, chob, drob, rvob, gbob and stob.",
            ErrorOf("lake.gag", "derived"));
}

TEST_F(Describing, FilesThatCannotBeDescribedAsTheKindNamed) {
  // No kind is named here, so emptiness must be reported before the guess could fail with its
  // longer message.
  WriteFile("empty.gag", "");
  EXPECT_EQ("The file \"empty.gag\" is empty; there is nothing to describe.", ErrorOf("empty.gag"));
  WriteFile("model.sub", fixture::ArrayFile({Record(1.0)}, true));
  EXPECT_EQ("The file \"model.sub\" is binary, but a file of the kind lak is text.", ErrorOf("model.sub", "lak"));
  // The same array file passes the binary check for swi, and fails later because its bytes fit no
  // SWI layout.
  EXPECT_EQ(
      "The binary SWI observation file \"model.sub\" does not show its layout: no width of 4 or 8 bytes and no "
      "number of values per time make it a whole number of at least two times whose times are zero or more and "
      "ascend.",
      ErrorOf("model.sub", "swi"));
  WriteFile("heads.hob", kHobFile);
  // Read as a flow file, the header is the first line.
  EXPECT_EQ("\"SIMULATED EQUIVALENT\" is an invalid float (line 1 of \"heads.hob\")", ErrorOf("heads.hob", "drob"));
  WriteFile("short.hob", "header\n  1.5  2.5\n");
  EXPECT_EQ("Error reading 2 in \"short.hob\".", ErrorOf("short.hob", "hob"));
  // With a single title line the file ends before any line that could name the columns.
  WriteFile("title.gag", "\"GAGE No. 1\"\n");
  EXPECT_EQ("The gage file \"title.gag\" has no column header on line 2 or 3.", ErrorOf("title.gag", "lak"));
}

TEST_F(Describing, ArrayFile) {
  // The arguments after the label are columns, rows and layer. Layer -2 must be listed as layer 2,
  // so the layers 1, -2, 3 and 5 become "1-3, 5". The two SUBSIDENCE records differ in size, 3 by
  // 2 and 4 by 1, which gives the "several sizes" line.
  std::vector<fixture::TRecord> records = {
      Record(1.0, Label("SUBSIDENCE"), 3, 2, 1),         Record(1.0, Label("LAYER COMPACTION"), 3, 2, 1),
      Record(1.0, Label("LAYER COMPACTION"), 3, 2, -2),  Record(1.0, Label("LAYER COMPACTION"), 3, 2, 3),
      Record(1.0, Label("LAYER COMPACTION"), 3, 2, 5),   Record(2.5, Label("SUBSIDENCE"), 4, 1, 1),
  };
  WriteFile("model.sub", fixture::ArrayFile(records, false, true));
  // Records are grouped by label, in the order in which the labels first appear. The four LAYER
  // COMPACTION records share one time, so they show one distinct time. Naming the kind puts SUB
  // alone in the Kind line.
  EXPECT_EQ((Lines{"File: model.sub", "Kind: binary array file (SUB)", "Precision: double", "Layout: framed",
                   "Records: 6", "Label \"SUBSIDENCE\"", "  Layers: 1",
                   "  Arrays: of several sizes, the first 3 columns, 2 rows",
                   "  Records: 2, first time 1, last time 2.5", "  Distinct times (2):", "    1 2.5",
                   "Label \"LAYER COMPACTION\"", "  Layers: 1-3, 5", "  Array: 3 columns, 2 rows",
                   "  Records: 4, first time 1, last time 1", "  Distinct times (1):", "    1"}),
            Describe("model.sub", "SUB"));
}

// The time a run in single precision reaches is a float; the text shown must read back as
// the very double the subsidence reader compares observation times with.
TEST_F(Describing, ArrayFileTimesReadBackAsTheRecordsTimes) {
  float time = 0.0f;
  std::vector<fixture::TRecord> records;
  // Adding 0.1f repeatedly gathers rounding error, so the sum after 3650 steps is near 365 but not
  // equal to it. Records are kept at steps 1825 and 3650, so the last one holds the final value of
  // time.
  for (int step = 1; step <= 3650; ++step) {
    time += 0.1f;
    if (step % 1825 == 0) records.push_back(Record(static_cast<double>(time)));
  }
  WriteFile("model.sub", fixture::ArrayFile(records, true));
  const Lines lines = Describe("model.sub");
  ASSERT_EQ(11u, lines.size());
  EXPECT_EQ("Precision: single", lines[2]);
  EXPECT_EQ("Layout: plain", lines[3]);
  const std::string& times = lines[10];
  // The distinct times stand on one line separated by blanks, so the text after the last blank is
  // the last time.
  const std::size_t blank = times.rfind(' ');
  EXPECT_EQ(std::optional<double>(static_cast<double>(time)), common::ParseReal(times.substr(blank + 1)));
  // Proves that the sum did drift; otherwise the check above would also pass for a time rounded to
  // 365.
  EXPECT_NE(std::optional<double>(365.0), common::ParseReal(times.substr(blank + 1)));
}

TEST_F(Describing, ATruncatedArrayFileIsAnErrorNeverACrash) {
  const std::string whole = fixture::ArrayFile({Record(1.0), Record(2.0, Label("LAYER COMPACTION"))}, true, true);
  // A cut at exactly half the size leaves one whole record, which is a valid file and is therefore
  // skipped. This holds only while both records take the same number of bytes.
  const std::size_t first_record = whole.size() / 2;
  for (std::size_t length = 1; length < whole.size(); ++length) {
    if (length == first_record) continue;
    SCOPED_TRACE(length);
    WriteFile("model.sub", whole.substr(0, length));
    EXPECT_NE("", ErrorOf("model.sub", "sub"));
  }
}

TEST_F(Describing, SwiBinaryLayoutFromTheTimes) {
  // A row has its time first, so values_per_time is the row's length less one.
  struct Case {
    bool single;
    bool framed;
    std::vector<std::vector<double>> rows;
    int values_per_time;
  };
  // In the second case the eight floats could also be four times with one value each, but the
  // times would then be 0, -39, 365.25 and -38. A negative time is refused, and two values per
  // time do not divide eight evenly, so three values per time remain.
  const Case cases[] = {
      {false, false, {{0.0, -25.0, -39.0}, {365.25, -24.0, -38.0}, {730.5, -23.5, -37.0}}, 2},
      {true, false, {{0.0, -25.0, -39.0, -27.0}, {365.25, -24.0, -38.0, -26.0}}, 3},
      {true, true, {{1.0, -2.0}, {2.0, -2.5}, {3.0, -3.0}, {4.0, -3.5}}, 1},
      {false, true, {{10.0, -1.0, -2.0, -3.0, -4.0, -5.0}, {20.0, -1.0, -2.0, -3.0, -4.0, -5.0}}, 5},
      // Values that ascend like times: the fewest values per time that fit are taken, and
      // the width that fits more times (as floats, two times would fit too).
      {false, false, {{0.0, 5.0, 6.0}, {1.0, 7.0, 8.0}, {2.0, 9.0, 10.0}}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows.size());
    WriteFile("zeta.bin", fixture::SwiBinaryFile(c.rows, c.single, c.framed));
    const std::optional<TSwiBinaryLayout> layout = FindSwiBinaryLayout("zeta.bin");
    // The layout is dereferenced below, so the test must stop if none was found.
    ASSERT_TRUE(layout.has_value());
    // The format number is 1 for single and 2 for double precision.
    EXPECT_EQ(c.single ? 1 : 2, layout->file_format);
    EXPECT_EQ(c.framed, layout->framed);
    EXPECT_EQ(c.values_per_time, layout->values_per_time);
  }
}

TEST_F(Describing, SwiBinaryFile) {
  WriteFile("zeta.bin", fixture::SwiBinaryFile({{0.0, -25.0, -39.0}, {365.25, -24.0, -38.0}}, true, true));
  // No kind is named, so this runs the guess, the layout search and the description together. The
  // time 365.25 is exact as a float and is shown unchanged.
  EXPECT_EQ((Lines{"File: zeta.bin", "Kind: SWI observation file (SWI), binary", "Precision: single",
                   "Layout: framed",
                   "Values per time: 2 (TOTAL_NUMBER_OF_OBSERVATIONS; found from the times, since the file holds no "
                   "names)",
                   "Times: 2, first time 0, last time 365.25", "Distinct times (2):", "  0 365.25"}),
            Describe("zeta.bin"));
}

TEST_F(Describing, SwiTextFile) {
  WriteFile("zeta.zobs", kSwiText);
  // Cutting the last three digits off WELL_A001 and WELL_A002 leaves one point, WELL_A, with
  // surfaces 1 and 2. Four columns over two surfaces make two points; TIME is not counted as a
  // column.
  EXPECT_EQ((Lines{"File: zeta.zobs", "Kind: SWI observation file (SWI), text",
                   "Columns (4): WELL_A001 WELL_A002 WELL_B001 WELL_B002", "Zeta surfaces: 2",
                   "Observation points (2):", "  1 WELL_A", "  2 WELL_B", "Times: 2, first time 0, last time 10",
                   "Distinct times (2):", "  0 10"}),
            Describe("zeta.zobs"));
}

TEST_F(Describing, SwiTextColumnsOfAnotherPatternAreListedWithoutPoints) {
  const std::string_view headers[] = {
      "TIME WELL_A001 WELL_B001 WELL_A002 WELL_B002",  // surfaces before points
      "TIME WELL_A001 WELL_A002 WELL_B001",            // a surface missing
      "TIME A B C D",                                  // no surface numbers
  };
  for (const std::string_view header : headers) {
    SCOPED_TRACE(std::string(header));
    // Names are separated by single blanks, so the number of blanks equals the number of columns
    // after TIME, and the row gets one value for each.
    const std::size_t columns = static_cast<std::size_t>(std::count(header.begin(), header.end(), ' '));
    std::string row = "1.0";
    for (std::size_t c = 0; c < columns; ++c) row += " -5.0";
    WriteFile("zeta.zobs", std::string(header) + "\n" + row + "\n");
    const Lines lines = Describe("zeta.zobs", "swi");
    // Six lines leave no room for the lines on zeta surfaces and observation points, so the times
    // must follow the columns directly.
    ASSERT_EQ(6u, lines.size());
    EXPECT_EQ(0u, lines[2].find("Columns ("));
    EXPECT_EQ("Times: 1, first time 1, last time 1", lines[3]);
  }
}

TEST_F(Describing, GageFiles) {
  WriteFile("lake.gag", kLakeGage);
  // Quotes and trailing blanks are gone from the title, and the DATA: label is not taken for a
  // column.
  EXPECT_EQ((Lines{"File: lake.gag", "Kind: lake gage file (LAK)", "Title: GAGE No.   1:  Lake No. =   1",
                   "Time column: Time", "Columns (2): Stage(H) Volume", "Rows: 2, first time 1, last time 2",
                   "Distinct times (2):", "  1 2"}),
            Describe("lake.gag"));
  WriteFile("stream.gag", kStreamGage);
  // The line on GW_FLOW belongs to a header with both Conductance and HeadDiff; the lake and
  // diversion files have neither column and get no such line.
  EXPECT_EQ((Lines{"File: stream.gag", "Kind: stream gage file (SFR)",
                   "Title: GAGE No.   2:  K,I,J Coord. =    1,  12,   5", "Time column: Time",
                   "Columns (4): Stage Flow Conductance HeadDiff",
                   "Derived column: GW_FLOW (Conductance times HeadDiff)", "Rows: 1, first time 1, last time 1",
                   "Distinct times (1):", "  1"}),
            Describe("stream.gag"));
  WriteFile("diversion.gag", kDiversionGage);
  // Both title lines are shown, each on a Title line of its own.
  EXPECT_EQ((Lines{"File: diversion.gag", "Kind: stream gage file of a diversion (SFR)",
                   "Title: GAGE No.  9:  STREAM SEGMENT NO. =    3",
                   "Title: STREAM SEGMENT   3 IS DIVERTED FROM SEGMENT   1", "Time column: Time",
                   "Columns (4): Stage Max.-Rate Rate-Diverted Upstream-Flow", "Rows: 1, first time 1, last time 1",
                   "Distinct times (1):", "  1"}),
            Describe("diversion.gag"));
}

TEST_F(Describing, GageFileWithoutDataLabelAsTheReaderReadsIt) {
  // Line 2 names the columns whatever its first word, and line 3 is the first row.
  WriteFile("plain.gag", "title\nTIMES Time Stage(H)\n1.5 100\n2.5 101\n");
  const Lines lines = Describe("plain.gag", "lak");
  ASSERT_EQ(8u, lines.size());
  // TIMES is dropped as the DATA: label would be, which leaves Time and Stage(H) for the two
  // numbers of a row.
  EXPECT_EQ("Columns (1): Stage(H)", lines[4]);
  EXPECT_EQ("Rows: 2, first time 1.5, last time 2.5", lines[5]);
}

TEST_F(Describing, WellFile) {
  WriteFile("pump.mnwi", kWellFile);
  // PUMP 1 counts two lines because the inactive one is included; its time 2 is then listed again
  // under the inactive lines. PUMP 2 has no inactive line and so no such part.
  EXPECT_EQ((Lines{"File: pump.mnwi", "Kind: multi-node well file (MNW2)", "Quantities: Qin Qout Qnet QCumu hwell",
                   "Wells: 2", "Well \"PUMP 1\"", "  Lines: 2, first time 1, last time 2", "  Distinct times (2):",
                   "    1 2", "  Inactive lines: 1, first time 2, last time 2", "  Distinct times (1):", "    2",
                   "Well \"PUMP 2\"", "  Lines: 1, first time 1.5, last time 1.5", "  Distinct times (1):",
                   "    1.5"}),
            Describe("pump.mnwi"));
}

TEST_F(Describing, ObservationOutput) {
  WriteFile("heads.hob", kHobFile);
  // The name comes first although the file has it last, and numbers lose their trailing zeros:
  // 101.40000 becomes 101.4.
  EXPECT_EQ((Lines{"File: heads.hob", "Kind: head observation output (HOB)",
                   "Observations (2): name, simulated value, observed value", "  MW_01 101.25317 101.4",
                   "  MW_02 100.87012 100.95"}),
            Describe("heads.hob"));
  WriteFile("drains.drob", kFlowFile);
  EXPECT_EQ((Lines{"File: drains.drob", "Kind: flow observation output (CHOB, DROB, RVOB, GBOB, STOB)",
                   "Observations (1): name, simulated value, observed value", "  DRN_NORTH -123.45678 -120"}),
            Describe("drains.drob"));
  // The content cannot tell the flow packages apart, so the guess lists all five; a named kind
  // narrows the line to one.
  EXPECT_EQ("Kind: flow observation output (RVOB)", Describe("drains.drob", "rvob")[1]);
}

}  // namespace
}  // namespace quillet
