/*
 * Runs TObsProcessor on small instruction and model output texts and compares its records,
 * listing, output lines and standard output with the expected ones. The Processing fixture writes
 * each text into a scratch folder and connects the processors to one dictionary, listing and
 * output. A processor goes through ReadInstructions, then ReadDerivedObservations, then
 * WriteObservations. Derived observations look up their operands by name in the shared dictionary,
 * so the processor that supplies the operands has to be read first. Failures in ReadInstructions
 * are reported on standard output and in the listing, while the two later steps can throw.
 */
#include "quillet/readinstructions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "quillet/CheckFailure.h"
#include "quillet/ObExtractorTypes.h"
#include "quillet/readers/SubsidenceObsExtractor.h"
#include "quillet/readers/SwiOutputReaderUnit.h"
#include "quillet/readers/readgageoutput.h"
#include "quillet/readers/readmnwioutput.h"
#include "TestSupport.h"

#ifndef _WIN32
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>
#endif

namespace quillet {
namespace {

/// Processors that share a listing, an output and a dictionary, as the processors of one run.
class Processing : public testing::ScratchFolder {
 protected:
  // The base set-up comes first, because the file is meant for the scratch folder. A FILENAME line
  // is refused when the file it names does not exist, so most instruction texts below name
  // model.out. Its text is no package output, so it serves where the file has to exist but is not
  // read for values.
  void SetUp() override {
    ScratchFolder::SetUp();
    WriteFile("model.out", "any model output\n");
  }

  // Writes the file, then builds a processor for it that reports into the fixture's shared
  // members. The reference returned stays valid when later calls grow processors_, because the
  // vector moves the unique_ptr and not the processor. A case that reuses a file name gets the new
  // content, but its observation names stay in dictionary_ until the test clears it. With
  // instruction_file_mode left true no package reader runs; tests that need simulated values from
  // a package file pass false.
  TObsProcessor& Make(TInputFileType type, std::string_view name, std::string_view content,
                      bool instruction_file_mode = true) {
    WriteFile(name, content);
    auto processor = std::make_unique<TObsProcessor>(TInputFileLink{type, std::string(name)},
                                                     instruction_file_mode);
    processor->ObservationsByName = &dictionary_;
    processor->ListingLines = &listing_;
    processor->OutputLines = &output_;
    processor->ErrorWritten = &error_written_;
    processor->MissingValueWarnings = &warnings_;
    processors_.push_back(std::move(processor));
    return *processors_.back();
  }

  /// Reads the processor's file and returns what it wrote to standard output.
  static std::string ReadInstructions(TObsProcessor& processor) {
    ::testing::internal::CaptureStdout();
    processor.ReadInstructions();
    return ::testing::internal::GetCapturedStdout();
  }

  /// The failure text of a step that must throw; a check failure loses its location.
  template <typename Step>
  static std::string FailureOf(Step step, std::string_view module) {
    // A check failure goes through WithoutLocation, which also compares the module in its suffix.
    // Another exception passes only when the caller gave an empty module. The reverse mix-up fails
    // as well: with an empty module WithoutLocation looks for " (, line ", which a check failure
    // with a module name does not hold.
    try {
      step();
    } catch (const ECheckFailure& failure) {
      return testing::WithoutLocation(failure.what(), module);
    } catch (const std::exception& failure) {
      EXPECT_TRUE(module.empty()) << "a plain failure where a check of " << module << " was expected";
      return failure.what();
    }
    ADD_FAILURE() << "no failure";
    return "";
  }

  // Copies the lines, so that a result can still be compared after listing_ has been cleared. A
  // test that wants just the lines of one step notes listing_.Count() before the step and passes
  // it as from.
  std::vector<std::string> Listing(std::size_t from = 0) const {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < listing_.Count(); ++i) lines.emplace_back(listing_[i]);
    return lines;
  }

  /// Reads, derives and writes the processors in turn, as a run does, and returns the lines of
  /// the observations without a simulated value.
  std::vector<std::string> RunAndListWarnings(std::initializer_list<TObsProcessor*> processors) {
    // Each processor finishes its three steps before the next one starts, so a processor of
    // derived observations must stand after those that hold its operands. What ReadInstructions
    // writes to standard output is dropped here.
    for (TObsProcessor* processor : processors) {
      ReadInstructions(*processor);
      processor->ReadDerivedObservations();
      processor->WriteObservations();
    }
    // The warnings collect in warnings_ during the run and are appended to a list of their own
    // here, apart from listing_.
    TLineList warnings;
    warnings_.AppendTo(warnings);
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < warnings.Count(); ++i) lines.emplace_back(warnings[i]);
    return lines;
  }

  // The lines meant for the output file, which the processors of a test append to in turn. They
  // leave out NO_PRINT observations, which the listing does show.
  std::vector<std::string> Output() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < output_.Count(); ++i) lines.emplace_back(output_[i]);
    return lines;
  }

  // Finds a record by its name without regard to case, across the processors of a test. Its
  // entries are the same objects as those in the processors' Observations, which is why tests
  // compare pointers. Loops that reuse names clear it before each case, or the second case would
  // fail with a duplicate name.
  TObservationDictionary dictionary_;
  TLineList listing_;
  TLineList output_;
  // Set by a processor when it reports an error. A test that runs several cases and expects an
  // error from each puts it back to false before each case.
  bool error_written_ = false;
  TMissingValueWarnings warnings_;
  // Declared last and so destroyed first: the processors hold pointers to the members above, which
  // still exist while the processors are torn down.
  std::vector<std::unique_ptr<TObsProcessor>> processors_;
};

// One observation for each package type, read from a block that names model.out. That file holds
// no package output, so an empty standard output and an unset error flag show that no reader was
// run on it.
TEST_F(Processing, InstructionFileModeTakesEveryPackageWithoutReadingModelOutput) {
  struct Case {
    TInputFileType type;
    std::string_view observation;
    std::string_view echo;
  };
  // The echo shows how a line was understood. The kind is matched without regard to case and
  // written in the spelling of its package, so stage(h) becomes Stage(H) and Gw_Flow becomes
  // GW_FLOW. Numbers are written anew: 1.0 as 1 and 1e3 as 1000, while 2.5E-7 keeps its exponent.
  // Without a print word the observation is printed.
  const Case cases[] = {
      {iftMNW2, "OBSERVATION W1 qnet 10 -5 1", "W1, QNET, 10, -5, 1 Print,"},
      {iftLAK, "OBSERVATION L1 stage(h) 365.25 101.3 1.0", "L1, Stage(H), 365.25, 101.3, 1 Print,"},
      {iftSFR, "OBSERVATION S1 Gw_Flow 1 2 3 no_print", "S1, GW_FLOW, 1, 2, 3 Do_not_Print,"},
      {iftSFR, "OBSERVATION S2 midpt-flow 1e3 2.5E-7 0.001 PRINT", "S2, Midpt-Flow, 1000, 2.5E-7, 0.001 Print,"},
      {iftSUB, "OBSERVATION C1 \"layer compaction\" 0 0 1", "C1, LAYER COMPACTION, 0, 0, 1 Print,"},
      {iftSWT, "OBSERVATION T1 \"Void Ratio\" 0 0 1", "T1, VOID RATIO, 0, 0, 1 Print,"},
      {iftSWI, "OBSERVATION Z1 zeta 0 0 1", "Z1, ZETA, 0, 0, 1 Print,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.observation);
    listing_.Clear();
    dictionary_.Clear();
    // The file name is the same in each case, so the listing and the dictionary are emptied first;
    // the listing is compared as a whole.
    TObsProcessor& processor = Make(c.type, "package.ins",
                                    "BEGIN OBSERVATIONS\n  FILENAME model.out\n  " +
                                        std::string(c.observation) + "\nEND OBSERVATIONS\n");
    EXPECT_EQ("", ReadInstructions(processor));
    EXPECT_EQ((std::vector<std::string>{"", "READING OBSERVATIONS", "Observations will be read from \"model.out\"",
                                        "OBSERVATION_NAME, OBSERVATION_TYPE, OBSERVATION_TIME, OBSERVED_VALUE, "
                                        "WEIGHT, OBSERVATION_PRINT",
                                        std::string(c.echo), "END READING OBSERVATIONS", ""}),
              Listing());
    ASSERT_EQ(1u, processor.Observations.size());
    // Compares pointers: the dictionary must give back the processor's own record and not another
    // one with the same name.
    EXPECT_EQ(processor.Observations[0], dictionary_.Find(processor.Observations[0]->ObsName));
  }
  EXPECT_FALSE(error_written_);
}

// Checks what each package keeps beyond name, time, value and weight. The four processors share
// one dictionary, so the observations have different names, A to E.
TEST_F(Processing, KindDataOfTheRecords) {
  TObsProcessor& mnw = Make(iftMNW2, "m.ins", "BEGIN OBSERVATIONS\nFILENAME model.out\n"
                                              "OBSERVATION A hwell 1 2 3\nEND OBSERVATIONS\n");
  TObsProcessor& lake = Make(iftLAK, "l.ins", "BEGIN OBSERVATIONS\nFILENAME model.out\n"
                                              "OBSERVATION B volume 1 2 3\nEND OBSERVATIONS\n");
  // A CELL line gives layer, row, column and fraction. The first two, one of them in lower case,
  // belong to C and the third to D.
  TObsProcessor& sub = Make(iftSUB, "s.ins", "BEGIN OBSERVATIONS\nFILENAME model.out\n"
                                             "OBSERVATION C subsidence 1 2 3\n"
                                             "CELL 1 2 3 0.25\ncell 4 5 6 0.75\n"
                                             "OBSERVATION D subsidence 1 2 3\nCELL 7 8 9 1\n"
                                             "END OBSERVATIONS\n");
  // The first three settings concern the SWI output file and stand before the observation.
  // ZETA_SURFACE_NUMBER and SWI_OBSERVATION add to the observation before them, here E. The format
  // is two words, so its line has three tokens where the other settings have two.
  TObsProcessor& swi = Make(iftSWI, "z.ins", "BEGIN OBSERVATIONS\nFILENAME model.out\n"
                                             "NUMBER_OF_ZETA_SURFACES 2\nTOTAL_NUMBER_OF_OBSERVATIONS 3\n"
                                             "SWI_OBS_FORMAT binary double\n"
                                             "OBSERVATION E zeta 1 2 3\nZETA_SURFACE_NUMBER 2\n"
                                             "SWI_OBSERVATION 3 0.5 PT3\nEND OBSERVATIONS\n");
  for (TObsProcessor* processor : {&mnw, &lake, &sub, &swi}) EXPECT_EQ("", ReadInstructions(*processor));

  // Counted from 0 in the order QIN, QOUT, QNET, QCUMU, HWELL, so hwell has index 4.
  EXPECT_EQ(4, dynamic_cast<TMnwiObsValue&>(*mnw.Observations[0]).TypeIndex);
  EXPECT_EQ("VOLUME", dynamic_cast<TGageObsValue&>(*lake.Observations[0]).ObsType);
  const auto& c = dynamic_cast<TSubsidenceObsValue&>(*sub.Observations[0]);
  const auto& d = dynamic_cast<TSubsidenceObsValue&>(*sub.Observations[1]);
  EXPECT_EQ("SUBSIDENCE", c.ObsType);
  ASSERT_EQ(2u, c.Cells.size());
  EXPECT_EQ(4, c.Cells[1].Layer);
  EXPECT_EQ(5, c.Cells[1].Row);
  EXPECT_EQ(6, c.Cells[1].Column);
  EXPECT_EQ(0.75, c.Cells[1].Fraction);
  ASSERT_EQ(1u, d.Cells.size());  // a cell belongs to the latest observation before it
  const auto& e = dynamic_cast<TSwiObsValue&>(*swi.Observations[0]);
  EXPECT_EQ("ZETA", e.ObsType());
  EXPECT_EQ(2, e.ZetaSurfaceNumber);
  ASSERT_EQ(1u, e.Cells.size());
  EXPECT_EQ(3, e.Cells[0].SwiObsNumber);
  EXPECT_EQ(0.5, e.Cells[0].Fraction);
  EXPECT_EQ("PT3", e.Cells[0].SwiObsName);
  // The listing holds the lines of four processors by now, so the settings are looked up anywhere
  // in it and not at fixed places.
  const std::vector<std::string> listing = Listing();
  for (std::string_view line : {"Number Of Zeta Surfaces: \"2\"",
                                "Number Of observations in SWI Observation output file: \"3\"",
                                "SWI File format is Double Precision", "Zeta Surface Number: 2"}) {
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), line)) << line;
  }
}

