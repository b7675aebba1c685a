/*
 * Runs whole control files in a scratch folder and checks the rows of observation name, observed
 * value, weight and group gathered from them. The fixture connects a callback to the reader, which
 * passes each processor to the row collector during processing. The tests then compare the rows,
 * the collector's problem text and the reader's error flag, which are independent: a bad observed
 * value sets the problem but no error, and a failed reading does the reverse.
 */
#include "quillet/ObservationData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "common/Platform.h"
#include "quillet/readinstructions.h"

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

/// A run of a control file whose processors hand their rows over as they write.
class ObservationData : public testing::ScratchFolder {
 protected:
  // Input files must be written before this call, since the reading and the processing both happen
  // inside it. Standard output is captured and dropped to keep the run's messages out of the test
  // log.
  void Run(std::string_view input_files) {
    WriteFile("run.nam", "BEGIN OUTPUT_FILES\n  LIST run.lst\n  OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
                         "BEGIN INPUT_FILES\n" + std::string(input_files) + "END INPUT_FILES\n");
    // Connected before ProcessInputs, as rows are gathered while the run is writing and not
    // afterwards.
    reader_.ObservationsWritten = [this](const TObsProcessor& processor) { rows_.Collect(processor); };
    ::testing::internal::CaptureStdout();
    reader_.ReadControlFile("run.nam");
    reader_.ProcessInputs();
    ::testing::internal::GetCapturedStdout();
  }

  Lines Rows() const {
    Lines lines;
    for (std::size_t i = 0; i < rows_.Rows().Count(); ++i) lines.emplace_back(rows_.Rows()[i]);
    return lines;
  }

  TNameFileReader reader_;
  TObservationDataRows rows_;
};

TEST(ObservationGroup, IsTheKeywordOfTheInputFileInLowerCase) {
  EXPECT_EQ("hob", ObservationGroup(TInputFileLink{iftHOB, "a", "HOB"}));
  // The kind is iftFlow but the group is "drob", so the group follows the keyword text and not the
  // kind.
  EXPECT_EQ("drob", ObservationGroup(TInputFileLink{iftFlow, "a", "DROB"}));
  EXPECT_EQ("mnw2", ObservationGroup(TInputFileLink{iftMNW2, "a", "MNW2"}));
  EXPECT_EQ("derived", ObservationGroup(TInputFileLink{iftDerived, "a", "DERIVED"}));
}

// In head and flow files the second column is the observed value, and the weight is 1. Derived
// lines carry both themselves: DH has 3.2 and 0.1. TOTAL gives no row because of NO_PRINT. Numbers
// come out in the shortest form that reads back the same, so 202.80000000000001 becomes 202.8,
// while 1.0000000000000002 differs from 1 and keeps its digits.
TEST_F(ObservationData, ObservedValuesOfHeadAndFlowOutputComeFromTheirFiles) {
  WriteFile("heads.hob", "header line\n 101.25  101.40000  MW_01\n\n 98.4,98.2,MW_02\n");
  WriteFile("river.rvob", " 3.1415E+02  3.0E+02  RIV_1\n");
  WriteFile("derived.ins",
            "BEGIN DERIVED_OBSERVATIONS\n"
            "  DIFFERENCE DH MW_01 MW_02 3.2 0.1\n"
            "  SUM TOTAL MW_01 RIV_1 0.1 2.5E-3 NO_PRINT\n"
            "  SUM TWICE MW_01 MW_01 202.80000000000001 1.0000000000000002 PRINT\n"
            "END DERIVED_OBSERVATIONS\n");
  Run("  HOB heads.hob\n  rvob river.rvob\n  Derived derived.ins\n");
  EXPECT_FALSE(reader_.ErrorWritten);
  EXPECT_EQ("", rows_.Problem());
  EXPECT_EQ((Lines{"MW_01 101.4 1 hob", "MW_02 98.2 1 hob", "RIV_1 300 1 rvob", "DH 3.2 0.1 derived",
                   "TWICE 202.8 1.0000000000000002 derived"}),
            Rows());
}

TEST_F(ObservationData, AnObservedValueThatIsNoNumberIsAProblemOfTheRowsOnly) {
  WriteFile("heads.hob", "header line\n 101.25  101.4  MW_01\n 98.4  n/a  MW_02\n");
  Run("  HOB heads.hob\n");
  // The run itself never reads the observed value: it writes its files as always.
  EXPECT_FALSE(reader_.ErrorWritten);
  reader_.Release();
  const std::string line_break(common::PlatformLineBreak());
  // The observed column holds 0 even for MW_01, whose file gives 101.4. The rows get their
  // observed values by a separate route.
  EXPECT_EQ("Observation_Name, Simulated_Value, Observed_Value, Weight" + line_break + "\"MW_01\", 101.25, 0, 1" +
                line_break + "\"MW_02\", 98.4, 0, 1" + line_break,
            ReadFile("run.obs"));
  EXPECT_EQ("The observed value \"n/a\" on line 3 of \"heads.hob\" (observation \"MW_02\") is not a number.",
            rows_.Problem());
}

TEST_F(ObservationData, AFileWhoseReadingFailedGivesRowsOnlyForTheObservationsItGave) {
  WriteFile("heads.hob", "header line\n 101.25  101.4  MW_01\n 98.4  MW_02\n 97.0 96.0 MW_03\n");
  Run("  HOB heads.hob\n");
  EXPECT_TRUE(reader_.ErrorWritten);
  EXPECT_EQ("", rows_.Problem());
  EXPECT_EQ((Lines{"MW_01 101.4 1 hob"}), Rows());
}

}  // namespace
}  // namespace quillet
