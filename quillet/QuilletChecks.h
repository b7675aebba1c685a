#pragma once

#include "quillet/CheckFailure.h"

// Every check of quillet with the number its location suffix reports. The numbers are the
// checks' own: a new check takes a number no other check has had, and none is ever reused,
// so that a number read in a listing names one check in every version.
namespace quillet::checks {

// The control file.
inline constexpr TCheck kLineNotRecognized{"readnamefile", 1};
inline constexpr TCheck kDuplicateListing{"readnamefile", 2};
inline constexpr TCheck kDuplicateOutput{"readnamefile", 3};
inline constexpr TCheck kNoOutputFilesRead{"readnamefile", 4};

// Instruction files, head and flow observation output, derived observations and the writing
// of the observations.
inline constexpr TCheck kLineWithoutBegin{"readinstructions", 10};
inline constexpr TCheck kSecondObservationsBlock{"readinstructions", 11};
inline constexpr TCheck kNoObservationsRead{"readinstructions", 12};
inline constexpr TCheck kPackageWithoutKinds{"readinstructions", 13};
inline constexpr TCheck kNotABlockLine{"readinstructions", 14};
inline constexpr TCheck kUnrecognizedKeyword{"readinstructions", 15};
inline constexpr TCheck kModelOutputMissing{"readinstructions", 16};
inline constexpr TCheck kNoFileNamed{"readinstructions", 17};
inline constexpr TCheck kNoSectionForObservation{"readinstructions", 18};
inline constexpr TCheck kKindNotValid{"readinstructions", 19};
inline constexpr TCheck kReaderClass{"readinstructions", 20};
inline constexpr TCheck kPrintWord{"readinstructions", 21};
inline constexpr TCheck kCellOutsideSubsidence{"readinstructions", 22};
inline constexpr TCheck kCellWithoutObservation{"readinstructions", 23};
inline constexpr TCheck kOutsideSwi{"readinstructions", 24};
inline constexpr TCheck kNoSectionForSwiSetting{"readinstructions", 25};
inline constexpr TCheck kSwiSettingOutsideSwi{"readinstructions", 26};
inline constexpr TCheck kSwiFormat{"readinstructions", 27};
inline constexpr TCheck kNoObservationDefined{"readinstructions", 28};
inline constexpr TCheck kSwiLineOutsideSwiObservation{"readinstructions", 29};
inline constexpr TCheck kObservationOutputLine{"readinstructions", 30};
inline constexpr TCheck kNotADerivedLine{"readinstructions", 31};
inline constexpr TCheck kDerivedPrintWord{"readinstructions", 32};
inline constexpr TCheck kNoObservationsToWrite{"readinstructions", 33};
inline constexpr TCheck kNoObservationsPrinted{"readinstructions", 34};
inline constexpr TCheck kTokenCount{"readinstructions", 35};
inline constexpr TCheck kCommentAfterValues{"readinstructions", 36};
inline constexpr TCheck kSectionWithoutObservations{"readinstructions", 37};
// 38 is retired: it stopped a run that read the rest of a failed OBSERVATIONS block as derived
// observations, which a run no longer does.
inline constexpr TCheck kObservationWithoutCells{"readinstructions", 39};
inline constexpr TCheck kObservationWithoutPoints{"readinstructions", 40};

// The shared types.
inline constexpr TCheck kEmptyQuotedText{"obextractortypes", 50};
inline constexpr TCheck kTimesOfNoRows{"reallistunit", 51};
inline constexpr TCheck kDictionaryAddress{"obextractortypes", 52};

// The readers.
inline constexpr TCheck kGageWithoutObservations{"readgageoutput", 60};
inline constexpr TCheck kGageRecordClass{"readgageoutput", 61};
inline constexpr TCheck kWellWithoutObservations{"readmnwioutput", 65};
inline constexpr TCheck kWellRecordClass{"readmnwioutput", 66};
inline constexpr TCheck kSubsidenceRecordClass{"subsidenceobsextractor", 70};
inline constexpr TCheck kSubsidenceWithoutCells{"subsidenceobsextractor", 71};
inline constexpr TCheck kSwiTextNumber{"SwiObsReaderUnit", 80};
inline constexpr TCheck kSwiFramedRead{"SwiObsReaderUnit", 81};
inline constexpr TCheck kSwiFileEmpty{"SwiObsReaderUnit", 82};
inline constexpr TCheck kSwiNoColumns{"SwiObsReaderUnit", 83};
inline constexpr TCheck kSwiTokenCount{"SwiObsReaderUnit", 84};
inline constexpr TCheck kSwiBinaryFormat{"SwiObsReaderUnit", 85};
inline constexpr TCheck kSwiTimesNotAscending{"SwiObsReaderUnit", 86};
inline constexpr TCheck kSwiTimeBack{"SwiObsReaderUnit", 87};
inline constexpr TCheck kSwiNoPoints{"SwiOutputReaderUnit", 90};
inline constexpr TCheck kSwiNoTimes{"SwiOutputReaderUnit", 91};
inline constexpr TCheck kSwiZetaRange{"SwiOutputReaderUnit", 92};
inline constexpr TCheck kSwiPointNumber{"SwiOutputReaderUnit", 93};
inline constexpr TCheck kSwiColumnRange{"SwiOutputReaderUnit", 94};
inline constexpr TCheck kSwiColumnName{"SwiOutputReaderUnit", 95};
inline constexpr TCheck kSwiWeights{"SwiOutputReaderUnit", 96};
inline constexpr TCheck kSwiNearestTime{"SwiOutputReaderUnit", 97};
inline constexpr TCheck kSwiRecordClass{"SwiOutputReaderUnit", 98};
inline constexpr TCheck kSwiFileFormat{"SwiOutputReaderUnit", 99};

/// Every check above, for the test that keeps their numbers unique.
inline constexpr TCheck kAll[] = {
    kLineNotRecognized, kDuplicateListing, kDuplicateOutput, kNoOutputFilesRead, kLineWithoutBegin,
    kSecondObservationsBlock, kNoObservationsRead, kPackageWithoutKinds, kNotABlockLine,
    kUnrecognizedKeyword, kModelOutputMissing, kNoFileNamed, kNoSectionForObservation,
    kKindNotValid, kReaderClass, kPrintWord, kCellOutsideSubsidence, kCellWithoutObservation,
    kOutsideSwi, kNoSectionForSwiSetting, kSwiSettingOutsideSwi, kSwiFormat, kNoObservationDefined,
    kSwiLineOutsideSwiObservation, kObservationOutputLine, kNotADerivedLine, kDerivedPrintWord,
    kNoObservationsToWrite, kNoObservationsPrinted, kTokenCount, kCommentAfterValues,
    kSectionWithoutObservations, kObservationWithoutCells,
    kObservationWithoutPoints, kEmptyQuotedText, kTimesOfNoRows, kDictionaryAddress, kGageWithoutObservations,
    kGageRecordClass, kWellWithoutObservations, kWellRecordClass, kSubsidenceRecordClass,
    kSubsidenceWithoutCells, kSwiTextNumber, kSwiFramedRead, kSwiFileEmpty, kSwiNoColumns,
    kSwiTokenCount, kSwiBinaryFormat, kSwiTimesNotAscending, kSwiTimeBack, kSwiNoPoints, kSwiNoTimes, kSwiZetaRange, kSwiPointNumber,
    kSwiColumnRange, kSwiColumnName, kSwiWeights, kSwiNearestTime, kSwiRecordClass, kSwiFileFormat
};

}  // namespace quillet::checks