// One faulty file and the report expected for it. The test writes content to a file called name
// plus ".ins", with one exception, duplicate_name, which becomes dup.ins.
struct ErrorCase {
  // Many of the expected messages quote the file name built from this, so renaming a case means
  // changing its message too.
  std::string_view name;
  TInputFileType type;
  // False brings in the checks that concern model output: an OBSERVATION line before a FILENAME
  // line fails, and so does a FILENAME line of a lake or well file without observations. True lets
  // a case leave out the FILENAME line and reach the fault it is about.
  bool instruction_file_mode;
  std::string_view content;
  // The text without its location suffix. The suffix is checked for its form and its module, but
  // its number is not compared.
  std::string_view message;
  std::string_view module;   // the module of a check failure; "" for a plain message
  int line;                  // the line that holds the fault, which the error names
  int stopped_at = 0;        // the line the reading stopped at, when it is another
};

// The module that the location of a check failure must name when the failure comes from reading
// the instructions or the derived observations.
constexpr std::string_view kRead = "readinstructions";

const ErrorCase kErrorCases[] = {
    {"not_begin", iftLAK, true, "FILENAME model.out\n",
     "Line 1 of \"not_begin.ins\" stands outside the OBSERVATIONS and DERIVED_OBSERVATIONS blocks and does not "
     "start with BEGIN: \"FILENAME model.out\". The lines of an instruction file stand between BEGIN OBSERVATIONS "
     "and END OBSERVATIONS, or between BEGIN DERIVED_OBSERVATIONS and END DERIVED_OBSERVATIONS.",
     kRead, 1},
    {"empty_file", iftLAK, true, "", "No observations were specified", kRead, 0},
    {"other_block_only", iftLAK, true, "BEGIN PARAMETERS\n", "No observations were specified", kRead, 1},
    {"second_block", iftLAK, true, "BEGIN OBSERVATIONS\nEND OBSERVATIONS\n# x\nbegin observations\n",
     "Line 4 of \"second_block.ins\" begins a second OBSERVATIONS block; a file holds one, in which each "
     "FILENAME line starts the observations of another model output file.",
     kRead, 4},
    {"no_kinds", iftDerived, true, "BEGIN OBSERVATIONS\n", "programming error", kRead, 1},
    {"missing_model_output", iftLAK, true, "BEGIN OBSERVATIONS\n\nFILENAME none.out\n",
     "The output file \"none.out\" specified on line 3 does not exist", kRead, 3},
    {"folder_as_model_output", iftLAK, true, "BEGIN OBSERVATIONS\nFILENAME .\n",
     "The output file \".\" specified on line 2 does not exist", kRead, 2},
    {"empty_model_output_name", iftLAK, true, "BEGIN OBSERVATIONS\nFILENAME \"\"\n",
     "The FILENAME line 2 of \"empty_model_output_name.ins\" names no file: FILENAME file_name.", kRead, 2},
    {"unknown_keyword", iftLAK, true, "BEGIN OBSERVATIONS\nfile model.out\n",
     "Unrecognized keyword: \"file\"", kRead, 2},
    {"end_of_other_block", iftLAK, true, "BEGIN OBSERVATIONS\nEND DERIVED_OBSERVATIONS\n",
     "Unrecognized keyword: \"END\"", kRead, 2},
    // A keyword of the block with the tokens of another line is told by the form of its own.
    {"three_tokens", iftLAK, true, "BEGIN OBSERVATIONS\nFILENAME model.out extra\n",
     "Line 2 of \"three_tokens.ins\" holds 3 tokens where a FILENAME line has 2: FILENAME file_name (a name with "
     "blanks in double quotes)",
     kRead, 2},
    {"one_token", iftLAK, true, "BEGIN OBSERVATIONS\nFILENAME\n",
     "Line 2 of \"one_token.ins\" holds 1 token where a FILENAME line has 2: FILENAME file_name (a name with blanks "
     "in double quotes)",
     kRead, 2},
    {"eight_tokens", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3 PRINT x\n",
     "Line 2 of \"eight_tokens.ins\" holds 8 tokens where an OBSERVATION line has 6 or 7: OBSERVATION name kind "
     "time observed_value weight [PRINT or NO_PRINT] (a kind of two words in double quotes)",
     kRead, 2},
    {"observation_of_five_tokens", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2\n",
     "Line 2 of \"observation_of_five_tokens.ins\" holds 5 tokens where an OBSERVATION line has 6 or 7: "
     "OBSERVATION name kind time observed_value weight [PRINT or NO_PRINT] (a kind of two words in double quotes)",
     kRead, 2},
    {"end_of_three_tokens", iftLAK, true, "BEGIN OBSERVATIONS\nEND OBSERVATIONS now\n",
     "Line 2 of \"end_of_three_tokens.ins\" holds 3 tokens where an END line has 2: END OBSERVATIONS", kRead, 2},
    {"swi_point_of_three_tokens", iftSWI, true, "BEGIN OBSERVATIONS\nSWI_OBSERVATION 1 P\n",
     "Line 2 of \"swi_point_of_three_tokens.ins\" holds 3 tokens where an SWI_OBSERVATION line has 4: "
     "SWI_OBSERVATION point_number fraction point_name",
     kRead, 2},
    // A "#" after the values makes the count of tokens wrong; it is told as the comment it is.
    {"comment_after_observation", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3 # the lake\n",
     "Line 2 of \"comment_after_observation.ins\" has \"#\" after its values; only a line that starts with \"#\" "
     "is a comment, so put the comment on a line of its own.",
     kRead, 2},
    {"comment_as_print_word", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3 #lake\n",
     "Line 2 of \"comment_as_print_word.ins\" has \"#lake\" after its values; only a line that starts with \"#\" "
     "is a comment, so put the comment on a line of its own.",
     kRead, 2},
    {"comment_after_filename", iftLAK, true, "BEGIN OBSERVATIONS\nFILENAME model.out #gage 1\n",
     "Line 2 of \"comment_after_filename.ins\" has \"#gage\" after its values; only a line that starts with \"#\" "
     "is a comment, so put the comment on a line of its own.",
     kRead, 2},
    {"not_observation", iftLAK, true, "BEGIN OBSERVATIONS\nOBS A Volume 1 2 3\n",
     "Line 2 of \"not_observation.ins\" is not a line of an OBSERVATIONS block: \"OBS\" is none of its keywords "
     "FILENAME, OBSERVATION, CELL, NUMBER_OF_ZETA_SURFACES, TOTAL_NUMBER_OF_OBSERVATIONS, SWI_OBS_FORMAT, "
     "ZETA_SURFACE_NUMBER, SWI_OBSERVATION and END.",
     kRead, 2},
    {"unknown_kind", iftMNW2, true, "BEGIN OBSERVATIONS\nOBSERVATION A Q 1 2 3\n",
     "Line 2 of \"unknown_kind.ins\": the kind \"Q\" is not one of the kinds of an MNW2 file: QIN, QOUT, QNET, "
     "QCUMU, HWELL.",
     kRead, 2},
    {"kind_of_two_words_unquoted", iftSUB, true, "BEGIN OBSERVATIONS\nOBSERVATION A LAYER COMPACTION 1 2 3\n",
     "Line 2 of \"kind_of_two_words_unquoted.ins\": the kind \"LAYER\" is not one of the kinds of a SUB file: "
     "SUBSIDENCE, \"LAYER COMPACTION\", \"NDSYS COMPACTION\", \"DSYS COMPACTION\", \"Z DISPLACEMENT\", "
     "\"ND CRITICAL HEAD\", \"D CRITICAL HEAD\".",
     kRead, 2},
    {"bad_print_word", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3 YES\n",
     "Line 2 of \"bad_print_word.ins\": the last token \"YES\" of an OBSERVATION line must be PRINT or NO_PRINT.",
     kRead, 2},
    {"comma_as_separator", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1,5 2 3\n",
     "\"1,5\" is an invalid float", "", 2},
    {"weight_not_a_number", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 inf\n",
     "\"inf\" is an invalid float", "", 2},
    {"duplicate_name", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3\nOBSERVATION a Volume 1 2 3\n",
     "On line 3 of dup.ins, \"a\" is a duplicate of a previous observation.", "", 3},
    {"cell_in_lake_file", iftLAK, true, "BEGIN OBSERVATIONS\nCELL 1 1 1 1\n",
     "\"CELL\" is only valid for SWT files.", kRead, 2},
    {"five_tokens_not_cell", iftSUB, true, "BEGIN OBSERVATIONS\nCELLS 1 1 1 1\n",
     "Line 2 of \"five_tokens_not_cell.ins\" is not a line of an OBSERVATIONS block: \"CELLS\" is none of its "
     "keywords FILENAME, OBSERVATION, CELL, NUMBER_OF_ZETA_SURFACES, TOTAL_NUMBER_OF_OBSERVATIONS, SWI_OBS_FORMAT, "
     "ZETA_SURFACE_NUMBER, SWI_OBSERVATION and END.",
     kRead, 2},
    {"cell_before_observation", iftSUB, true, "BEGIN OBSERVATIONS\nCELL 1 1 1 1\n",
     "Line 2 of \"cell_before_observation.ins\": a CELL line belongs to the OBSERVATION line before it, and no "
     "OBSERVATION line comes before it in the block.",
     kRead, 2},
    {"cell_layer_not_integer", iftSWT, true, "BEGIN OBSERVATIONS\nOBSERVATION A SUBSIDENCE 1 2 3\nCELL 1.5 1 1 1\n",
     "\"1.5\" is an invalid integer", "", 3},
    {"cell_layer_too_big", iftSWT, true, "BEGIN OBSERVATIONS\nOBSERVATION A SUBSIDENCE 1 2 3\nCELL 1 99999999999 1 1\n",
     "\"99999999999\" is an invalid integer", "", 3},
    {"zeta_setting_in_lake_file", iftLAK, true, "BEGIN OBSERVATIONS\nNUMBER_OF_ZETA_SURFACES 2\n",
     "\"NUMBER_OF_ZETA_SURFACES\" is only valid for SWI observation files.", kRead, 2},
    {"four_tokens_in_lake_file", iftLAK, true, "BEGIN OBSERVATIONS\nFILEN a b c\n",
     "\"FILEN\" is only valid for SWI observation files.", kRead, 2},
    {"four_tokens_in_swi_file", iftSWI, true, "BEGIN OBSERVATIONS\nFILEN a b c\n",
     "Unrecognized keyword: \"FILEN\"", kRead, 2},
    {"three_tokens_unknown", iftLAK, true, "BEGIN OBSERVATIONS\nFILEN a b\n", "Unrecognized keyword: \"FILEN\"",
     kRead, 2},
    {"swi_text_format", iftSWI, true, "BEGIN OBSERVATIONS\nSWI_OBS_FORMAT text\n",
     "\"text\" is not a valid SWI format. Valid SWI formats are \"ASCII\", \"BINARY SINGLE\", and \"BINARY DOUBLE\".",
     kRead, 2},
    {"swi_binary_half", iftSWI, true, "BEGIN OBSERVATIONS\nSWI_OBS_FORMAT binary half\n",
     "\"binary half\" is not a valid SWI format. Valid SWI formats are \"ASCII\", \"BINARY SINGLE\", and \"BINARY DOUBLE\".",
     kRead, 2},
    {"swi_format_in_lake_file", iftLAK, true, "BEGIN OBSERVATIONS\nSWI_OBS_FORMAT BINARY SINGLE\n",
     "\"SWI_OBS_FORMAT\" is only valid for SWI observation files.", kRead, 2},
    {"zeta_number_before_observation", iftSWI, true, "BEGIN OBSERVATIONS\nZETA_SURFACE_NUMBER 1\n",
     "No observation has been defined.", kRead, 2},
    {"swi_point_before_observation", iftSWI, true, "BEGIN OBSERVATIONS\nSWI_OBSERVATION 1 1 P\n",
     "No observation has been defined.", kRead, 2},
    {"zeta_surfaces_not_integer", iftSWI, true, "BEGIN OBSERVATIONS\nNUMBER_OF_ZETA_SURFACES two\n",
     "\"two\" is an invalid integer", "", 2},
    {"observation_before_filename", iftLAK, false, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3\n",
     "No output file has been specified for processing.", kRead, 2},
    {"zeta_surfaces_before_filename", iftSWI, false, "BEGIN OBSERVATIONS\nNUMBER_OF_ZETA_SURFACES 2\n",
     "No output file has been specified for processing.", kRead, 2},
    {"swi_format_before_filename", iftSWI, false, "BEGIN OBSERVATIONS\nSWI_OBS_FORMAT ASCII\n",
     "No output file has been specified for processing.", kRead, 2},
    {"lake_section_without_observations", iftLAK, false, "BEGIN OBSERVATIONS\nFILENAME model.out\nEND OBSERVATIONS\n",
     "No OBSERVATION line follows the FILENAME line 2 of \"lake_section_without_observations.ins\" "
     "(\"model.out\"); each FILENAME line of a LAK file needs one or more.",
     kRead, 2, 3},
    {"well_section_without_observations", iftMNW2, false,
     "BEGIN OBSERVATIONS\nFILENAME model.out\n\nFILENAME model.out\n",
     "No OBSERVATION line follows the FILENAME line 2 of \"well_section_without_observations.ins\" "
     "(\"model.out\"); each FILENAME line of an MNW2 file needs one or more.",
     kRead, 2, 4},
    // A reader's failure that concerns one record names the record's line.
    {"subsidence_observation_without_cells", iftSUB, false,
     "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION S1 SUBSIDENCE 1 2 3\nOBSERVATION S2 SUBSIDENCE 1 2 3\n"
     "CELL 1 1 1 1\nEND OBSERVATIONS\n",
     "No cells specified for the subsidence observation S1.", "subsidenceobsextractor", 3, 6},
    {"no_end_line", iftLAK, true, "BEGIN OBSERVATIONS\nOBSERVATION A Volume 1 2 3\n\n",
     "The OBSERVATIONS block of \"no_end_line.ins\" has no END OBSERVATIONS line.", "", 3},
    {"hob_two_tokens", iftHOB, true, "header\n1.5 A\n", "Error reading 2 in \"hob_two_tokens.ins\".", kRead, 2},
    {"hob_blank_line", iftHOB, true, "header\n1 2 A\n   \n", "Error reading 3 in \"hob_blank_line.ins\".", kRead, 3},
    {"hob_trailing_comma", iftHOB, true, "header\n1,2,A,\n", "Error reading 2 in \"hob_trailing_comma.ins\".", kRead, 2},
    {"hob_value_not_a_number", iftHOB, true, "header\n1.5D0 2 A\n", "\"1.5D0\" is an invalid float", "", 2},
    {"flow_header_line", iftFlow, true, "SIM OBS NAME\n1 2 A\n", "\"SIM\" is an invalid float", "", 1},
    {"hob_duplicate", iftHOB, true, "header\n1 2 A\n\n3 4 a\n",
     "On line 4 of hob_duplicate.ins, \"a\" is a duplicate of a previous observation.", "", 4},
};

