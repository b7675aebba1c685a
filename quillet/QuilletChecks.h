#pragma once

#include <cstddef>

#include "quillet/CheckFailure.h"

// Every check of quillet with the number its location suffix reports, in one list from which
// the constants, kAll and the test of the suffixes are made. The numbers are the checks' own: a
// new check takes a number no other check has had, and none is ever reused, so that a number
// read in a listing names one check in every version; each place that fails names its own.
#define QUILLET_CHECK_LIST(X) \
  /* The control file. */ \
  X(kLineNotRecognized, "readnamefile", 1) \
  X(kDuplicateListing, "readnamefile", 2) \
  X(kDuplicateOutput, "readnamefile", 3) \
  X(kNoOutputFilesRead, "readnamefile", 4) \
  /* Instruction files, head and flow observation output, derived observations and the writing */ \
  /* of the observations. */ \
  X(kLineWithoutBegin, "readinstructions", 10) \
  X(kSecondObservationsBlock, "readinstructions", 11) \
  X(kNoObservationsRead, "readinstructions", 12) \
  X(kPackageWithoutKinds, "readinstructions", 13) \
  X(kNotABlockLine, "readinstructions", 14) \
  X(kUnrecognizedKeyword, "readinstructions", 15) \
  X(kModelOutputMissing, "readinstructions", 16) \
  X(kNoFileNamed, "readinstructions", 17) \
  X(kNoSectionForObservation, "readinstructions", 18) \
  X(kKindNotValid, "readinstructions", 19) \
  X(kReaderClass, "readinstructions", 20) \
  X(kPrintWord, "readinstructions", 21) \
  X(kCellOutsideSubsidence, "readinstructions", 22) \
  X(kCellWithoutObservation, "readinstructions", 23) \
  X(kOutsideSwi, "readinstructions", 24) \
  X(kNoSectionForSwiSetting, "readinstructions", 25) \
  X(kSwiSettingOutsideSwi, "readinstructions", 26) \
  X(kSwiFormat, "readinstructions", 27) \
  X(kNoObservationDefined, "readinstructions", 28) \
  X(kSwiLineOutsideSwiObservation, "readinstructions", 29) \
  X(kObservationOutputLine, "readinstructions", 30) \
  X(kNotADerivedLine, "readinstructions", 31) \
  X(kDerivedPrintWord, "readinstructions", 32) \
  X(kNoObservationsToWrite, "readinstructions", 33) \
  X(kNoObservationsPrinted, "readinstructions", 34) \
  X(kTokenCount, "readinstructions", 35) \
  X(kCommentAfterValues, "readinstructions", 36) \
  X(kSectionWithoutObservations, "readinstructions", 37) \
  /* 38 is retired (kRetired). */ \
  X(kObservationWithoutCells, "readinstructions", 39) \
  X(kObservationWithoutPoints, "readinstructions", 40) \
  /* The shared types. */ \
  X(kEmptyQuotedText, "obextractortypes", 50) \
  X(kTimesOfNoRows, "reallistunit", 51) \
  X(kDictionaryAddress, "obextractortypes", 52) \
  /* The readers. */ \
  X(kGageWithoutObservations, "readgageoutput", 60) \
  X(kGageRecordClass, "readgageoutput", 61) \
  X(kWellWithoutObservations, "readmnwioutput", 65) \
  X(kWellRecordClass, "readmnwioutput", 66) \
  X(kSubsidenceRecordClass, "subsidenceobsextractor", 70) \
  X(kSubsidenceWithoutCells, "subsidenceobsextractor", 71) \
  X(kSwiTextNumber, "SwiObsReaderUnit", 80) \
  X(kSwiFramedRead, "SwiObsReaderUnit", 81) \
  X(kSwiFileEmpty, "SwiObsReaderUnit", 82) \
  X(kSwiNoColumns, "SwiObsReaderUnit", 83) \
  X(kSwiTokenCount, "SwiObsReaderUnit", 84) \
  X(kSwiBinaryFormat, "SwiObsReaderUnit", 85) \
  X(kSwiTimesNotAscending, "SwiObsReaderUnit", 86) \
  X(kSwiTimeBack, "SwiObsReaderUnit", 87) \
  X(kSwiNoPoints, "SwiOutputReaderUnit", 90) \
  X(kSwiNoTimes, "SwiOutputReaderUnit", 91) \
  X(kSwiZetaRange, "SwiOutputReaderUnit", 92) \
  X(kSwiPointNumber, "SwiOutputReaderUnit", 93) \
  X(kSwiColumnRange, "SwiOutputReaderUnit", 94) \
  X(kSwiColumnName, "SwiOutputReaderUnit", 95) \
  X(kSwiWeights, "SwiOutputReaderUnit", 96) \
  X(kSwiNearestTime, "SwiOutputReaderUnit", 97) \
  X(kSwiRecordClass, "SwiOutputReaderUnit", 98) \
  X(kSwiFileFormat, "SwiOutputReaderUnit", 99)

namespace quillet::checks {

#define QUILLET_CHECK_CONSTANT(name, module, number) inline constexpr TCheck name{module, number};
QUILLET_CHECK_LIST(QUILLET_CHECK_CONSTANT)
#undef QUILLET_CHECK_CONSTANT

/// Every check above, in the order of the list.
#define QUILLET_CHECK_ENTRY(name, module, number) name,
inline constexpr TCheck kAll[] = {QUILLET_CHECK_LIST(QUILLET_CHECK_ENTRY)};
#undef QUILLET_CHECK_ENTRY

/// Numbers of checks that were removed; they are never given again.
inline constexpr int kRetired[] = {
    38,  // stopped a run that read the rest of a failed OBSERVATIONS block as derived observations
};

namespace detail {
consteval bool NumbersAreTheirOwn() {
  for (std::size_t i = 0; i < std::size(kAll); ++i) {
    if (kAll[i].number <= 0) return false;
    for (std::size_t j = 0; j < i; ++j) {
      if (kAll[j].number == kAll[i].number) return false;
    }
    for (const int retired : kRetired) {
      if (kAll[i].number == retired) return false;
    }
  }
  return true;
}
}  // namespace detail
static_assert(detail::NumbersAreTheirOwn(), "two checks have one number, or a check has a retired number");

}  // namespace quillet::checks
