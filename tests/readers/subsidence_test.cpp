/*
 * Checks how observation values are taken from binary array files: a test lists records, the
 * fixture writes them in single or double precision, plain or framed by length markers, and an
 * extractor reads them back for a list of observations. Extract writes the file and passes on to
 * ExtractFile, which tests call directly when they need the path for an expected message.
 * ExtractFile returns the simulated values and leaves the notes and the number of records passed
 * over in the fixture, where the next run replaces them. Errors are compared as text through
 * MessageOf, which gives an empty text when nothing is thrown.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <string>
#include <vector>

#include "binary_fixture.h"
#include "quillet/ObExtractorTypes.h"
#include "quillet/readers/SubsidenceObsExtractor.h"
#include "quillet/readers/SwtObsExtractor.h"

namespace quillet {
namespace {

using fixture::ArrayFile;
using fixture::Label;
using fixture::MessageOf;
using fixture::Record;
using fixture::TRecord;

// One observation: its type, time and cells (layer, row, column, weight).
struct TObs {
  std::string type;
  double time;
  // The order matters: the first cell gives the layer for labels tied to layers, and a missing
  // value in it makes the whole observation missing.
  std::vector<TCellID> cells;
};

class SubsidenceFile : public fixture::ScratchFolder {
 protected:
  // Runs an extractor over the records, written in the given width, and returns the
  // simulated values of the observations in order.
  template <typename Extractor = TSubsidenceObsExtractor>
  std::vector<double> Extract(const std::vector<TRecord>& records, const std::vector<TObs>& observations,
                              bool single = false, bool framed = false) {
    return ExtractFile<Extractor>(Write("sub.bin", ArrayFile(records, single, framed)), observations);
  }

  // If reading throws, notes_ and skipped_ keep the values of the run before, while records_
  // already holds the new observations. Tests of errors therefore look at the message alone.
  template <typename Extractor = TSubsidenceObsExtractor>
  std::vector<double> ExtractFile(const std::string& path, const std::vector<TObs>& observations) {
    records_.clear();
    Extractor extractor;
    extractor.SetSkipUnwanted(skip_unwanted_);
    extractor.SetModelOutputFileName(path);
    for (std::size_t i = 0; i < observations.size(); ++i) {
      auto record = std::make_unique<TSubsidenceObsValue>();
      // Names follow the position, so the second observation of a list is "OBS2" in the expected
      // messages.
      record->ObsName = "OBS" + std::to_string(i + 1);
      record->ObsType = observations[i].type;
      record->ObsTime = observations[i].time;
      for (const TCellID& cell : observations[i].cells) record->AddCell(cell);
      // The extractor gets a plain pointer; moving the unique_ptr into records_ on the next line
      // leaves the object where it is, so the pointer stays valid.
      extractor.AddObservation(record.get());
      records_.push_back(std::move(record));
    }
    extractor.ReadSimulatedValues();
    skipped_ = extractor.RecordsSkipped();
    notes_ = extractor.MissingValueNotes;
    std::vector<double> values;
    for (const auto& record : records_) values.push_back(record->SimulatedValue);
    return values;
  }

  std::vector<std::unique_ptr<TSubsidenceObsValue>> records_;
  std::vector<TMissingValueNote> notes_;  // of the last extraction
  // Whether records no observation needs are passed over unread, and how many the last
  // extraction passed over.
  bool skip_unwanted_ = true;
  std::size_t skipped_ = 0;
};

// A one-cell record at a time with one value, for a layer.
TRecord At(double time, double value, int layer = 1, std::string_view type = "SUBSIDENCE") {
  // Record takes the columns before the rows, the reverse of the row and column in a TCellID.
  return Record(time, Label(type), 1, 1, layer, {value});
}

const TCellID kCell{1, 1, 1, 1.0};

// Every layout of an array file: (single precision, framed by record-length markers).
constexpr std::pair<bool, bool> kLayouts[] = {{false, false}, {true, false}, {false, true}, {true, true}};

std::string LayoutName(bool single, bool framed) {
  return std::string(single ? "single" : "double") + (framed ? ", framed" : "");
}

TEST_F(SubsidenceFile, EarlierAndLaterRecordsAroundTheTime) {
  struct Case {
    const char* name;
    std::vector<TRecord> records;
    TObs observation;
    double expected;
  };
  // At 2.5 between 1 and 3 the value is 10 + 0.75 * 20 = 25. With several records on each side, 12
  // (the last at time 1) and 30 (the first at time 3) are used, giving 21 at time 2. Before the
  // first record the value is missing, where the well file reader holds its first value.
  const Case cases[] = {
      {"between two records", {At(1, 10), At(3, 30)}, {"SUBSIDENCE", 2.5, {kCell}}, 25},
      {"at a record's time, no interpolation", {At(1, 10), At(3, 30)}, {"SUBSIDENCE", 3, {kCell}}, 30},
      {"before the first record", {At(1, 10), At(3, 30)}, {"SUBSIDENCE", 0.5, {kCell}}, MissingValue},
      {"after the last record", {At(1, 10), At(3, 30)}, {"SUBSIDENCE", 3.5, {kCell}}, MissingValue},
      // Earlier: the last record at or before; later: the first at or after.
      {"several records at the time: the last one's values", {At(1, 10, 1), At(1, 11, 2), At(2, 20)},
       {"SUBSIDENCE", 1, {kCell}}, 11},
      {"several records on each side", {At(1, 10), At(1, 12), At(3, 30), At(3, 34)}, {"SUBSIDENCE", 2, {kCell}}, 21},
      {"a label no record has", {At(1, 10), At(3, 30)}, {"Z DISPLACEMENT", 2, {kCell}}, MissingValue},
      {"a record of another label between", {At(1, 10), At(2, 99, 1, "COMPACTION"), At(3, 30)},
       {"SUBSIDENCE", 2, {kCell}}, 20},
      // In a single-precision file the missing value is the float nearest -1e31.
      {"a missing value on one side", {At(1, MissingValue), At(3, 30)}, {"SUBSIDENCE", 2, {kCell}}, MissingValue},
      {"a missing value at the time itself", {At(1, 10), At(2, MissingValue)}, {"SUBSIDENCE", 2, {kCell}}, MissingValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [single, framed] : kLayouts) {
      SCOPED_TRACE(LayoutName(single, framed));
      const std::vector<double> values = Extract(c.records, {c.observation}, single, framed);
      // A missing result must equal MissingValue exactly even in single precision, where the file
      // holds the nearest float: the extractor has to give back the constant, not the widened
      // float. Other single-precision results are compared as floats.
      if (c.expected == MissingValue || !single) {
        EXPECT_EQ(c.expected, values[0]);
      } else {
        EXPECT_FLOAT_EQ(static_cast<float>(c.expected), static_cast<float>(values[0]));
      }
    }
  }
}

TEST_F(SubsidenceFile, LayerLabelsMatchTheFirstCellsLayer) {
  const std::vector<TRecord> records = {At(1, 5, 1, "LAYER COMPACTION"), At(1, 7, -2, "LAYER COMPACTION"),
                                        At(1, 9, 3, "LAYER COMPACTION"), At(1, 50, 1), At(1, 70, 2)};
  const std::vector<TObs> observations = {
      {"LAYER COMPACTION", 1, {{2, 1, 1, 1.0}}},
      // Only the first cell's layer counts; the second cell is read from the same record.
      {"LAYER COMPACTION", 1, {{3, 1, 1, 1.0}, {1, 1, 1, 1.0}}},
      {"LAYER COMPACTION", 1, {{4, 1, 1, 1.0}}},
      // SUBSIDENCE is not tied to layers: the last record at the time wins, whatever its layer.
      {"SUBSIDENCE", 1, {{1, 1, 1, 1.0}}},
  };
  // 7 comes from the record with layer -2, so the sign of a record's layer does not count; 9 comes
  // from layer 3, read there for both cells; layer 4 has no record; 70 is the later of the two
  // SUBSIDENCE records.
  EXPECT_EQ((std::vector<double>{7, 9, MissingValue, 70}), Extract(records, observations));
}

TEST_F(SubsidenceFile, FramedFilesGiveThePlainFilesValues) {
  const std::vector<TRecord> records = {At(1, 5, 1, "LAYER COMPACTION"), At(1, 50, 1),
                                        At(2, 7, -2, "LAYER COMPACTION"), At(3, 70, 2),
                                        At(3, 9, 2, "LAYER COMPACTION")};
  const std::vector<TObs> observations = {{"LAYER COMPACTION", 2.5, {{2, 1, 1, 1.0}}},
                                          {"SUBSIDENCE", 2, {kCell}},
                                          {"LAYER COMPACTION", 1, {{1, 1, 1, 1.0}}}};
  // LAYER COMPACTION of layer 2 is 7 at time 2 and 9 at time 3, hence 8 at 2.5; SUBSIDENCE is 50
  // at time 1 and 70 at time 3, hence 60 at 2. These numbers are exact in a float too, so one
  // expectation serves both precisions.
  for (bool single : {false, true}) {
    SCOPED_TRACE(LayoutName(single, true));
    EXPECT_EQ(Extract(records, observations, single, false), Extract(records, observations, single, true));
    EXPECT_EQ((std::vector<double>{8, 60, 5}), Extract(records, observations, single, true));
  }
}

TEST_F(SubsidenceFile, FramedRecordsNoObservationNeedsAreCheckedToo) {
  // The second record's label is asked for by no observation, so its values are passed over;
  // the marker after them is still read and must match.
  std::string bytes = fixture::FramedArrayFile({At(1, 10), At(1, 99, 1, "COMPACTION"), At(3, 30)}, false);
  const std::size_t record = bytes.size() / 3;
  // The three records are of one size, so record 2 ends at 2 * record, and its last four bytes are
  // the marker after the values. The marker is 8, the size of one double, with its low byte first;
  // writing 9 there makes it differ from the marker before the values.
  bytes[2 * record - 4] = 9;
  const std::string path = Write("sub.bin", bytes);
  EXPECT_EQ("Record 2 of \"" + path +
                "\" (label \"      COMPACTION\", time 1) has the record-length marker 9 after its values; the one "
                "before them is 8.",
            MessageOf([&] { ExtractFile(path, {{"SUBSIDENCE", 2, {kCell}}}); }));
}

TEST_F(SubsidenceFile, SwtTiesAllButSubsidenceToLayers) {
  // For both labels the layer 2 record follows the layer 1 record at the same time, so the result
  // shows whether the layer was looked at: 1 and 3 if it was, 2 and 4 if the last record was
  // taken.
  const std::vector<TRecord> records = {At(1, 1, 1, "VOID RATIO"), At(1, 2, 2, "VOID RATIO"),
                                        At(1, 3, 1, "SYSTM COMPACTION"), At(1, 4, 2, "SYSTM COMPACTION")};
  const std::vector<TObs> observations = {{"VOID RATIO", 1, {{1, 1, 1, 1.0}}},
                                          {"SYSTM COMPACTION", 1, {{1, 1, 1, 1.0}}}};
  EXPECT_EQ((std::vector<double>{1, 3}), Extract<TSwtObsExtractor>(records, observations));
  // The SUB reader ties neither to a layer, so the last record at the time is used.
  EXPECT_EQ((std::vector<double>{2, 4}), Extract<TSubsidenceObsExtractor>(records, observations));
}

TEST_F(SubsidenceFile, WeightedMeanOverTheCells) {
  // Values: row 1 = 2, 6, -1e31; row 2 = 8, 10, 12.
  const std::vector<TRecord> records = {Record(1, Label("SUBSIDENCE"), 3, 2, 1, {2, 6, MissingValue, 8, 10, 12})};
  struct Case {
    const char* name;
    std::vector<TCellID> cells;
    double expected;
  };
  // Weights 1 and 3 give (1 * 2 + 3 * 6) / 4 = 5. With the missing cell left out, (2 + 8) / 2 = 5;
  // keeping its weight of 5 in the divisor would give 10 / 7. In the last case the weight of a
  // single cell cancels: 2 * 12 / 2 = 12.
  const Case cases[] = {
      {"weights 1 and 3", {{1, 1, 1, 1.0}, {1, 1, 2, 3.0}}, 5},
      {"a missing cell drops out of the mean and its weight too", {{1, 1, 1, 1.0}, {1, 1, 3, 5.0}, {1, 2, 1, 1.0}}, 5},
      {"a missing first cell makes the observation missing", {{1, 1, 3, 1.0}, {1, 1, 1, 1.0}}, MissingValue},
      {"row and column are counted from 1", {{1, 2, 3, 2.0}}, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Extract(records, {{"SUBSIDENCE", 1, c.cells}})[0]);
  }
}

TEST_F(SubsidenceFile, ErrorsNameTheFileAndTheObservation) {
  const std::string path = Write("sub.bin", ArrayFile({Record(1), Record(2)}, false));
  struct Case {
    const char* name;
    std::vector<TObs> observations;
    std::string expected;
  };
  const std::string outside_tail = " of the subsidence observation \"OBS2\" lies outside the 2 rows and 2 columns of "
                                   "record 1 (label \"      SUBSIDENCE\") of \"" + path + "\".";
  // The faulty observation stands second, after a sound one, so the message has to pick the right
  // name. In the case past the time, the observation at 0 lies before the record at time 1 and
  // gets no value from it, but its column 9 is still an error.
  const Case cases[] = {
      {"row beyond the array",
       {{"SUBSIDENCE", 1, {kCell}}, {"SUBSIDENCE", 1, {kCell, {1, 3, 1, 1.0}}}},
       "The cell (layer 1, row 3, column 1)" + outside_tail},
      {"column 0", {{"SUBSIDENCE", 1, {kCell}}, {"SUBSIDENCE", 1, {{1, 1, 0, 1.0}}}},
       "The cell (layer 1, row 1, column 0)" + outside_tail},
      // A record that matches the observation checks its cells even when it gives no value.
      {"a matching record past the time",
       {{"SUBSIDENCE", 2, {kCell}}, {"SUBSIDENCE", 0, {{1, 1, 9, 1.0}}}},
       "The cell (layer 1, row 1, column 9)" + outside_tail},
      {"weights that add up to zero",
       {{"SUBSIDENCE", 1, {kCell}}, {"SUBSIDENCE", 1, {{1, 1, 1, 1.0}, {1, 1, 2, -1.0}}}},
       "The weights of the cells with values of the subsidence observation \"OBS2\" add up to zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, MessageOf([&] { ExtractFile(path, c.observations); }));
  }
  // A cell outside the arrays of records that no observation asks for is no error.
  EXPECT_EQ(MissingValue, ExtractFile(path, {{"Z DISPLACEMENT", 1, {{1, 5, 5, 1.0}}}})[0]);
}

TEST_F(SubsidenceFile, ObservationWithoutCellsIsACheckFailure) {
  const std::string message = MessageOf([&] { Extract({Record(1)}, {{"SUBSIDENCE", 1, {kCell}}, {"SUBSIDENCE", 1, {}}}); });
  EXPECT_EQ("No cells specified for the subsidence observation OBS2.",
            fixture::WithoutSuffix(message, "subsidenceobsextractor"));
}

TEST_F(SubsidenceFile, EmptyAndUnreadableFiles) {
  const std::string empty = Write("empty.bin", "");
  EXPECT_EQ("The subsidence file \"" + empty + "\" is empty", MessageOf([&] { ExtractFile(empty, {{"SUBSIDENCE", 1, {kCell}}}); }));
  const std::string text = Write("text.bin", "This is a text file, not the model's binary output.\n");
  EXPECT_EQ("Unable to read file \"" + text + "\". Check that the file is an unstructured, non-formatted file. In "
            "AQUAVEX, this is determined in FILEOPTS",
            MessageOf([&] { ExtractFile(text, {{"SUBSIDENCE", 1, {kCell}}}); }));
  // This path is not written, so opening it fails; the end of the message is the system's own text
  // for a missing file.
  const std::string absent = (folder_ / "absent.bin").string();
  EXPECT_EQ("Unable to open file \"" + absent + "\": No such file or directory",
            MessageOf([&] { ExtractFile(absent, {{"SUBSIDENCE", 1, {kCell}}}); }));
}

TEST_F(SubsidenceFile, TruncatedAtEveryLengthNeverGivesValues) {
  const std::vector<TRecord> records = {Record(1, Label("SUBSIDENCE"), 3, 2), At(2, 5, 2, "LAYER COMPACTION"),
                                        Record(3, Label("SUBSIDENCE"), 3, 2)};
  const std::vector<TObs> observations = {{"SUBSIDENCE", 2, {kCell}}, {"LAYER COMPACTION", 2, {{1, 1, 1, 1.0}}}};
  for (const auto& [single, framed] : kLayouts) {
    SCOPED_TRACE(LayoutName(single, framed));
    const std::string full = ArrayFile(records, single, framed);
    // A record's header takes 44 bytes in single and 52 in double precision. Framing adds 16 bytes
    // to a record: four markers of four bytes, before and after the header and before and after
    // the values.
    const std::size_t header_size = (single ? 44 : 52) + (framed ? 16 : 0);
    const std::size_t width = single ? 4 : 8;
    // Where the records end: in a plain double-precision file the first ends at 52 + 6 * 8 = 100
    // and the second at 2 * 52 + 7 * 8 = 160.
    const std::vector<std::size_t> ends = {header_size + 6 * width, 2 * header_size + 7 * width, full.size()};
    for (std::size_t length = 0; length < full.size(); ++length) {
      SCOPED_TRACE(length);
      const std::string path = Write("cut.bin", full.substr(0, length));
      const std::string message = MessageOf([&] { ExtractFile(path, observations); });
      // A cut exactly between records looks like the output of a shorter run, so it cannot be told
      // from a complete file and gives no error.
      const bool at_record_end = length == ends[0] || length == ends[1];
      if (at_record_end) {
        EXPECT_EQ("", message);
      } else if (length == 0) {
        EXPECT_EQ("The subsidence file \"" + path + "\" is empty", message);
      } else {
        // The defined errors only: precision, a cut header, or values past the end.
        const bool defined = message.rfind("Unable to read file \"" + path + "\". Check", 0) == 0 ||
                             message.rfind("The AQUAVEX results file \"" + path + "\" terminated prematurely", 0) == 0 ||
                             message.rfind("Record ", 0) == 0;
        EXPECT_TRUE(defined) << message;
      }
    }
  }
}

TEST_F(SubsidenceFile, RandomBytesNeverCrash) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE(seed);
    // Bit 1 of the seed picks the framing and bit 0 the precision, so four seeds in a row cover
    // the four layouts.
    const bool framed = seed % 4 >= 2;
    // The file begins like a real record. 40 bytes stop short of a plain header of 44 or 52 bytes,
    // so the header's end is random; 60 bytes hold a framed double-precision header with its two
    // markers, 52 + 8, and the random part starts at the marker of the values.
    std::string bytes = ArrayFile({Record(1.0)}, seed % 2 == 0, framed).substr(0, framed ? 60 : 40) +
                        fixture::RandomBytes(seed * 13 % 400, seed);
    const std::string path = Write("random.bin", bytes);
    // The message is dropped: values and a reported error are both accepted here, as long as
    // reading ends in one of the two.
    MessageOf([&] { ExtractFile(path, {{"SUBSIDENCE", 1, {kCell}}, {"LAYER COMPACTION", 1, {kCell}}}); });
  }
}

// An observation that gets MissingValue is noted with why; one whose value is no number, or
// whose arithmetic overflows, is noted as an error. <file> stands for the file's name.
TEST_F(SubsidenceFile, MissingValuesAndValuesThatAreNoNumbersSayWhy) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    std::vector<TRecord> records;
    TObs observation;
    std::string note;
    bool error;
  };
  // Labels tied to a layer name it in the note, as LAYER COMPACTION and Z DISPLACEMENT do, while
  // SUBSIDENCE does not. For layer 3 the last time is 1, since the record at time 2 is of layer 2.
  // Going from 1E308 to -1E308 is a step of 2E308, beyond the largest double of about 1.8E308, and
  // so is the sum of two weights of 1E308.
  const Case cases[] = {
      {"after the last record", {At(1, 10), At(3, 30)}, {"SUBSIDENCE", 3.5, {kCell}},
       "the observation time 3.5 lies after the last time of \"SUBSIDENCE\" in \"<file>\" (3)", false},
      {"before the first record", {At(1, 10), At(3, 30)}, {"SUBSIDENCE", 0.5, {kCell}},
       "the observation time 0.5 lies before the first time of \"SUBSIDENCE\" in \"<file>\" (1)", false},
      {"after the last record of the layer", {At(1, 10, 3, "LAYER COMPACTION"), At(2, 20, 2, "LAYER COMPACTION")},
       {"LAYER COMPACTION", 1.5, {{3, 1, 1, 1.0}}},
       "the observation time 1.5 lies after the last time of \"LAYER COMPACTION\" of layer 3 in \"<file>\" (1)",
       false},
      {"no record of the layer", {At(1, 10, 1, "LAYER COMPACTION")}, {"LAYER COMPACTION", 1, {{3, 1, 1, 1.0}}},
       "no record of layer 3 has the label \"LAYER COMPACTION\" in \"<file>\"", false},
      {"no record of the label", {At(1, 10)}, {"Z DISPLACEMENT", 1, {kCell}},
       "no record of layer 1 has the label \"Z DISPLACEMENT\" in \"<file>\"", false},
      {"no record of a label of every layer", {At(1, 10, 1, "LAYER COMPACTION")}, {"SUBSIDENCE", 1, {kCell}},
       "no record of \"<file>\" has the label \"SUBSIDENCE\"", false},
      {"a first cell that holds the missing value", {At(1, 10), At(2, MissingValue)}, {"SUBSIDENCE", 1.5, {kCell}},
       "the first cell (layer 1, row 1, column 1) holds -1E31 at time 2 in \"<file>\"", false},
      {"NaN in the record at the time", {At(1, nan)}, {"SUBSIDENCE", 1, {kCell}},
       "record 1 of \"<file>\" (label \"SUBSIDENCE\", time 1) holds NaN in the cell (layer 1, row 1, column 1)", true},
      {"an infinity in the record after the time", {At(1, 10), At(2, -infinity)}, {"SUBSIDENCE", 1.5, {kCell}},
       "record 2 of \"<file>\" (label \"SUBSIDENCE\", time 2) holds -Infinity in the cell (layer 1, row 1, column 1)",
       true},
      {"an interpolation that overflows", {At(1, 1e308), At(2, -1e308)}, {"SUBSIDENCE", 1.5, {kCell}},
       "interpolating the cell (layer 1, row 1, column 1) of \"<file>\" between 1E308 at time 1 and -1E308 at time 2 "
       "overflows",
       true},
      {"weights that add up beyond a double", {Record(1, Label("SUBSIDENCE"), 2, 1, 1, {1, 3})},
       {"SUBSIDENCE", 1, {{1, 1, 1, 1e308}, {1, 1, 2, 1e308}}},
       "the sum of the weights of its cells of \"<file>\" overflows", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("sub.bin", ArrayFile(c.records, false));
    // An overflow or a NaN gives the same value as a missing one; the error flag of the note is
    // what tells them apart.
    EXPECT_EQ(MissingValue, ExtractFile(path, {c.observation})[0]);
    ASSERT_EQ(1u, notes_.size());
    std::string expected = c.note;
    expected.replace(expected.find("<file>"), 6, path);
    EXPECT_EQ(expected, notes_[0].reason);
    EXPECT_EQ(c.error, notes_[0].error);
  }
}

TEST_F(SubsidenceFile, HugeWeightsGiveTheRightMean) {
  // Row 1 = 0.25, 0.75, 0.5; row 2 = 1.7E308, 1.7E308, 2.
  const std::vector<TRecord> records = {Record(1, Label("SUBSIDENCE"), 3, 2, 1, {0.25, 0.75, 0.5, 1.7e308, 1.7e308, 2})};
  struct Case {
    const char* name;
    std::vector<TCellID> cells;
    double expected;
  };
  // The steps can overflow where the result does not. In the first case (0.25 + 0.75 - 0.5) *
  // 1E308 / 1E308 = 0.5, but adding the weights in order passes through 2E308. In the second, 2 *
  // 1E308 overflows though the mean is 2; in the third, 1.7E308 * 2 does. A plain running sum
  // would lose these means.
  const Case cases[] = {
      {"weights that add up to 1E308 by way of 2E308", {{1, 1, 1, 1e308}, {1, 1, 2, 1e308}, {1, 1, 3, -1e308}}, 0.5},
      {"a product beyond a double", {{1, 2, 3, 1e308}}, 2},
      {"values near the largest double", {{1, 2, 1, 2.0}, {1, 2, 2, 2.0}}, 1.7e308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Extract(records, {{"SUBSIDENCE", 1, c.cells}})[0]);
    EXPECT_TRUE(notes_.empty());
  }
}

TEST_F(SubsidenceFile, ARecordTimeThatIsNoNumberIsAnErrorOfTheFile) {
  const std::string path =
      Write("sub.bin", ArrayFile({At(1, 10), At(std::numeric_limits<double>::quiet_NaN(), 20)}, false));
  // The observation asks for this record's label, so its time is reported by itself. In the file
  // below the NaN stands in a COMPACTION record, which the observation does not ask for, and is
  // reported as a break in the order of times instead.
  EXPECT_EQ("Record 2 of \"" + path + "\" (label \"      SUBSIDENCE\") has the time NaN; a record's time must be a number.",
            MessageOf([&] { ExtractFile(path, {{"SUBSIDENCE", 1, {kCell}}}); }));
  // The time of a record that no observation asks for is still a time of the file.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::string other = Write("other.bin", ArrayFile({At(1, 10), At(nan, 20, 1, "COMPACTION")}, false));
  EXPECT_EQ("The times of \"" + other + "\" read as double precision are not ascending (record 2: NaN after 1); is the "
            "file single precision?",
            MessageOf([&] { ExtractFile(other, {{"SUBSIDENCE", 1, {kCell}}}); }));
}

// The model writes the records of one time after another and never goes back in time: records
// whose times go back, or lie before 0, are of a file read with the wrong precision or of no model
// output, and the file is refused in every layout.
TEST_F(SubsidenceFile, RecordTimesThatGoBackAreAnErrorOfTheFile) {
  struct Case {
    const char* name;
    std::vector<TRecord> records;
    std::string_view fault;  // "" for none
  };
  // Equal times are in order. The time before the first record counts as 0, hence "-2.5 after 0".
  // In the last case a SUBSIDENCE record at 1.5 follows a COMPACTION record at 2, so the order is
  // checked across labels; within SUBSIDENCE alone, 1.5 after 1 would pass.
  const Case cases[] = {
      {"ascending", {At(1, 10), At(3, 30)}, ""},
      {"records of one time", {At(1, 10), At(1, 12, 2), At(3, 30)}, ""},
      {"starting at 0", {At(0, 10), At(3, 30)}, ""},
      {"out of time order", {At(3, 30), At(1, 10), At(2, 20)}, "record 2: 1 after 3"},
      {"a negative first time", {At(-2.5, 10), At(3, 30)}, "record 1: -2.5 after 0"},
      {"back in a record of another label", {At(1, 10), At(2, 99, 1, "COMPACTION"), At(1.5, 30)},
       "record 3: 1.5 after 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [single, framed] : kLayouts) {
      SCOPED_TRACE(LayoutName(single, framed));
      const std::string path = Write("sub.bin", ArrayFile(c.records, single, framed));
      const std::string message = MessageOf([&] { ExtractFile(path, {{"SUBSIDENCE", 1, {kCell}}}); });
      if (c.fault.empty()) {
        EXPECT_EQ("", message);
        continue;
      }
      EXPECT_EQ(fixture::TimesNotAscending(path, single, c.fault), message);
    }
  }
}

// A record within the time tolerance (1e-6, absolute) of the observation time counts as at
// that time, as a row of a gage or well file does.
TEST_F(SubsidenceFile, ARecordWithinTheTimeToleranceCountsAsAtTheObservationTime) {
  struct Case {
    const char* name;
    std::vector<TRecord> records;
    double time;
    double expected;
  };
  // 3.0000009 is 9E-7 past the last record and takes its value; 3.000002 is 2E-6 past it and stays
  // missing. Records at 2 - 5E-7 and 2 + 5E-7 both count as at time 2 and the later one gives 20,
  // where interpolating would give 15.
  const Case cases[] = {
      {"the last record of a double-precision run just before the end", {At(1, 10), At(10959.999999999998, 30)},
       10960, 30},
      {"the last record just after the time", {At(1, 10), At(10960.0000005, 30)}, 10960, 30},
      {"just after the last record", {At(1, 10), At(3, 30)}, 3.0000009, 30},
      {"just before the first record", {At(1, 10), At(3, 30)}, 0.9999991, 10},
      {"two records that count as at the time: the last one's values", {At(2 - 5e-7, 10), At(2 + 5e-7, 20)}, 2, 20},
      {"beyond the tolerance", {At(1, 10), At(3, 30)}, 3.000002, MissingValue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, Extract(c.records, {{"SUBSIDENCE", c.time, {kCell}}})[0]);
    EXPECT_EQ(c.expected, Extract<TSwtObsExtractor>(c.records, {{"SUBSIDENCE", c.time, {kCell}}})[0]);
  }
  // A single-precision run that ends short of the time by more stays missing and says by how much.
  const std::string path = Write("sub.bin", ArrayFile({At(1, 10), At(365.25, 30)}, true));
  // The float nearest 365.25 is 365.25 itself; one that sums its steps ends at 365.24997.
  const std::string short_path = Write("short.bin", ArrayFile({At(1, 10), At(365.24997f, 30)}, true));
  EXPECT_EQ(30, ExtractFile(path, {{"SUBSIDENCE", 365.25, {kCell}}})[0]);
  // Floats near 365 lie 2^-15, about 3.05E-5, apart, so the next float below 365.25 is already
  // some thirty times the tolerance short of it. The tolerance is not widened for single-precision
  // files.
  EXPECT_EQ(MissingValue, ExtractFile(short_path, {{"SUBSIDENCE", 365.25, {kCell}}})[0]);
  ASSERT_EQ(1u, notes_.size());
  EXPECT_EQ("the observation time 365.25 lies after the last time of \"SUBSIDENCE\" in \"" + short_path +
                "\" (365.2499694824219)",
            notes_[0].reason);
}

// A record that gives no observation a value is passed over unread; read instead, random
// files of several labels, layers and times give the same values and the same notes, and
// the files of each layout have records passed over.
TEST_F(SubsidenceFile, RecordsPassedOverGiveWhatReadingThemGives) {
  constexpr std::string_view kLabels[] = {"SUBSIDENCE", "COMPACTION", "LAYER COMPACTION"};
  // The seed is fixed and the numbers are cut down with % rather than by a standard distribution,
  // so a failing round comes out the same on any platform.
  std::mt19937 random(20270105);
  std::size_t skipped = 0;
  for (int round = 0; round < 40 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<TRecord> records;
    double time = 0.0;
    for (int i = 0; i < 30; ++i) {
      // Time moves on by 1 to 4 in about a third of the steps and never goes back, as the reader
      // demands; the other records share the time of the one before.
      if (random() % 3 == 0) time += 1.0 + static_cast<double>(random() % 4);
      const std::string_view label = kLabels[random() % 3];
      std::vector<double> values(4);
      // About one value in nine is missing; the rest are multiples of 1/8 below 125, which a float
      // holds exactly.
      for (double& value : values) value = random() % 9 == 0 ? MissingValue : static_cast<double>(random() % 1000) / 8;
      records.push_back(Record(time, Label(label), 2, 2, 1 + static_cast<int>(random() % 3), values));
    }
    std::vector<TObs> observations;
    for (int i = 0; i < 3; ++i) {
      const std::string label(kLabels[random() % 3]);
      // Gives quarter steps from -1 to time + 0.75, so some observations can lie before the first
      // record or after the last: for a last time of 20, random() % 88 runs from 0 to 87, which
      // gives -1 to 20.75. The 8 keeps the divisor above 0 when time is 0.
      const double at = static_cast<double>(random() % static_cast<unsigned>(time * 4 + 8)) / 4 - 1;
      observations.push_back({label, at, {{1 + static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 2),
                                           1 + static_cast<int>(random() % 2), 1.0}}});
    }
    for (const auto& [single, framed] : kLayouts) {
      SCOPED_TRACE(LayoutName(single, framed));
      // The run with nothing passed over is the reference; its notes are copied because the second
      // run replaces notes_.
      skip_unwanted_ = false;
      const std::vector<double> read = Extract(records, observations, single, framed);
      const std::vector<TMissingValueNote> read_notes = notes_;
      EXPECT_EQ(0u, skipped_);
      skip_unwanted_ = true;
      EXPECT_EQ(read, Extract(records, observations, single, framed));
      ASSERT_EQ(read_notes.size(), notes_.size());
      // The observations are new objects in the second run, so the texts are compared, not the
      // pointers.
      for (std::size_t i = 0; i < notes_.size(); ++i) EXPECT_EQ(read_notes[i].reason, notes_[i].reason);
      // Sums over 40 rounds of four layouts with 30 records each, 4800 records in total; requiring
      // more than 1000 passed over keeps the comparison from holding merely because nothing was
      // skipped.
      skipped += skipped_;
    }
  }
  // Records of labels no observation has, and those after every observation's time.
  EXPECT_GT(skipped, 1000u);
}

}  // namespace
}  // namespace quillet