// Line `number` (from 1) of a text whose lines end with LF.
std::string LineOf(std::string_view text, std::int32_t number) {
  std::size_t start = 0;
  for (std::int32_t i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  return std::string(text.substr(start, text.find('\n', start) - start));
}

// Runs the whole table through ReadInstructions, which must return normally each time: an
// exception that escaped it would end the test.
TEST_F(Processing, ErrorsAreReportedWithTheLineAndTheRunGoesOn) {
  for (const ErrorCase& c : kErrorCases) {
    SCOPED_TRACE(c.name);
    // Many cases define an observation A, which would be a duplicate if the dictionary kept the
    // names of the case before. The flag is put back so that each case has to set it itself.
    listing_.Clear();
    dictionary_.Clear();
    error_written_ = false;
    std::string file_name(c.name);
    // The message of this case names dup.ins, not a file called after the case.
    if (file_name == "duplicate_name") file_name = "dup";
    file_name += ".ins";
    TObsProcessor& processor = Make(c.type, file_name, c.content, c.instruction_file_mode);
    const std::string out = ReadInstructions(processor);
    // LineIndex is where the reading stood when it gave up, which can lie after the line that the
    // error names.
    EXPECT_EQ(c.stopped_at > 0 ? c.stopped_at : c.line, processor.LineIndex);
    // Standard output holds two lines, the message and then the error line. The messages contain
    // no line break, so the first one separates the two.
    const std::size_t first_break = out.find('\n');
    ASSERT_NE(std::string::npos, first_break) << out;
    const std::string message = out.substr(0, first_break);
    if (c.module.empty()) {
      EXPECT_EQ(c.message, message);
    } else {
      EXPECT_EQ(c.message, testing::WithoutLocation(message, c.module));
    }
    const std::string error_line = "Error processing line " + std::to_string(c.line) + " of " + file_name;
    // The comparison takes the rest of the output, so anything written after the error line would
    // fail it.
    EXPECT_EQ(error_line + "\n", out.substr(first_break + 1));
    EXPECT_TRUE(error_written_);
    // The listing holds the message, the error line and then the line itself, untrimmed.
    const std::vector<std::string> listing = Listing();
    const bool has_line = c.line >= 1;
    ASSERT_GE(listing.size(), has_line ? 3u : 2u);
    const std::size_t at = listing.size() - (has_line ? 3 : 2);
    // The listing repeats the message as it went to standard output, with its location.
    EXPECT_EQ(message, listing[at]);
    EXPECT_EQ(error_line, listing[at + 1]);
    if (has_line) {
      // Compared with the text of the file as written, so blanks at the start of the line must
      // survive in the listing.
      EXPECT_EQ(LineOf(c.content, c.line), listing[at + 2]);
    }
  }
}

TEST_F(Processing, DuplicateNamesAreListedBeforeTheFailure) {
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "SIM OBS NAME\n1 0 WELL_A\n");
  TObsProcessor& flows = Make(iftFlow, "flows.out", "2 0 well_a\n");
  EXPECT_EQ("", ReadInstructions(heads));
  // Marks the end of the first file's lines, so that the comparison covers what the second file
  // adds. WELL_A and well_a count as the same name, and the duplicate message appears twice in the
  // listing: once when the name is refused and once as part of the error report.
  const std::size_t before = listing_.Count();
  ReadInstructions(flows);
  EXPECT_EQ((std::vector<std::string>{
                "Reading flow observation output file \"flows.out\".", "Duplicates not allowed in dictionary",
                "On line 1 of flows.out, \"well_a\" is a duplicate of a previous observation.",
                "On line 1 of flows.out, \"well_a\" is a duplicate of a previous observation.",
                "Error processing line 1 of flows.out", "2 0 well_a"}),
            Listing(before));
  // The record stays with its processor but the name keeps its first owner.
  ASSERT_EQ(1u, flows.Observations.size());
  EXPECT_EQ(heads.Observations[0], dictionary_.Find("WELL_A"));
}

