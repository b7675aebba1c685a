/*
 * Checks how multi-node well text files are read: a test writes a small file, adds observations,
 * lets TMnwiObsExtractor fill them in, and compares the values, the notes on missing values or the
 * error text. The fixture owns the observations and the file name, so WriteFile and AddObservation
 * come first, in either order, and Run or ErrorOf last. Run builds a new extractor, which lets one
 * test rewrite its file and read it again with the same observations. ParseMnwiLine is also tested
 * by itself, without a file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/CheckFailure.h"
#include "quillet/readers/readgageoutput.h"
#include "quillet/readers/readmnwioutput.h"

namespace quillet {
namespace {

constexpr std::string_view kHeader =
    "WELLID                Totim            Qin           Qout           Qnet          QCumu          hwell\n";

// A well line: the name in characters 1 to 20, a blank, the numbers from character 22.
std::string WellLine(std::string_view name, std::string_view numbers) {
  std::string line(name);
  // Pads a short name with blanks and cuts a long one, so the numbers start at character 22
  // whatever the name: "W" gets 20 blanks after it.
  line.resize(21, ' ');
  return line + std::string(numbers) + "\n";
}

class MnwiFileTest : public ::testing::Test {
 protected:
  void TearDown() override { std::remove(file_name_.c_str()); }

  void WriteFile(std::string_view content) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A number drawn once per test process keeps runs from several build folders apart.
    static const std::string run = std::to_string(std::random_device{}());
    file_name_ = ::testing::TempDir() + "mnwi_" + run + "_" + info->name() + ".txt";
    // Binary mode keeps line ends as given on any platform, which the tests of carriage returns
    // and of cut files rely on.
    std::ofstream out(file_name_, std::ios::binary);
    out << content;
  }

  // The type index picks the quantity: 0 Qin, 1 Qout, 2 Qnet, 3 QCumu, 4 hwell. Observations add
  // up over a test; they are held by pointer, so their addresses stay the same while the vector
  // grows, as NoteOf needs.
  void AddObservation(int type_index, double time) {
    auto observation = std::make_unique<TMnwiObsValue>();
    observation->TypeIndex = type_index;
    observation->ObsTime = time;
    observations_.push_back(std::move(observation));
  }

  // Returns the values in the order the observations were added. When reading throws, notes_ is
  // not assigned and keeps what an earlier Run left.
  std::vector<double> Run() {
    TMnwiObsExtractor extractor;
    extractor.SetModelOutputFileName(file_name_);
    for (auto& observation : observations_) extractor.AddObservation(observation.get());
    extractor.ReadSimulatedValues();
    notes_ = extractor.MissingValueNotes;
    std::vector<double> values;
    for (auto& observation : observations_) values.push_back(observation->SimulatedValue);
    return values;
  }

  /// The note of observation i after Run, or nullptr.
  const TMissingValueNote* NoteOf(std::size_t i) const {
    for (const TMissingValueNote& note : notes_) {
      if (note.observation == observations_[i].get()) return &note;
    }
    return nullptr;
  }

  // Gives a text in both outcomes, so a test that expects an error shows "(no error)" in its
  // failure message when nothing is thrown.
  std::string ErrorOf() {
    try {
      Run();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "(no error)";
  }

  std::string file_name_;
  std::vector<std::unique_ptr<TMnwiObsValue>> observations_;
  std::vector<TMissingValueNote> notes_;
};

TEST(MnwiLine, TakesTheNameFromTwentyCharactersAndTheNumbersAfterThem) {
  const std::string file = "well.txt";
  // The name runs into character 21, which is not read; the time starts at character 22.
  TMnwiOutRecord record = ParseMnwiLine("WELL NO 1 WITH BLANKX1.5E+02 1 2 3 4 5 extra words", 2, file);
  EXPECT_EQ("WELL NO 1 WITH BLANK", record.WellName);
  EXPECT_EQ(150.0, record.Time);
  EXPECT_EQ(5.0, record.Values[4]);
  const std::string inactive = WellLine("  W-2", "\t2.5  (Well is inactive)");
  record = ParseMnwiLine(inactive, 3, file);
  EXPECT_EQ("W-2", record.WellName);
  EXPECT_EQ(2.5, record.Time);
  // An inactive line still gives its time; its quantities become MissingValue rather than an
  // error.
  for (double value : record.Values) EXPECT_EQ(MissingValue, value);
}

TEST_F(MnwiFileTest, TakesOrInterpolatesTheQuantityAtEachTime) {
  WriteFile(std::string(kHeader) +
            WellLine("PUMP 1", "1.0  -10.0  0.0  -10.0  -10.0  50.0") +
            WellLine("PUMP 1", "2.0  -20.0  1.0  -19.0  -29.0  48.0") +
            WellLine("PUMP 1", "3.0  (Well is inactive)") +
            WellLine("PUMP 1", "4.0  -40.0  3.0  -37.0  -66.0  44.0"));
  struct Case {
    int type_index;
    double time;
    double expected;
  };
  // Between two active lines the value is linear in time: Qin at 1.5 is -10 + 0.5 * (-20 + 10) =
  // -15. An inactive line spoils the intervals on both of its sides, so 2.5 and 3.5 are missing
  // although 2.0 and 4.0 have values.
  const Case cases[] = {
      {0, 1.0, -10.0},          // Qin at a line
      {0, 1.5, -15.0},          // halfway: the mean
      {1, 1.5, 0.5},            // Qout
      {2, 2.0000004, -19.0},    // Qnet within the time tolerance
      {3, 0.0, -10.0},          // QCumu before the first line: the first value held
      {4, 2.0, 48.0},           // hwell
      {4, 3.0, MissingValue},   // the well is inactive at that time
      {0, 2.5, MissingValue},   // between an active and an inactive line
      {0, 3.5, MissingValue},
      {4, 4.0, 44.0},
      {4, 4.5, MissingValue},   // after the last line
  };
  for (const Case& c : cases) AddObservation(c.type_index, c.time);
  const std::vector<double> values = Run();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].type_index) + " at " + std::to_string(cases[i].time));
    EXPECT_DOUBLE_EQ(cases[i].expected, values[i]);
  }
}

TEST_F(MnwiFileTest, ReadsAnyLineEnds) {
  const std::string line_1 = WellLine("W", "1 1 2 3 4 5");
  const std::string line_2 = WellLine("W", "3 3 4 5 6 7");
  // hwell is 5 at time 1 and 7 at time 3, so a correct split into lines gives 6 at time 2.
  AddObservation(4, 2.0);
  for (std::string_view end : {"\n", "\r\n", "\r"}) {
    std::string content = std::string(kHeader) + line_1 + line_2;
    std::string converted;
    for (char c : content) converted += c == '\n' ? std::string(end) : std::string(1, c);
    WriteFile(converted);
    EXPECT_EQ(std::vector<double>{6.0}, Run());
  }
}

TEST_F(MnwiFileTest, BadFilesAreErrorsThatNameTheFileAndLine) {
  struct Case {
    std::string content;
    std::string_view expected;  // <file> stands for the file name
  };
  // The count of numbers includes the time, so "1 1 2 3 4" holds 5. "W (Well is inactive)" is 20
  // characters long and lies wholly in the name's part of the line, hence no time; "SHORT LINE"
  // also ends before character 22 and counts 0 numbers.
  const Case cases[] = {
      {"", "The multi-node well file \"<file>\" holds no well lines after its header line."},
      {std::string(kHeader), "The multi-node well file \"<file>\" holds no well lines after its header line."},
      {std::string(kHeader) + WellLine("W", "1 1 2 3 4 5") + "   \n",
       "Line 3 of the multi-node well file \"<file>\" is blank."},
      {std::string(kHeader) + WellLine("W", "1 1 2 3 4"),
       "Line 2 of the multi-node well file \"<file>\" holds 5 numbers; an active well needs six: time, "
       "Qin, Qout, Qnet, QCumu and hwell."},
      {std::string(kHeader) + "SHORT LINE\n",
       "Line 2 of the multi-node well file \"<file>\" holds 0 numbers; an active well needs six: time, "
       "Qin, Qout, Qnet, QCumu and hwell."},
      {std::string(kHeader) + "W (Well is inactive)\n", "Line 2 of the multi-node well file \"<file>\" gives no time."},
      {std::string(kHeader) + WellLine("W", "1 1 2 x 4 5"), "\"x\" is an invalid float on line 2 of the multi-node well file \"<file>\""},
      {std::string(kHeader) + WellLine("W", "T1 (Well is inactive)"), "\"T1\" is an invalid float on line 2 of the multi-node well file \"<file>\""},
      {std::string(kHeader) + WellLine("W", "2 1 2 3 4 5") + WellLine("W", "1.0 1 2 3 4 5"),
       "Line 3 of the multi-node well file \"<file>\": the time 1.0 is earlier than the time of the line "
       "before."},
  };
  // Needed to reach the file's errors: reading without an observation is a check failure, as the
  // next test shows.
  AddObservation(0, 1.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    WriteFile(c.content);
    std::string expected(c.expected);
    if (auto at = expected.find("<file>"); at != std::string::npos) expected.replace(at, 6, file_name_);
    EXPECT_EQ(expected, ErrorOf());
  }
}

TEST_F(MnwiFileTest, ASectionWithoutObservationsIsACheckFailure) {
  WriteFile(std::string(kHeader) + WellLine("W", "1 1 2 3 4 5"));
  TMnwiObsExtractor extractor;
  extractor.SetModelOutputFileName(file_name_);
  try {
    extractor.ReadSimulatedValues();
    FAIL() << "no check failure";
  } catch (const ECheckFailure& failure) {
    // Compares just the start, so the test does not depend on the line number that follows.
    EXPECT_EQ(0, std::string_view(failure.what()).find("Assertion failed (readmnwioutput, line "));
  }
}

TEST_F(MnwiFileTest, ATruncatedFileNeverCrashes) {
  const std::string content = std::string(kHeader) + WellLine("W", "1 1 2 3 4 5") + WellLine("W", "2 (Well is inactive)");
  AddObservation(1, 1.5);
  for (std::size_t length = 0; length <= content.size(); ++length) {
    SCOPED_TRACE(length);
    WriteFile(content.substr(0, length));
    const std::string error = ErrorOf();
    // A cut that leaves no line end must be reported, even when the rest would parse as a complete
    // line. The length is tested first because content[length - 1] has no meaning at 0.
    if (length > 0 && content[length - 1] != '\n') {
      EXPECT_NE(std::string::npos, error.find("\" ends inside a line (line ")) << error;
      continue;
    }
    // A cut after a line end leaves a shorter file of whole lines: the header alone has no well
    // lines, while a single well line reads without error and leaves 1.5 after the last time,
    // which is a missing value.
    const bool known = error == "(no error)" || error.rfind("The multi-node well file ", 0) == 0 ||
                       error.rfind("Line ", 0) == 0 || error.find("\" is an invalid float") != std::string::npos;
    EXPECT_TRUE(known) << error;
  }
}

// Each observation that gets MissingValue is noted with why; a value that overflows is noted
// as an error. <file> stands for the file's name.
TEST_F(MnwiFileTest, MissingAndOverflowingValuesSayWhy) {
  WriteFile(std::string(kHeader) +
            WellLine("PUMP 1", "1.0  -10.0  0.0  -10.0  -1E308  50.0") +
            WellLine("PUMP 1", "2.0  -20.0  1.0  -19.0  1E308  48.0") +
            WellLine("PUMP 1", "3.0  (Well is inactive)") +
            WellLine("PUMP 1", "4.0  -40.0  -1E31  -37.0  -66.0  44.0"));
  struct Case {
    int type_index;
    double time;
    double value;
    std::string_view note;
    bool error;
  };
  // QCumu goes from -1E308 to 1E308, a difference of 2E308, beyond the largest double of about
  // 1.8E308, so interpolating at 1.5 is an error. The inactive line at time 3 is the reason given
  // for 2.5 too, as it is the later neighbour. A -1E31 in an active line counts as missing.
  const Case cases[] = {
      {0, 1.5, -15.0, "", false},
      {4, 3.0, MissingValue, "well \"PUMP 1\" is inactive at time 3 in \"<file>\"", false},
      {0, 2.5, MissingValue, "well \"PUMP 1\" is inactive at time 3 in \"<file>\"", false},
      {1, 4.0, MissingValue, "the row at time 4 of \"<file>\" holds -1E31 in column \"Qout\"", false},
      {4, 4.5, MissingValue, "the observation time 4.5 lies after the last time of \"<file>\" (4)", false},
      {3, 1.5, MissingValue, "interpolating QCumu of \"<file>\" between -1E308 at time 1 and 1E308 at time 2 overflows",
       true},
  };
  for (const Case& c : cases) AddObservation(c.type_index, c.time);
  const std::vector<double> values = Run();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(std::to_string(cases[i].type_index) + " at " + std::to_string(cases[i].time));
    EXPECT_EQ(cases[i].value, values[i]);
    const TMissingValueNote* note = NoteOf(i);
    if (cases[i].note.empty()) {
      EXPECT_EQ(nullptr, note);
      continue;
    }
    std::string expected(cases[i].note);
    expected.replace(expected.find("<file>"), 6, file_name_);
    // Stops the test before a null note would be read.
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(expected, note->reason);
    EXPECT_EQ(cases[i].error, note->error);
  }
}

}  // namespace
}  // namespace quillet
