/*
 * Checks the control file written for a parameter-estimation program, along with the guards around
 * it. The main test runs a name file through the reader, gathers observation rows and instruction
 * lines through a callback, builds the control file from them and reads it back to compare its
 * counts with its sections. The other tests call the helpers directly: matching observation names
 * between instructions and rows, refusing to overwrite a file that is read, and taking parameters
 * from a PVAL template and its PVAL file. Failures of these helpers are expected as
 * EEstimatorFileError with an exact message.
 */
#include "quillet/EstimatorFile.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "common/Text.h"
#include "quillet/ObservationData.h"
#include "quillet/readinstructions.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

// Splits at any run of white space, so no field is empty and a blank line gives no fields.
Lines Fields(const std::string& line) {
  Lines fields;
  std::istringstream in(line);
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The whole text must be a number: "5x" is recorded as a failure although it begins with one. The
// check is an EXPECT because an ASSERT cannot stand in a function that returns a value, so the
// caller goes on with whatever was parsed, or 0.
double Number(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
  return value;
}

// A control file read back as the parameter-estimation program reads it: the lines of each
// section, and the checks of its counts against them.
void ExpectConsistent(const TLineList& file) {
  // A failing ASSERT leaves only this function; the calling test goes on with its own checks.
  ASSERT_GT(file.Count(), 0u);
  EXPECT_EQ("pcf", file[0]);
  std::map<std::string, Lines> sections;
  std::vector<std::string> order;
  for (std::size_t i = 1; i < file.Count(); ++i) {
    const std::string line(file[i]);
    // Searching backwards from position 0 can match only at the start of the line, so this tests
    // for the prefix "* ".
    if (line.rfind("* ", 0) == 0) {
      order.push_back(line.substr(2));
      continue;
    }
    // A line before the first section belongs nowhere, and back() on an empty vector is undefined.
    ASSERT_FALSE(order.empty()) << line;
    sections[order.back()].push_back(line);
  }
  // The names are kept in file order, so this also catches a section that stands twice or in the
  // wrong place.
  EXPECT_EQ((Lines{"control data", "parameter groups", "parameter data", "observation groups", "observation data",
                   "model command line", "model input/output"}),
            order);
  // Looking up further sections may insert into the map, but a std::map keeps references to its
  // elements valid. A section that is absent counts as empty.
  const Lines& control = sections["control data"];
  ASSERT_EQ(8u, control.size());
  EXPECT_EQ((Lines{"restart", "estimation"}), Fields(control[0]));
  // The counts are those of parameters, observations, parameter groups, a fixed 0, and observation
  // groups.
  const Lines counts = Fields(control[1]);
  ASSERT_EQ(5u, counts.size());
  EXPECT_EQ(sections["parameter data"].size(), static_cast<std::size_t>(Number(counts[0])));
  EXPECT_EQ(sections["observation data"].size(), static_cast<std::size_t>(Number(counts[1])));
  EXPECT_EQ(sections["parameter groups"].size(), static_cast<std::size_t>(Number(counts[2])));
  EXPECT_EQ("0", counts[3]);
  EXPECT_EQ(sections["observation groups"].size(), static_cast<std::size_t>(Number(counts[4])));
  const Lines files = Fields(control[2]);
  ASSERT_EQ(4u, files.size());
  // The first two numbers count the template files and the instruction files; each file has one
  // line in this section, so their sum is compared.
  EXPECT_EQ(sections["model input/output"].size(), static_cast<std::size_t>(Number(files[0]) + Number(files[1])));
  std::set<std::string> parameter_groups;
  for (const std::string& line : sections["parameter groups"]) parameter_groups.insert(Fields(line).at(0));
  for (const std::string& line : sections["parameter data"]) {
    SCOPED_TRACE(line);
    // Fields 3, 4 and 5 are the value, its lower bound and its upper bound, and field 6 names the
    // group.
    const Lines row = Fields(line);
    ASSERT_EQ(10u, row.size());
    const double value = Number(row[3]);
    EXPECT_LE(Number(row[4]), value);
    EXPECT_GE(Number(row[5]), value);
    // A logarithm exists only for positive numbers, so the lower bound must lie above zero.
    if (row[1] == "log") {
      EXPECT_GT(Number(row[4]), 0);
    }
    EXPECT_EQ(1u, parameter_groups.count(row[6]));
  }
  std::set<std::string> observation_groups;
  for (const std::string& line : sections["observation groups"]) observation_groups.insert(line);
  for (const std::string& line : sections["observation data"]) {
    const Lines row = Fields(line);
    // The fields are name, observed value, weight and group; the group must be one that the file
    // declares.
    ASSERT_EQ(4u, row.size()) << line;
    EXPECT_EQ(1u, observation_groups.count(row[3])) << line;
  }
  EXPECT_EQ(1u, sections["model command line"].size());
}

// A run of a control file whose processors hand over their rows and instruction lines.
class EstimatorFile : public testing::ScratchFolder {
 protected:
  // The text goes in between the BEGIN and END lines as it is, so every line of it needs its own
  // line end.
  void Run(std::string_view input_files) {
    WriteFile("run.nam", "BEGIN OUTPUT_FILES\n  LIST run.lst\n  OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
                         "BEGIN INPUT_FILES\n" + std::string(input_files) + "END INPUT_FILES\n");
    // Set before the reader runs, so that no processor is missed. Both collectors see the same
    // processors in the same order, which keeps the rows and the instructions in step.
    reader_.ObservationsWritten = [this](const TObsProcessor& processor) {
      rows_.Collect(processor);
      instructions_.Collect(processor);
    };
    ::testing::internal::CaptureStdout();
    // The control file must be read before its inputs can be processed. What both calls print is
    // captured and dropped.
    reader_.ReadControlFile("run.nam");
    reader_.ProcessInputs();
    ::testing::internal::GetCapturedStdout();
  }

  TNameFileReader reader_;
  TObservationDataRows rows_;
  TInstructionLines instructions_;
};

TEST_F(EstimatorFile, ReadBackItsCountsAgreeWithItsLines) {
  WriteFile("heads.hob", "header line\n 101.25  101.40000  MW_01\n 98.4,98.2,MW_02\n");
  // The two numbers after the names are the observed value and the weight. HIDDEN is marked
  // NO_PRINT and must appear neither in the rows nor in the instructions, which leaves three
  // observations.
  WriteFile("derived.ins",
            "BEGIN DERIVED_OBSERVATIONS\n"
            "  DIFFERENCE DH MW_01 MW_02 3.2 0.1\n"
            "  SUM HIDDEN MW_01 MW_02 0.1 2.5E-3 NO_PRINT\n"
            "END DERIVED_OBSERVATIONS\n");
  Run("  HOB heads.hob\n  DERIVED derived.ins\n");
  ASSERT_FALSE(reader_.ErrorWritten);
  // One positive, one negative and one zero value, since the bounds depend on the sign. HK_1 is
  // log-transformed with bounds 12.5 / 100 = 0.125 and 12.5 * 100 = 1250. RCH gets bounds 1.0025
  // to either side, which is 1 plus ten times its size, and ZERO gets -1 and 1.
  const std::vector<TEstimatorParameter> parameters = {{"HK_1", 12.5}, {"RCH", -2.5e-4}, {"ZERO", 0}};
  const TEstimatorFiles files = {"sh forward_run.sh", "model.pval.tpl", "model.pval", "run.pif", "run.obs"};
  const TLineList file = EstimatorFileLines(parameters, rows_.Rows(), files);
  ExpectConsistent(file);
  Lines lines;
  for (std::size_t i = 0; i < file.Count(); ++i) lines.emplace_back(file[i]);
  // The head observations carry no weight in their file and get 1. Groups are named after the kind
  // of input, hob and derived.
  EXPECT_EQ((Lines{"pcf", "* control data", "restart estimation", "3 3 1 0 2", "1 1 double point",
                   "10.0 2.0 0.3 0.03 10", "10.0 10.0 0.001", "0.1", "20 0.005 4 4 0.005 4", "1 1 1",
                   "* parameter groups", "pargp relative 0.01 1E-5 switch 2 parabolic", "* parameter data",
                   "HK_1 log factor 12.5 0.125 1250 pargp 1 0 1",
                   "RCH none relative -0.00025 -1.00275 1.00225 pargp 1 0 1",
                   "ZERO none relative 0 -1 1 pargp 1 0 1", "* observation groups", "hob", "derived",
                   "* observation data", "MW_01 101.4 1 hob", "MW_02 98.2 1 hob", "DH 3.2 0.1 derived",
                   "* model command line", "sh forward_run.sh", "* model input/output",
                   "model.pval.tpl model.pval", "run.pif run.obs"}),
            lines);
  // The instruction file reads the observations of the rows, as INSTRUCTION_FILE mode writes it.
  EXPECT_EQ((std::vector<std::string>{"MW_01", "MW_02", "DH"}), InstructionFileNames(instructions_.Lines()));
  EXPECT_EQ("pif @", instructions_.Lines()[0]);
  // Entry 4 is DH because the opening line, the step over the header and the two head observations
  // come before it. The line moves on by one, finds the quoted name and reads the number after it.
  EXPECT_EQ("l1 @\"DH\",@ w !DH! @,@", instructions_.Lines()[4]);
  EXPECT_NO_THROW(CheckSameObservations(instructions_.Lines(), rows_.Rows(), "run.pif"));
}

TEST_F(EstimatorFile, NamesOfTheInstructionFileAndTheRowsMustAgree) {
  TLineList instructions;
  // The names differ from the rows below in case only, which must count as agreement.
  for (const char* line : {"pif @", "l1", "l1 @\"A\",@ w !A! @,@", "l1 @\"b\",@ w !b! @,@"}) instructions.Add(line);
  TLineList rows;
  rows.Add("a 1 1 lak");
  rows.Add("B 2 1 lak");
  EXPECT_NO_THROW(CheckSameObservations(instructions, rows, "run.pif"));
  rows.Add("C 3 1 lak");
  // Gives the error's message, or an empty string when the names agree.
  const auto message = [&](const TLineList& with) {
    try {
      CheckSameObservations(instructions, with, "run.pif");
    } catch (const EEstimatorFileError& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  EXPECT_EQ("The observation \"C\" of the observation data is not read by the instruction file \"run.pif\".",
            message(rows));
  // The opposite direction: b is read by the instructions but has no row, and the message spells
  // it as the instruction file does.
  TLineList fewer;
  fewer.Add("A 1 1 lak");
  EXPECT_EQ("The observation \"b\" of the instruction file \"run.pif\" has no row in the observation data.",
            message(fewer));
}

// What --estimator-file writes may not be a file it reads or that the run writes, named alike
// or by another name of the same file.
TEST_F(EstimatorFile, WritesNoFileThatItReads) {
  WriteFile("run.pval", "1\nA 1\n");
  // An output that does not exist yet is accepted, and an empty input name is passed over.
  EXPECT_NO_THROW(CheckNotRead({PathOf("run.pst")}, {PathOf("run.pval"), ""}));
  const auto message = [](const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
    try {
      CheckNotRead(outputs, inputs);
    } catch (const EEstimatorFileError& error) {
      return std::string(error.what());
    }
    return std::string();
  };
  const std::string pval = PathOf("run.pval");
  // The clash is between the second output and the second input, so more than the first pair has
  // to be compared.
  EXPECT_EQ("The file \"" + pval + "\" that --estimator-file writes is the same file as \"" + pval +
                "\", which it reads or which the run writes.",
            message({PathOf("run.pst"), pval}, {PathOf("obs.nam"), pval}));
  // The path differs as text but leads to the same file, so comparing names alone would not find
  // the clash.
  const std::string other_name = PathOf(".") + "/run.pval";
  EXPECT_NE("", message({other_name}, {pval}));
}

TEST_F(EstimatorFile, ParametersOfThePvalTemplateWithTheirValues) {
  // The lines end in CR LF, and the carriage return must not end up in a name or upset the count.
  WriteFile("model.pval.tpl", "ptf ~\r\n3\r\nHK_1 ~ HK_1                ~\r\nvani ~ vani ~\r\nSY ~ SY ~\r\n");
  // The count of 3 covers hk_1, VANI and SS. The line starting with "#--" lies outside the count
  // but still gives SY its value. VANI shows a quoted name, a comma as separator and a D exponent,
  // 1.0D1 being 10.
  WriteFile("model.pval", "# initial values\n3\nhk_1 12.5\n\"VANI\" , 1.0D1\n#-- SY 0.18\nSS 1E-5\n");
  const std::vector<TEstimatorParameter> parameters = ReadEstimatorParameters("model.pval.tpl", "model.pval");
  // The template decides which parameters are returned, their order and their spelling; SS has a
  // value but no template line and is left out.
  ASSERT_EQ(3u, parameters.size());
  EXPECT_EQ("HK_1", parameters[0].name);
  EXPECT_EQ(12.5, parameters[0].value);
  EXPECT_EQ("vani", parameters[1].name);
  EXPECT_EQ(10, parameters[1].value);
  EXPECT_EQ("SY", parameters[2].name);
  EXPECT_EQ(0.18, parameters[2].value);
}

TEST_F(EstimatorFile, ParameterErrorsNameTheFileAndLine) {
  struct Case {
    std::string pval_template;
    std::string pval;
    std::string message;
  };
  // Used where the PVAL file is at fault, so that reading gets past the template.
  const std::string good_template = "ptf ~\n2\nA ~ A ~\nB ~ B ~\n";
  const Case cases[] = {
      {"ptf $\netf %\n$ A $\n", "1\nA 1\n",
       "\"p.tpl\" is not a PVAL template: its first line must be \"ptf \" and one character, its second the count, "
       "and every further line a name followed by one placeholder."},
      {"ptf ~\n3\nA ~ A ~\nB ~ B ~\n", "2\nA 1\nB 2\n",
       "The PVAL template \"p.tpl\" has 2 parameter lines, but its count line says 3."},
      {"ptf ~\n0\n", "0\n", "The PVAL template \"p.tpl\" has no parameter."},
      {"ptf ~\n2\nA ~ A ~\na ~ a ~\n", "1\nA 1\n", "The parameter \"a\" stands twice in the PVAL template \"p.tpl\"."},
      {good_template, "# nothing\n",
       "The PVAL file \"p.pval\" has no count line: its first line that is no comment must begin with the number of "
       "parameters."},
      {good_template, "two\nA 1\n",
       "The PVAL file \"p.pval\" has no count line: its first line that is no comment must begin with the number of "
       "parameters."},
      {good_template, "2\nA 1\n\nB x\n",
       "Line 4 of the PVAL file \"p.pval\" is not a parameter line (a name and a number): \"B x\"."},
      {good_template, "2\nA 1\nB 2 3\n",
       "Line 3 of the PVAL file \"p.pval\" is not a parameter line (a name and a number): \"B 2 3\"."},
      {good_template, "2\nA 1\na 2\n",
       "The parameter \"a\" on line 3 of the PVAL file \"p.pval\" is defined on an earlier line too."},
      {good_template, "3\nA 1\nB 2\n", "The PVAL file \"p.pval\" has 2 parameter lines, but its count line says 3."},
      {good_template, "1\nA 1\nB 2\n", "The PVAL file \"p.pval\" has 2 parameter lines, but its count line says 1."},
      {good_template, "1\nA 1\n",
       "The parameter \"B\" of the PVAL template \"p.tpl\" has no value in the PVAL file \"p.pval\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pval_template + " / " + c.pval);
    WriteFile("p.tpl", c.pval_template);
    WriteFile("p.pval", c.pval);
    // Stays empty if nothing is thrown, which then fails the comparison, so every case must raise
    // its error.
    std::string message;
    try {
      ReadEstimatorParameters("p.tpl", "p.pval");
    } catch (const EEstimatorFileError& error) {
      message = error.what();
    }
    EXPECT_EQ(c.message, message);
  }
}

}  // namespace
}  // namespace quillet