#ifndef _WIN32
// Observation output streams by twice where it is a regular file; a pipe is read whole once,
// and its observations and listing are those of the same text in a file.
TEST_F(Processing, ObservationOutputFromAPipeReadsAsFromAFile) {
  // Mixes the forms a reader may meet: blanks or commas between the values, an empty line, and
  // lines ended by LF, by CR LF and, for the last one, by a lone CR. Three records must come out
  // of it.
  const std::string text = "SIM OBS NAME\n 1.5 0 WELL_A\n\n2.5,0,well_b\r\n-3 0 Q\r";
  TObsProcessor& from_file = Make(iftHOB, "heads.hob", text, false);
  ReadInstructions(from_file);
  const std::vector<std::string> file_listing = Listing();
  listing_.Clear();
  dictionary_.Clear();
  TObsProcessor& from_pipe = Make(iftHOB, "pipe.hob", "", false);
  // Make has written an ordinary file of this name. It is replaced by a pipe before the processor
  // opens it.
  std::filesystem::remove("pipe.hob");
  ASSERT_EQ(0, mkfifo("pipe.hob", 0600));
  // Opening a pipe for writing waits until someone opens it for reading, so the writer needs a
  // thread of its own; in this thread it would wait for ever. It is joined after the reading, when
  // the text has been taken.
  std::thread writer([&text] { std::ofstream("pipe.hob", std::ios::binary) << text; });
  ReadInstructions(from_pipe);
  writer.join();
  std::vector<std::string> pipe_listing = Listing();
  ASSERT_EQ(file_listing.size(), pipe_listing.size());
  // The first line of the listing names the file, which is the one expected difference. The 8 is
  // the length of "pipe.hob".
  pipe_listing[0].replace(pipe_listing[0].find("pipe.hob"), 8, "heads.hob");
  EXPECT_EQ(file_listing, pipe_listing);
  ASSERT_EQ(3u, from_pipe.Observations.size());
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(from_file.Observations[i]->ObsName, from_pipe.Observations[i]->ObsName);
    EXPECT_EQ(from_file.Observations[i]->SimulatedValue, from_pipe.Observations[i]->SimulatedValue);
  }
  // Read again from the text held, as the observation data rows read it.
  std::string_view line;
  // The writer has closed the pipe by now, and opening it again would wait for another writer, so
  // this works only from the text kept in memory.
  const auto again = from_pipe.OpenObservationOutput();
  ASSERT_TRUE(again->ReadLine(line));
  EXPECT_EQ("SIM OBS NAME", line);
}
#endif

TEST_F(Processing, ObservationOutputFiles) {
  // The header is skipped, the empty line gives no record, and commas separate values as blanks
  // do. The quoted name "well c" is one token and keeps its blank.
  TObsProcessor& heads = Make(iftHOB, "heads.hob",
                              "\"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\r\n"
                              "  12.5   12.0   WELL_A\r\n"
                              "\r\n"
                              "12.5,12.0,WELL_B\r\n"
                              " -1.0E+02 , 3 , \"well c\"\r\n",
                              false);
  TObsProcessor& flows = Make(iftFlow, "flows.out", "0.25 9 Q1\n-3 9 Q2\n", false);
  // With instruction_file_mode false a name that an instruction file could not carry is a warning,
  // and the record is kept. With true it is an error, as
  // UnreadableNameIsAnErrorWhenAnInstructionFileIsWritten shows. The line number 5 counts the
  // header and the empty line.
  const std::string warning =
      "WARNING: The observation name \"well c\" on line 5 of \"heads.hob\" cannot be read by the "
      "parameter-estimation program through an instruction file: it holds a blank.";
  EXPECT_EQ(warning + "\n", ReadInstructions(heads));
  EXPECT_EQ("", ReadInstructions(flows));
  EXPECT_EQ((std::vector<std::string>{"Reading HOB output file \"heads.hob\".", "WELL_A, HOB, 0, 0, 1 Print,",
                                      "WELL_B, HOB, 0, 0, 1 Print,", warning, "well c, HOB, 0, 0, 1 Print,",
                                      "Reading flow observation output file \"flows.out\".",
                                      "Q1, Flow Observation, 0, 0, 1 Print,", "Q2, Flow Observation, 0, 0, 1 Print,"}),
            Listing());
  ASSERT_EQ(3u, heads.Observations.size());
  const TCustomWeightedObsValue& b = *heads.Observations[1];
  // The simulated value is the first token of the line. The second, 12.0, is not taken over as the
  // observed value, which stays 0, as the time does; the weight is 1.
  EXPECT_EQ(12.5, b.SimulatedValue);
  EXPECT_EQ(0.0, b.ObservedValue);
  EXPECT_EQ(0.0, b.ObsTime);
  EXPECT_EQ(1.0, b.Weight);
  EXPECT_TRUE(b.Print);
  EXPECT_EQ(-100.0, heads.Observations[2]->SimulatedValue);
  EXPECT_EQ(-3.0, flows.Observations[1]->SimulatedValue);
  // These files have no derived observations.
  heads.ReadDerivedObservations();
  // Still the eight lines compared above, so the call added no heading for a block that these
  // files do not have.
  EXPECT_EQ(8u, listing_.Count());
}

// The model writes each line whole: output whose last line has no line end was cut while it was
// written, and that line is not read.
TEST_F(Processing, ObservationOutputCutInsideALine) {
  for (const TInputFileType type : {iftHOB, iftFlow}) {
    SCOPED_TRACE(type);
    const std::string name = type == iftHOB ? "cut.hob" : "cut.out";
    const std::string header = type == iftHOB ? "\"SIMULATED EQUIVALENT\" \"OBSERVED VALUE\" \"OBSERVATION NAME\"\n" : "";
    const std::string line = type == iftHOB ? "3" : "2";
    // The last line, "-3 9 Q", has its three tokens and would pass as a record. What gives it away
    // is the missing line end. The name may be cut short, so Q would be entered in place of the
    // full name.
    TObsProcessor& cut = Make(type, name, header + "0.25 9 Q" + line + "\n-3 9 Q", false);
    EXPECT_EQ("\"" + name + "\" ends inside a line (line " + line + "); the model may have stopped while writing it.\n"
              "Error processing line " + line + " of " + name + "\n",
              ReadInstructions(cut));
    // The complete record before the cut stays with the processor.
    EXPECT_EQ(1u, cut.Observations.size());
  }
}

TEST_F(Processing, FileThatCannotBeOpened) {
  auto processor = std::make_unique<TObsProcessor>(TInputFileLink{iftHOB, folder_.string()}, false);
  processor->ObservationsByName = &dictionary_;
  processor->ListingLines = &listing_;
  processor->OutputLines = &output_;
  EXPECT_EQ("Unable to open file \"" + folder_.string() + "\": Is a directory\nError processing line 0 of " +
                folder_.string() + "\n",
            ReadInstructions(*processor));
  // The error is reported; writing the file's observations, of which there are none, does not
  // stop the run.
  const std::size_t listed = listing_.Count();
  // With no observations this adds neither a heading to the listing nor a line to the output. A
  // file of derived observations without any is treated otherwise: there the same call throws.
  processor->WriteObservations();
  EXPECT_EQ(listed, listing_.Count());
  EXPECT_EQ(0u, output_.Count());
}

TEST_F(Processing, BlockWithoutEndKeepsItsRecordsWithoutModelValues) {
  // The block ends with the file, after two good OBSERVATION lines. The package reader runs at the
  // end of a section, and that end is never met, so both records keep the simulated value 0 that
  // they started with.
  TObsProcessor& processor = Make(iftLAK, "lake.ins",
                                  "BEGIN OBSERVATIONS\n  FILENAME model.out\n"
                                  "  OBSERVATION L1 Stage(H) 1 100 1\n  OBSERVATION L2 Volume 2 5 1 NO_PRINT\n",
                                  false);
  EXPECT_EQ("The OBSERVATIONS block of \"lake.ins\" has no END OBSERVATIONS line.\n"
            "Error processing line 4 of lake.ins\n",
            ReadInstructions(processor));
  EXPECT_TRUE(error_written_);
  ASSERT_EQ(2u, processor.Observations.size());
  EXPECT_EQ(0.0, processor.Observations[0]->SimulatedValue);
  EXPECT_EQ(processor.Observations[1], dictionary_.Find("L2"));
  // The error names the last line of the file, and the listing closes with that line, its leading
  // blanks included.
  EXPECT_EQ("  OBSERVATION L2 Volume 2 5 1 NO_PRINT", Listing().back());
  processor.ReadDerivedObservations();
  processor.WriteObservations();
  // L2 is in the dictionary but is NO_PRINT, so L1 alone reaches the output, with 0 as its
  // simulated value.
  EXPECT_EQ((std::vector<std::string>{"Observation_Name, Simulated_Value, Observed_Value, Weight",
                                      "\"L1\", 0, 100, 1"}),
            Output());
}

// A model output file that cannot be read is named by its FILENAME line, though its reader
// runs when the section ends.
TEST_F(Processing, FailureOfAReaderIsReportedAtItsFilenameLine) {
  // An empty gage file gives the reader nothing to read, whatever its message.
  WriteFile("empty.gag", "");
  TObsProcessor& processor = Make(iftLAK, "lake.ins",
                                  "BEGIN OBSERVATIONS\nFILENAME empty.gag\nOBSERVATION L1 Stage(H) 1 100 1\n"
                                  "END OBSERVATIONS\n",
                                  false);
  const std::string out = ReadInstructions(processor);
  const std::string error_line = "Error processing line 2 of lake.ins\n";
  // Just the end of the output is compared, as the message is the reader's own. The size has to
  // exceed the error line by more than one, so at least one character of message stands before the
  // line break.
  ASSERT_GT(out.size(), error_line.size() + 1);
  EXPECT_EQ(error_line, out.substr(out.size() - error_line.size()));
  EXPECT_TRUE(error_written_);
  EXPECT_EQ(1u, processor.Observations.size());
}

