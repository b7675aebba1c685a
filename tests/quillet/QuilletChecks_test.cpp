#include "quillet/QuilletChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace quillet {
namespace {

std::string FailureText(std::string_view text, const TCheck& check) {
  try {
    ThrowCheckFailure(text, check);
  } catch (const ECheckFailure& failure) {
    return failure.what();
  }
  return "";
}

TEST(CheckFailure, MessageEndsWithTheModuleAndTheNumberOfTheCheck) {
  EXPECT_EQ("The kind is unknown. (readinstructions, line 19)",
            FailureText("The kind is unknown.", checks::kKindNotValid));
  EXPECT_EQ("Assertion failed (reallistunit, line 51)", FailureText("", checks::kTimesOfNoRows));
}

TEST(CheckFailure, TextIsFormedOnlyWhenTheCheckFails) {
  int formed = 0;
  const auto text = [&] {
    ++formed;
    return std::string("failed");
  };
  QUILLET_CHECK(true, checks::kReaderClass, text());
  EXPECT_EQ(0, formed);
  EXPECT_THROW(QUILLET_CHECK(false, checks::kReaderClass, text()), ECheckFailure);
  EXPECT_EQ(1, formed);
}

TEST(CheckTable, EveryCheckHasANumberOfItsOwn) {
  std::set<int> numbers;
  for (const TCheck& check : checks::kAll) {
    SCOPED_TRACE(check.number);
    EXPECT_TRUE(numbers.insert(check.number).second) << "the number is taken";
    EXPECT_GT(check.number, 0);
  }
}

// A number read in a listing must name the same check in every version: the numbers stay
// as they are, and a new check takes a new one.
TEST(CheckTable, NumbersStayAsTheyAre) {
  struct Case {
    TCheck check;
    std::string_view module;
    int number;
  };
  const Case cases[] = {
      {checks::kLineNotRecognized, "readnamefile", 1},
      {checks::kDuplicateListing, "readnamefile", 2},
      {checks::kDuplicateOutput, "readnamefile", 3},
      {checks::kNoOutputFilesRead, "readnamefile", 4},
      {checks::kLineWithoutBegin, "readinstructions", 10},
      {checks::kSecondObservationsBlock, "readinstructions", 11},
      {checks::kNoObservationsRead, "readinstructions", 12},
      {checks::kPackageWithoutKinds, "readinstructions", 13},
      {checks::kNotABlockLine, "readinstructions", 14},
      {checks::kUnrecognizedKeyword, "readinstructions", 15},
      {checks::kModelOutputMissing, "readinstructions", 16},
      {checks::kNoFileNamed, "readinstructions", 17},
      {checks::kNoSectionForObservation, "readinstructions", 18},
      {checks::kKindNotValid, "readinstructions", 19},
      {checks::kReaderClass, "readinstructions", 20},
      {checks::kPrintWord, "readinstructions", 21},
      {checks::kCellOutsideSubsidence, "readinstructions", 22},
      {checks::kCellWithoutObservation, "readinstructions", 23},
      {checks::kOutsideSwi, "readinstructions", 24},
      {checks::kNoSectionForSwiSetting, "readinstructions", 25},
      {checks::kSwiSettingOutsideSwi, "readinstructions", 26},
      {checks::kSwiFormat, "readinstructions", 27},
      {checks::kNoObservationDefined, "readinstructions", 28},
      {checks::kSwiLineOutsideSwiObservation, "readinstructions", 29},
      {checks::kObservationOutputLine, "readinstructions", 30},
      {checks::kNotADerivedLine, "readinstructions", 31},
      {checks::kDerivedPrintWord, "readinstructions", 32},
      {checks::kNoObservationsToWrite, "readinstructions", 33},
      {checks::kNoObservationsPrinted, "readinstructions", 34},
      {checks::kTokenCount, "readinstructions", 35},
      {checks::kCommentAfterValues, "readinstructions", 36},
      {checks::kSectionWithoutObservations, "readinstructions", 37},
      {checks::kObservationWithoutCells, "readinstructions", 39},
      {checks::kObservationWithoutPoints, "readinstructions", 40},
      {checks::kEmptyQuotedText, "obextractortypes", 50},
      {checks::kTimesOfNoRows, "reallistunit", 51},
      {checks::kDictionaryAddress, "obextractortypes", 52},
      {checks::kGageWithoutObservations, "readgageoutput", 60},
      {checks::kGageRecordClass, "readgageoutput", 61},
      {checks::kWellWithoutObservations, "readmnwioutput", 65},
      {checks::kWellRecordClass, "readmnwioutput", 66},
      {checks::kSubsidenceRecordClass, "subsidenceobsextractor", 70},
      {checks::kSubsidenceWithoutCells, "subsidenceobsextractor", 71},
      {checks::kSwiTextNumber, "SwiObsReaderUnit", 80},
      {checks::kSwiFramedRead, "SwiObsReaderUnit", 81},
      {checks::kSwiFileEmpty, "SwiObsReaderUnit", 82},
      {checks::kSwiNoColumns, "SwiObsReaderUnit", 83},
      {checks::kSwiTokenCount, "SwiObsReaderUnit", 84},
      {checks::kSwiBinaryFormat, "SwiObsReaderUnit", 85},
      {checks::kSwiTimesNotAscending, "SwiObsReaderUnit", 86},
      {checks::kSwiTimeBack, "SwiObsReaderUnit", 87},
      {checks::kSwiNoPoints, "SwiOutputReaderUnit", 90},
      {checks::kSwiNoTimes, "SwiOutputReaderUnit", 91},
      {checks::kSwiZetaRange, "SwiOutputReaderUnit", 92},
      {checks::kSwiPointNumber, "SwiOutputReaderUnit", 93},
      {checks::kSwiColumnRange, "SwiOutputReaderUnit", 94},
      {checks::kSwiColumnName, "SwiOutputReaderUnit", 95},
      {checks::kSwiWeights, "SwiOutputReaderUnit", 96},
      {checks::kSwiNearestTime, "SwiOutputReaderUnit", 97},
      {checks::kSwiRecordClass, "SwiOutputReaderUnit", 98},
      {checks::kSwiFileFormat, "SwiOutputReaderUnit", 99},
  };
  ASSERT_EQ(std::size(checks::kAll), std::size(cases)) << "a check is missing from this table or from kAll";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].number);
    EXPECT_EQ(cases[i].module, cases[i].check.module);
    EXPECT_EQ(cases[i].number, cases[i].check.number);
    EXPECT_EQ(cases[i].number, checks::kAll[i].number);
  }
}

}  // namespace
}  // namespace quillet