TEST_F(Processing, DerivedObservationsFollowTheObservationsBlock) {
  // Supplies the operands A = 5, B = 3 and M = -1E31, the missing value. It has to be read before
  // the derived observations are.
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n5 0 A\n3 0 B\n-1e31 0 M\n");
  // The names of the operands are found without regard to case, so "a b" means A and B. S1 adds
  // D1, which is possible because D1 is defined on an earlier line and is in the dictionary by
  // then. ReadInstructions stops at the end of the first block, and ReadDerivedObservations goes
  // on from there.
  TObsProcessor& derived =
      Make(iftLAK, "lake.ins",
           "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION L1 Volume 1 2 3\nEND OBSERVATIONS\n"
           "BEGIN DERIVED_OBSERVATIONS\n"
           "  DIFFERENCE D1 a b 2 1\n"
           "  DIFFERENCE D2 M B 0 1 no_print\n"
           "  DIFFERENCE D3 B M 0 1 PRINT\n"
           "  DIFFERENCE D4 M m 0 1\n"
           "  # a sum of a derived observation\n"
           "  SUM S1 A B D1 10 0.5\n"
           "  SUM S2 A B 10 1 PRINT\n"
           "  SUM S3 A 10 1 NO_PRINT\n"
           "  SUM S4 M A 0 1\n"
           "END DERIVED_OBSERVATIONS\n"
           "anything after the block is not read\n");
  EXPECT_EQ("", ReadInstructions(heads));
  EXPECT_EQ("", ReadInstructions(derived));
  // Leaves out the lines of the two reads, so that the listing of the derived block can be
  // compared alone. Its formulas show the operands as the line spells them, while the file name in
  // the heading is in capitals.
  const std::size_t before = listing_.Count();
  derived.ReadDerivedObservations();
  EXPECT_EQ((std::vector<std::string>{"", "READING DERIVED OBSERVATIONS FROM \"LAKE.INS\"", "",
                                      "DERIVED_OBSERVATION_NAME, FORMULA, OBSERVED_VALUE, WEIGHT, PRINT",
                                      "D1, a - b, 2, 1, PRINT", "D2, M - B, 0, 1, NO_PRINT",
                                      "D3, B - M, 0, 1, PRINT", "D4, M - m, 0, 1, PRINT",
                                      "# a sum of a derived observation", "S1,  A + B + D1, 10, 0.5, PRINT",
                                      "S2,  A + B, 10, 1, PRINT", "S3,  A, 10, 1, NO_PRINT",
                                      "S4,  M + A, 0, 1, PRINT", "END READING DERIVED OBSERVATIONS"}),
            Listing(before));
  struct Expected {
    std::string_view name;
    double value;
    bool print;
  };
  // D1 = 5 - 3 = 2, S1 = 5 + 3 + 2 = 10, S2 = 5 + 3 = 8, and S3 has the one operand A, 5. D4
  // subtracts M from itself and must still be missing, not 0.
  const Expected expected[] = {
      // A missing operand (M) makes a difference or a sum missing, whichever operand it is.
      {"D1", 2, true},  {"D2", MissingValue, false}, {"D3", MissingValue, true}, {"D4", MissingValue, true},
      {"S1", 10, true}, {"S2", 8, true},             {"S3", 5, false},           {"S4", MissingValue, true},
  };
  // The direct observation L1 comes first and the eight derived ones follow, hence the i + 1 in
  // the loop.
  ASSERT_EQ(9u, derived.Observations.size());
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const TCustomWeightedObsValue& observation = *derived.Observations[i + 1];
    SCOPED_TRACE(observation.ObsName);
    EXPECT_EQ(expected[i].name, observation.ObsName);
    EXPECT_EQ(expected[i].value, observation.SimulatedValue);
    EXPECT_EQ(expected[i].print, observation.Print);
    EXPECT_EQ(0.0, observation.ObsTime);
    EXPECT_EQ(&observation, dictionary_.Find(observation.ObsName));
  }
  EXPECT_FALSE(error_written_);
}

TEST_F(Processing, DifferenceWithAnOperandNotFound) {
  // Neither X nor Y exists. A DIFFERENCE line then gets the missing value and the reading goes on,
  // whereas a SUM line with an unknown operand throws, as DerivedFailuresStopTheRun shows.
  TObsProcessor& derived = Make(iftDerived, "derived.ins",
                                "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D1 X Y 0 1\nEND DERIVED_OBSERVATIONS\n");
  EXPECT_EQ("", ReadInstructions(derived));
  derived.ReadDerivedObservations();
  const std::vector<std::string> listing = Listing();
  ASSERT_GE(listing.size(), 3u);
  // The last line of the listing is the END line of the block, so the two errors stand at the
  // third and second places from the end, one for each operand.
  EXPECT_EQ("ERROR: X not found among the direct observations", listing[listing.size() - 3]);
  EXPECT_EQ("ERROR: Y not found among the direct observations", listing[listing.size() - 2]);
  EXPECT_EQ(MissingValue, derived.Observations[0]->SimulatedValue);
  // Reported in the listing only, yet an error of the run.
  EXPECT_TRUE(error_written_);
}

TEST_F(Processing, ValuesThatCannotBeComputedAreErrorsOfTheRun) {
  // Two rows whose values differ by 2E308, more than a double can hold (about 1.8E308). L1 at time
  // 1.5 needs that difference for its interpolation; L2 at time 2 falls on a row and takes its
  // value directly.
  WriteFile("lake.gag", "title\nDATA: Time Stage(H)\n1 1E308\n2 -1E308\n");
  TObsProcessor& lake = Make(iftLAK, "lake.ins",
                             "BEGIN OBSERVATIONS\nFILENAME lake.gag\nOBSERVATION L1 Stage(H) 1.5 0 1\n"
                             "OBSERVATION L2 Stage(H) 2 0 1\nEND OBSERVATIONS\n",
                             false);
  // S adds 1.7E308 twice and D subtracts -1.7E308 from 1.7E308, so both leave the range of a
  // double. S_in_range adds 1.7E308 and -1.7E308 and gives 0, which shows that large operands
  // alone are no error.
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1.7E308 0 A\n1.7E308 0 B\n-1.7E308 0 C\n", false);
  TObsProcessor& derived = Make(iftDerived, "derived.ins",
                                "BEGIN DERIVED_OBSERVATIONS\nSUM S A B 0 1\nDIFFERENCE D A C 0 1\n"
                                "SUM S_in_range A C 0 1\nEND DERIVED_OBSERVATIONS\n",
                                false);
  const std::string lake_error =
      "The simulated value of \"L1\" cannot be computed: interpolating column \"Stage(H)\" of \"lake.gag\" between "
      "1E308 at time 1 and -1E308 at time 2 overflows; it is set to -1E31.";
  EXPECT_EQ(lake_error + "\n", ReadInstructions(lake));
  EXPECT_TRUE(error_written_);
  EXPECT_EQ("", ReadInstructions(heads));
  EXPECT_EQ("", ReadInstructions(derived));
  ::testing::internal::CaptureStdout();
  derived.ReadDerivedObservations();
  const std::string derived_errors[] = {
      "The simulated value of \"S\" cannot be computed: the sum on line 2 of \"derived.ins\" overflows when \"B\" "
      "(1.7E308) is added; it is set to -1E31.",
      "The simulated value of \"D\" cannot be computed: the difference on line 3 of \"derived.ins\", 1.7E308 - "
      "-1.7E308, overflows; it is set to -1E31."};
  // Both lines are reported by one call, so the first overflow does not stop the reading of the
  // block. No "Error processing line" follows, as the message names the line itself.
  EXPECT_EQ(derived_errors[0] + "\n" + derived_errors[1] + "\n", ::testing::internal::GetCapturedStdout());
  const std::vector<std::string> listing = Listing();
  for (const std::string& error : {lake_error, derived_errors[0], derived_errors[1]}) {
    EXPECT_NE(listing.end(), std::find(listing.begin(), listing.end(), error)) << error;
  }
  EXPECT_EQ(MissingValue, lake.Observations[0]->SimulatedValue);
  EXPECT_EQ(-1e308, lake.Observations[1]->SimulatedValue);
  // A value that cannot be computed becomes the missing value, so no infinity reaches the output.
  const double expected[] = {MissingValue, MissingValue, 0};
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(expected[i], derived.Observations[i]->SimulatedValue);
}

TEST_F(Processing, NoValueIsCheckedForAnInstructionFile) {
  // The sum of A and B overflows as in the test before, but here the processors write an
  // instruction file, which holds names and no values. So nothing is reported and the error flag
  // stays unset.
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1.7E308 0 A\n1.7E308 0 B\n");
  TObsProcessor& derived =
      Make(iftDerived, "derived.ins", "BEGIN DERIVED_OBSERVATIONS\nSUM S A B 0 1\nDIFFERENCE D A B 0 1\n");
  ReadInstructions(heads);
  ReadInstructions(derived);
  ::testing::internal::CaptureStdout();
  derived.ReadDerivedObservations();
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  EXPECT_FALSE(error_written_);
}

// Expected for two cases of DerivedFailuresStopTheRun: an unknown keyword, and END with another
// word than DERIVED_OBSERVATIONS.
constexpr std::string_view kNotDerived =
    "Line 2 of \"derived.ins\" is not a line of a DERIVED_OBSERVATIONS block: its lines are DIFFERENCE name first "
    "second observed_value weight [PRINT or NO_PRINT], SUM name operand ... observed_value weight [PRINT or "
    "NO_PRINT] and END DERIVED_OBSERVATIONS.";

// The print word of an OBSERVATION line and that of a DIFFERENCE line are two checks, each
// with its own number.
TEST_F(Processing, PrintWordChecksCarryTheirOwnNumbers) {
  // Returns the message with its location, which FailureOf would take off. When the step does not
  // throw, the result is empty and the comparison of its end fails.
  const auto full_failure = [](const std::function<void()>& step) {
    try {
      step();
    } catch (const ECheckFailure& failure) {
      return std::string(failure.what());
    }
    return std::string();
  };
  // A failure in an OBSERVATIONS block is reported on standard output, so the number is looked for
  // there. That of the derived line below arrives as an exception.
  TObsProcessor& lake = Make(iftLAK, "lake.ins", "BEGIN OBSERVATIONS\nOBSERVATION L Volume 1 2 3 YES\n");
  const std::string out = ReadInstructions(lake);
  EXPECT_NE(std::string::npos, out.find(" (readinstructions, line 21)\n")) << out;
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1 0 A\n2 0 B\n");
  TObsProcessor& derived = Make(iftDerived, "derived.ins", "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D A B 0 1 YES\n");
  ReadInstructions(heads);
  ReadInstructions(derived);
  EXPECT_TRUE(full_failure([&] { derived.ReadDerivedObservations(); }).ends_with(" (readinstructions, line 32)"));
}

TEST_F(Processing, DerivedFailuresStopTheRun) {
  // One line of a DERIVED_OBSERVATIONS block and the exception it must raise. An empty module
  // stands for a plain message without a location.
  struct Case {
    std::string_view line;
    std::string_view message;
    std::string_view module;
  };
  // A SUM line must find each of its operands: with M X the sum is missing already because of M,
  // and the unknown X still fails. The name of a derived observation must be new to the
  // dictionary, so h1 clashes with H1 of the heads file. A DIFFERENCE line with an unknown operand
  // is not among the cases, as it does not throw.
  const Case cases[] = {
      {"SUM S1 A X 0 1", "ERROR: X not found among the direct observations", ""},
      {"SUM S1 X A 0 1", "ERROR: X not found among the direct observations", ""},
      {"SUM S1 M X 0 1", "ERROR: X not found among the direct observations", ""},
      {"DIFFERENCE h1 A B 0 1", "On line 2 of derived.ins, \"h1\" is a duplicate of a previous observation.", ""},
      {"SUM H1 A B 0 1", "On line 2 of derived.ins, \"H1\" is a duplicate of a previous observation.", ""},
      {"DIFFERENCE D A B 0 1 YES",
       "Line 2 of \"derived.ins\": the last token \"YES\" of a DIFFERENCE line must be PRINT or NO_PRINT.", kRead},
      {"DIFFERENCE D A B 0 1 #AB",
       "Line 2 of \"derived.ins\" has \"#AB\" after its values; only a line that starts with \"#\" is a comment, "
       "so put the comment on a line of its own.",
       kRead},
      {"DIFFERENCE D A B 0",
       "Line 2 of \"derived.ins\" holds 5 tokens where a DIFFERENCE line has 6 or 7: DIFFERENCE name first second "
       "observed_value weight [PRINT or NO_PRINT]",
       kRead},
      {"DIFFERENCE D A B C 0 1 PRINT",
       "Line 2 of \"derived.ins\" holds 8 tokens where a DIFFERENCE line has 6 or 7: DIFFERENCE name first second "
       "observed_value weight [PRINT or NO_PRINT]",
       kRead},
      {"SUM D A 0 1",
       "Line 2 of \"derived.ins\" holds 5 tokens where a SUM line has 6 or more: SUM name operand ... "
       "observed_value weight [PRINT or NO_PRINT]",
       kRead},
      {"RATIO D A B 0 1", kNotDerived, kRead},
      {"END DERIVED", kNotDerived, kRead},
      {"END DERIVED_OBSERVATIONS now",
       "Line 2 of \"derived.ins\" holds 3 tokens where an END line has 2: END DERIVED_OBSERVATIONS", kRead},
      {"DIFFERENCE D A B zero 1", "\"zero\" is an invalid float", ""},
      {"SUM D A B 1 one", "\"one\" is an invalid float", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    listing_.Clear();
    dictionary_.Clear();
    // Read anew for each case, because the dictionary was emptied. It supplies A and B as
    // operands, H1 as a name already taken and M as a missing value.
    TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1 0 A\n2 0 B\n3 0 H1\n-1E31 0 M\n");
    TObsProcessor& derived =
        Make(iftDerived, "derived.ins", "BEGIN DERIVED_OBSERVATIONS\n" + std::string(c.line) + "\n");
    ReadInstructions(heads);
    ReadInstructions(derived);
    // ReadDerivedObservations does not catch its failures as ReadInstructions does, so the
    // exception reaches the caller.
    EXPECT_EQ(c.message, FailureOf([&] { derived.ReadDerivedObservations(); }, c.module));
  }
}

// After a failure inside the OBSERVATIONS block the rest of the block is not read as derived
// observations: the derived reading goes on with the file's own DERIVED_OBSERVATIONS block,
// or reads nothing when there is none.
TEST_F(Processing, FailedObservationsBlockGoesOnWithItsDerivedBlock) {
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1.5 0 A\n0.5 0 B\n");
  const std::string_view observations =
      "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION L1 Nothing 1 2 3\n"
      "OBSERVATION L2 Volume 1 2 3\nEND OBSERVATIONS\n";
  TObsProcessor& without = Make(iftLAK, "lake.ins", observations);
  TObsProcessor& with = Make(iftLAK, "lake2.ins",
                             std::string(observations) +
                                 "# the differences\nBEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D1 A B 1 1\n"
                                 "END DERIVED_OBSERVATIONS\n");
  ReadInstructions(heads);
  ReadInstructions(without);
  ReadInstructions(with);
  EXPECT_EQ(3, without.LineIndex);
  without.ReadDerivedObservations();
  // Without a derived block LineIndex does not move from the failed line, and no record is made.
  EXPECT_EQ(3, without.LineIndex);
  EXPECT_TRUE(without.Observations.empty());
  with.ReadDerivedObservations();
  ASSERT_EQ(1u, with.Observations.size());
  EXPECT_EQ("D1", with.Observations[0]->ObsName);
  EXPECT_EQ(1.0, with.Observations[0]->SimulatedValue);
  // The five lines of the OBSERVATIONS block, a comment, BEGIN, DIFFERENCE and END make nine. D1 =
  // 1.5 - 0.5 = 1 is the only record, so L2 was passed over.
  EXPECT_EQ(9, with.LineIndex);
}

TEST_F(Processing, FileOfDerivedObservationsOnly) {
  TObsProcessor& processor = Make(iftDerived, "derived.ins", "# only derived\nBEGIN DERIVED_OBSERVATIONS\n");
  EXPECT_EQ("", ReadInstructions(processor));
  EXPECT_EQ(2, processor.LineIndex);
  EXPECT_FALSE(error_written_);
  // The lines run out without an END line: nothing to read, no failure.
  processor.ReadDerivedObservations();
  // The empty file is noticed only when its observations are to be written. FailurePlace then
  // gives the sentence that names the file, which the short message of the check does not.
  EXPECT_EQ("No observations specified", FailureOf([&] { processor.WriteObservations(); }, "readinstructions"));
  EXPECT_EQ("\"derived.ins\" gives no observation to write: it holds no OBSERVATION, DIFFERENCE or SUM line.",
            processor.FailurePlace().where);
}

TEST_F(Processing, ObservationsFileLines) {
  // The quotes around "H,1" keep the comma inside the name, while a double quote in the middle of
  // H"2 is part of the name. The lines expected below put quotes around both without changing what
  // is inside.
  TObsProcessor& first = Make(iftHOB, "heads.hob", "header\n12.5 0 \"H,1\"\n-1e31 0 H\"2\n", false);
  TObsProcessor& second = Make(iftFlow, "flows.out", "0.001 0 Q\n", false);
  ReadInstructions(first);
  ReadInstructions(second);
  // Takes H"2 out of the output but not out of the listing.
  first.Observations[1]->Print = false;
  first.WriteObservations();
  second.WriteObservations();
  // The header stands once, names are written as they are.
  EXPECT_EQ((std::vector<std::string>{"Observation_Name, Simulated_Value, Observed_Value, Weight",
                                      "\"H,1\", 12.5, 0, 1", "\"Q\", 0.001, 0, 1"}),
            Output());
  const std::vector<std::string> listing = Listing();
  // Nine lines: five from the first processor and four from the second. Unlike the output, the
  // listing repeats the heading for each processor and has an empty line before and after each
  // group.
  const std::vector<std::string> tail(listing.end() - 9, listing.end());
  EXPECT_EQ((std::vector<std::string>{"", "Observation_Name, Simulated_Value, Observed_Value, Weight",
                                      "\"H,1\", 12.5, 0, 1", "\"H\"2\", -1E31, 0, 1", "", "",
                                      "Observation_Name, Simulated_Value, Observed_Value, Weight",
                                      "\"Q\", 0.001, 0, 1", ""}),
            tail);
}

// Every observation written with the missing value gets a warning with why, printed or not;
// their count goes to standard output. The values are missing for a reader's reasons, a
// derived observation's, or the observation output file's own -1E31.
TEST_F(Processing, MissingValuesAreWarnedWithTheirReasons) {
  // The file has the one column Stage(H) and ends at time 2. So L_late asks for a time after the
  // last row, L_volume for a column that is not there, and L_found gets 20.
  WriteFile("lake.gag", "title\nDATA: Time Stage(H)\n1 10\n2 20\n");
  TObsProcessor& lake = Make(iftLAK, "lake.ins",
                             "BEGIN OBSERVATIONS\nFILENAME lake.gag\nOBSERVATION L_late Stage(H) 3 0 1 NO_PRINT\n"
                             "OBSERVATION L_found Stage(H) 2 0 1\nOBSERVATION L_volume Volume 2 0 1\nEND OBSERVATIONS\n",
                             false);
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1 0 A\n-1E31 0 M\n", false);
  // D1 and S1 have the operand M, which has no value; D2 and D3 have an operand that does not
  // exist, once as the first and once as the second. S2 = 1 + 1 = 2 must not be warned about.
  TObsProcessor& derived = Make(iftDerived, "derived.ins",
                                "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D1 A M 0 1\nDIFFERENCE D2 X A 0 1\n"
                                "DIFFERENCE D3 A Y 0 1\nSUM S1 A A M 0 1\nSUM S2 A A 0 1\nEND DERIVED_OBSERVATIONS\n",
                                false);
  // The derived processor stands last, since its operands come from the heads file. The warnings
  // follow the order in which the observations are written.
  const std::vector<std::string> lines = RunAndListWarnings({&lake, &heads, &derived});
  EXPECT_EQ((std::vector<std::string>{
                "WARNING: \"L_late\" has no simulated value: the observation time 3 lies after the last time of "
                "\"lake.gag\" (2)",
                "WARNING: \"L_volume\" has no simulated value: the file \"lake.gag\" has no column \"Volume\"",
                "WARNING: \"M\" has no simulated value: \"heads.hob\" gives -1E31 for it",
                "WARNING: \"D1\" has no simulated value: the operand \"M\" has no value",
                "WARNING: \"D2\" has no simulated value: the operand \"X\" was not found",
                "WARNING: \"D3\" has no simulated value: the operand \"Y\" was not found",
                "WARNING: \"S1\" has no simulated value: the operand \"M\" has no value"}),
            lines);
  ::testing::internal::CaptureStdout();
  warnings_.WriteSummary();
  // Seven are counted: L_late, L_volume, M, D1, D2, D3 and S1. L_late is NO_PRINT and counts too.
  EXPECT_EQ("WARNING: 7 observations have no simulated value (-1E31); the listing names them.\n",
            ::testing::internal::GetCapturedStdout());
}

TEST_F(Processing, StrictRunMakesEveryPrintedObservationWithoutValueAnError) {
  // Has to be set before the run: whether an observation is an error or a warning is already part
  // of the lines that the run collects.
  warnings_.SetStrict(true);
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1 0 A\n-1E31 0 M\n", false);
  TObsProcessor& derived = Make(iftDerived, "derived.ins",
                                "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D1 A M 0 1 NO_PRINT\n"
                                "DIFFERENCE D2 M A 0 1\nEND DERIVED_OBSERVATIONS\n",
                                false);
  const std::vector<std::string> lines = RunAndListWarnings({&heads, &derived});
  // A NO_PRINT observation does not reach the parameter-estimation program: it stays a warning.
  EXPECT_EQ((std::vector<std::string>{
                "ERROR: \"M\" has no simulated value: \"heads.hob\" gives -1E31 for it",
                "WARNING: \"D1\" has no simulated value: the operand \"M\" has no value",
                "ERROR: \"D2\" has no simulated value: the operand \"M\" has no value"}),
            lines);
  // Count covers errors and warnings together: M, D1 and D2. ErrorCount covers the two that are
  // printed, M and D2.
  EXPECT_EQ(3u, warnings_.Count());
  EXPECT_EQ(2u, warnings_.ErrorCount());
  ::testing::internal::CaptureStdout();
  // The errors are written out one by one, so the summary counts only the remaining warning, 3 - 2
  // = 1, and uses the singular.
  warnings_.WriteErrors();
  warnings_.WriteSummary();
  EXPECT_EQ("ERROR: \"M\" has no simulated value: \"heads.hob\" gives -1E31 for it\n"
            "ERROR: \"D2\" has no simulated value: the operand \"M\" has no value\n"
            "WARNING: 1 observation has no simulated value (-1E31); the listing names it.\n",
            ::testing::internal::GetCapturedStdout());
}

TEST_F(Processing, NoWarningWithoutMissingValuesOrForAnInstructionFile) {
  // M has the missing value, but the processor writes an instruction file, which holds no values,
  // so nothing is recorded. With a count of zero the summary writes no line at all.
  TObsProcessor& heads = Make(iftHOB, "heads.hob", "header\n1 0 A\n-1E31 0 M\n");
  ReadInstructions(heads);
  heads.WriteObservations();
  EXPECT_EQ(0u, warnings_.Count());
  ::testing::internal::CaptureStdout();
  warnings_.WriteSummary();
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  TLineList listing;
  warnings_.AppendTo(listing);
  EXPECT_EQ(0u, listing.Count());
}

TEST_F(Processing, InstructionFileLines) {
  // Stands for the first lines of an instruction file, added by the caller. The processor must
  // append to them and add no heading of its own, as it would for a file of observations.
  output_.Add("pif @");
  output_.Add("l1");
  TObsProcessor& processor = Make(iftHOB, "heads.hob", "header\n12.5 0 H1\n3 0 H2\n", true);
  ReadInstructions(processor);
  processor.WriteObservations();
  // The name stands between "@" marks and again between "!" marks. A name that holds one of these
  // characters would break the line, and the next test but one shows that it is refused.
  EXPECT_EQ((std::vector<std::string>{"pif @", "l1", "l1 @\"H1\",@ w !H1! @,@", "l1 @\"H2\",@ w !H2! @,@"}),
            Output());
}

TEST_F(Processing, NothingPrintedIsACheckFailureAfterTheListing) {
  TObsProcessor& processor = Make(iftLAK, "lake.ins",
                                  "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION L1 Volume 1 2 3 NO_PRINT\n"
                                  "END OBSERVATIONS\n");
  ReadInstructions(processor);
  // The observations are listed before the check fails, so the user can see what was read. The
  // last line of the listing is empty and the observation stands before it, while the output gets
  // nothing.
  EXPECT_EQ("No observations printed", FailureOf([&] { processor.WriteObservations(); }, "readinstructions"));
  EXPECT_EQ("l1 @\"L1\",@ w !L1! @,@", Listing()[Listing().size() - 2]);
  EXPECT_EQ(0u, output_.Count());
  EXPECT_EQ("Every observation of \"lake.ins\" is NO_PRINT; at least one must be printed.",
            processor.FailurePlace().where);
}

TEST_F(Processing, UnreadableNameIsAnErrorWhenAnInstructionFileIsWritten) {
  struct Case {
    TInputFileType type;
    std::string_view content;
    std::string_view out;
  };
  const Case cases[] = {
      {iftLAK, "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION \"LK 1\" Volume 1 2 3\n",
       "The observation name \"LK 1\" on line 3 of \"names.ins\" cannot be read by the parameter-estimation "
       "program through an instruction file: it holds a blank.\nError processing line 3 of names.ins\n"},
      {iftLAK, "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION LK!1 Volume 1 2 3 PRINT\n",
       "The observation name \"LK!1\" on line 3 of \"names.ins\" cannot be read by the parameter-estimation "
       "program through an instruction file: it holds \"!\".\nError processing line 3 of names.ins\n"},
      {iftHOB, "header\n1 2 H1\n1 2 H@2\n",
       "The observation name \"H@2\" on line 3 of \"names.ins\" cannot be read by the parameter-estimation "
       "program through an instruction file: it holds \"@\".\nError processing line 3 of names.ins\n"},
      // A name that is not printed is not written to the instruction file.
      {iftLAK, "BEGIN OBSERVATIONS\nFILENAME model.out\nOBSERVATION \"LK 1\" Volume 1 2 3 NO_PRINT\n"
               "END OBSERVATIONS\n",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    dictionary_.Clear();
    TObsProcessor& processor = Make(c.type, "names.ins", c.content);
    EXPECT_EQ(c.out, ReadInstructions(processor));
    // The name that cannot be read gets no record, so that it is never written.
    for (const TCustomWeightedObsValue* observation : processor.Observations) {
      // A name that cannot be read may stay in a record only if the record is NO_PRINT.
      EXPECT_TRUE(UnreadableNameReason(observation->ObsName).empty() || !observation->Print) << observation->ObsName;
    }
  }
  // A and B do not exist here, and the failure expected concerns the name of the sum, so the name
  // is judged before its operands can fail. Since a derived block is read outside
  // ReadInstructions, the message arrives as an exception.
  TObsProcessor& derived = Make(iftDerived, "derived.ins", "BEGIN DERIVED_OBSERVATIONS\nSUM \"S 1\" A B 0 1\n");
  ReadInstructions(derived);
  EXPECT_EQ("The observation name \"S 1\" on line 2 of \"derived.ins\" cannot be read by the parameter-estimation "
            "program through an instruction file: it holds a blank.",
            FailureOf([&] { derived.ReadDerivedObservations(); }, ""));
  EXPECT_TRUE(derived.Observations.empty());
}

TEST_F(Processing, UnreadableNameIsAWarningWhenObservationsAreWritten) {
  WriteFile("lake.gag", "\"LAKE 1\"\n\"DATA:  Time  Stage(H)  Volume\"\n  1.0  100.0  2.0E+06\n");
  // A name of 200 characters would still be accepted; 201 is the first length that is not. The
  // third kind of fault, a double quote inside D"1, comes with the derived file.
  TObsProcessor& lake = Make(iftLAK, "lake.ins",
                             "BEGIN OBSERVATIONS\nFILENAME lake.gag\nOBSERVATION \"LK 1\" Volume 1 2 3\n"
                             "OBSERVATION " + std::string(201, 'L') + " Volume 1 2 3\nEND OBSERVATIONS\n",
                             false);
  TObsProcessor& derived =
      Make(iftDerived, "derived.ins", "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D\"1 \"LK 1\" \"LK 1\" 0 1\n", false);
  // Both warnings come from one call, so the first does not end the reading, and both observations
  // are kept.
  EXPECT_EQ("WARNING: The observation name \"LK 1\" on line 3 of \"lake.ins\" cannot be read by the "
            "parameter-estimation program through an instruction file: it holds a blank.\n"
            "WARNING: The observation name \"" + std::string(201, 'L') + "\" on line 4 of \"lake.ins\" cannot be "
            "read by the parameter-estimation program through an instruction file: it has 201 characters, more "
            "than 200.\n",
            ReadInstructions(lake));
  ReadInstructions(derived);
  ::testing::internal::CaptureStdout();
  derived.ReadDerivedObservations();
  EXPECT_EQ("WARNING: The observation name \"D\"1\" on line 2 of \"derived.ins\" cannot be read by the "
            "parameter-estimation program through an instruction file: it holds a double quote.\n",
            ::testing::internal::GetCapturedStdout());
  EXPECT_EQ(2u, lake.Observations.size());
  EXPECT_EQ(1u, derived.Observations.size());
  // Counts the warnings of this processor alone; the one for D"1 belongs to the derived file.
  // Warnings leave the error flag unset.
  EXPECT_EQ(2, lake.WarningsReported);
  EXPECT_FALSE(error_written_);
}

TEST_F(Processing, CheckReportsEveryProblemAndReadsNoModelOutput) {
  struct Case {
    TInputFileType type;
    std::string_view content;
    std::vector<int> lines;  // the lines that hold the problems reported, in order
  };
  const Case cases[] = {
      // Every line is read whatever failed before it; no.gag and no.sub do not exist.
      {iftLAK, "BEGIN OBSERVATIONS\nFILENAME no.gag\nOBSERVATION A Stage 1 2 3\nOBSERVATION B Volume 1 2\n"
               "OBSERVATION C Volume 1 2 3\nOBSERVATION c Volume 1 2 3\nEND OBSERVATIONS\n",
       {3, 4, 6}},
      // A section whose only OBSERVATION line failed is not also a section without one.
      {iftMNW2, "BEGIN OBSERVATIONS\nFILENAME no.mnw\nOBSERVATION W Q 1 2 3\nFILENAME no.mnw\nEND OBSERVATIONS\n",
       {3, 4}},
      {iftSUB, "BEGIN OBSERVATIONS\nFILENAME no.sub\nOBSERVATION S1 SUBSIDENCE 1 2 3\nOBSERVATION S2 SUBSIDENCE 1 2 3\n"
               "CELL 1 1 1 1\nOBSERVATION S3 SUBSIDENCE 1 2 3\nEND OBSERVATIONS\n",
       {3, 6}},
      {iftSWI, "BEGIN OBSERVATIONS\nFILENAME no.swi\nOBSERVATION Z1 ZETA 1 2 3\nZETA_SURFACE_NUMBER 1\n"
               "END OBSERVATIONS\n",
       {3}},
      // Lines outside the blocks and a second block are reported, and the second block is read.
      {iftLAK, "FILENAME no.gag\nBEGIN OBSERVATIONS\nEND OBSERVATIONS\nBEGIN OBSERVATIONS\nOBSERVATION D Volume 1 2 3\n"
               "END OBSERVATIONS\n",
       {1, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    dictionary_.Clear();
    TObsProcessor& processor = Make(c.type, "check.ins", c.content, false);
    // Must be set before ReadInstructions, which in a normal run stops at the first problem.
    processor.CheckOnly = true;
    const std::string out = ReadInstructions(processor);
    std::vector<int> lines;
    // Collects the line numbers from the error lines in the output. "Error processing line " has
    // 22 characters, so stoi starts at the number and stops at the blank after it. Searching on
    // from at + 1 finds the next report.
    for (std::size_t at = out.find("Error processing line "); at != std::string::npos;
         at = out.find("Error processing line ", at + 1)) {
      lines.push_back(std::stoi(out.substr(at + 22)));
    }
    EXPECT_EQ(c.lines, lines) << out;
    // The counter must agree with the number of reports written.
    EXPECT_EQ(static_cast<int>(c.lines.size()), processor.ErrorsReported);
  }
}

TEST_F(Processing, CheckTellsObservationsWithoutCellsOrPoints) {
  TObsProcessor& processor = Make(iftSWI, "swi.ins",
                                  "BEGIN OBSERVATIONS\nFILENAME no.swi\nOBSERVATION Z1 ZETA 1 2 3\nEND OBSERVATIONS\n",
                                  false);
  processor.CheckOnly = true;
  // The location is compared as well, which shows that the missing points here and the missing
  // cells below are two checks with the numbers 40 and 39. The error names the OBSERVATION line,
  // although the lack is known only when the section ends.
  EXPECT_EQ("The observation \"Z1\" on line 3 of \"swi.ins\" has no SWI_OBSERVATION line; an observation of an SWI "
            "file needs one or more after its OBSERVATION line. (readinstructions, line 40)\n"
            "Error processing line 3 of swi.ins\n",
            ReadInstructions(processor));
  TObsProcessor& subsidence = Make(iftSWT, "swt.ins",
                                   "BEGIN OBSERVATIONS\nFILENAME no.swt\nOBSERVATION T1 SUBSIDENCE 1 2 3\n"
                                   "END OBSERVATIONS\n",
                                   false);
  subsidence.CheckOnly = true;
  EXPECT_EQ("The observation \"T1\" on line 3 of \"swt.ins\" has no CELL line; an observation of an SWT file needs "
            "one or more CELL lines after its OBSERVATION line. (readinstructions, line 39)\n"
            "Error processing line 3 of swt.ins\n",
            ReadInstructions(subsidence));
  // No reader runs when an instruction file is written, so none needs cells then.
  TObsProcessor& written = Make(iftSWT, "written.ins",
                                "BEGIN OBSERVATIONS\nFILENAME no.swt\nOBSERVATION T2 SUBSIDENCE 1 2 3\n"
                                "END OBSERVATIONS\n",
                                true);
  written.CheckOnly = true;
  EXPECT_EQ("", ReadInstructions(written));
}

TEST_F(Processing, CheckOfDerivedObservationsAndOfWhatWouldBeWritten) {
  TObsProcessor& heads = Make(iftHOB, "none.hob", "never read", false);
  // The file is removed after Make has written it. A check must not need head observation output,
  // which exists only after a model run, so reading it gives no error.
  std::remove(PathOf("none.hob").c_str());
  // Neither operand is known. In a normal run the SUM line would throw; a check reports each
  // operand with its line and goes on, which gives four errors for two lines.
  TObsProcessor& derived = Make(iftDerived, "derived.ins",
                                "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D1 H1 H2 0 1 NO_PRINT\nSUM S1 H1 H2 0 1 NO_PRINT\n"
                                "END DERIVED_OBSERVATIONS\n",
                                false);
  for (TObsProcessor* processor : {&heads, &derived}) processor->CheckOnly = true;
  EXPECT_EQ("", ReadInstructions(heads));
  EXPECT_EQ("", ReadInstructions(derived));
  ::testing::internal::CaptureStdout();
  heads.ReadDerivedObservations();
  heads.WriteObservations();
  derived.ReadDerivedObservations();
  derived.WriteObservations();
  EXPECT_EQ("ERROR: H1 not found among the direct observations\nError processing line 2 of derived.ins\n"
            "ERROR: H2 not found among the direct observations\nError processing line 2 of derived.ins\n"
            "ERROR: H1 not found among the direct observations\nError processing line 3 of derived.ins\n"
            "ERROR: H2 not found among the direct observations\nError processing line 3 of derived.ins\n",
            ::testing::internal::GetCapturedStdout());
  EXPECT_EQ(0u, output_.Count());

  // Names a check cannot know, as those of head and flow observation output, are counted for
  // a warning.
  dictionary_.Clear();
  TObsProcessor& unknown = Make(iftDerived, "unknown.ins",
                                "BEGIN DERIVED_OBSERVATIONS\nDIFFERENCE D2 H1 H2 0 1 NO_PRINT\nSUM S2 H3 H1 0 1\n", false);
  unknown.CheckOnly = true;
  // Says that some names could not be collected, so an operand that is not found may still exist
  // in a run. It is then counted and not reported as an error.
  unknown.NamesUnknown = true;
  ReadInstructions(unknown);
  ::testing::internal::CaptureStdout();
  unknown.ReadDerivedObservations();
  unknown.WriteObservations();
  EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
  EXPECT_EQ(4, unknown.UnknownOperands);
  EXPECT_EQ("H1", unknown.FirstUnknownOperand);
  EXPECT_EQ(2, unknown.FirstUnknownOperandLine);
  EXPECT_EQ(0, unknown.ErrorsReported);
}

// A check reads the model output that exists, as a run would, and tells with its line every
// observation that would get no simulated value; a file that does not exist is not read, so its
// observations are not told. With --strict a printed one is an error.
TEST_F(Processing, CheckTellsMissingValuesOfTheModelOutputThatExists) {
  WriteFile("lake.gag", "title\nDATA: Time Stage(H)\n1 10\n2 20\n");
  // L_in falls on the last row; L_late and L_quiet ask for a time after it, the latter as
  // NO_PRINT. N_late has the same late time, but its file none.gag does not exist, so nothing can
  // be said about its value and no message is expected.
  const std::string_view lake =
      "BEGIN OBSERVATIONS\nFILENAME lake.gag\nOBSERVATION L_in Stage(H) 2 0 1\n"
      "OBSERVATION L_late Stage(H) 3 0 1\nOBSERVATION L_quiet Stage(H) 3 0 1 NO_PRINT\n"
      "FILENAME none.gag\nOBSERVATION N_late Stage(H) 3 0 1\nEND OBSERVATIONS\n";
  for (const bool strict : {false, true}) {
    SCOPED_TRACE(strict ? "strict" : "not strict");
    dictionary_.Clear();
    // The setting stays in warnings_, which both passes share, so it is set anew in each. The
    // dictionary is emptied because both passes read the same names.
    warnings_.SetStrict(strict);
    TObsProcessor& processor = Make(iftLAK, "lake.ins", lake, false);
    processor.CheckOnly = true;
    // Reading itself is silent, also about the file that does not exist. The missing values are
    // told by the two later steps, whose output is captured together.
    EXPECT_EQ("", ReadInstructions(processor));
    ::testing::internal::CaptureStdout();
    processor.ReadDerivedObservations();
    processor.WriteObservations();
    const std::string late = "\"L_late\" on line 4 of \"lake.ins\" would have no simulated value: the observation "
                             "time 3 lies after the last time of \"lake.gag\" (2)\n";
    const std::string quiet = "WARNING: \"L_quiet\" on line 5 of \"lake.ins\" would have no simulated value: the "
                              "observation time 3 lies after the last time of \"lake.gag\" (2)\n";
    // The strict setting changes the first word for L_late alone. L_quiet is NO_PRINT and stays a
    // warning, so the counts are one error and one warning, against none and two otherwise.
    EXPECT_EQ((strict ? "ERROR: " : "WARNING: ") + late + quiet, ::testing::internal::GetCapturedStdout());
    EXPECT_EQ(strict ? 1 : 0, processor.ErrorsReported);
    EXPECT_EQ(strict ? 1 : 2, processor.WarningsReported);
    // The value in the row at time 2, which shows that the check really read lake.gag.
    EXPECT_EQ(20.0, processor.Observations[0]->SimulatedValue);
  }
}

}  // namespace
}  // namespace quillet
