#pragma once

#include <string_view>

// The texts quillet writes to standard output and to its listing, in one place.
namespace quillet::messages {

// Command line.
inline constexpr std::string_view rsInvalidOption = "Invalid option at position %d: \"%s\"";
inline constexpr std::string_view rsOptionNoArgument =
    "Option at position %d does not allow an argument: %s";
inline constexpr std::string_view rsOptionNeedsArgument =
    "Option at position %d needs an argument : %s";
inline constexpr std::string_view rsWasNotFound = " was not found.";
inline constexpr std::string_view rsProcessing = "Processing ";
inline constexpr std::string_view rsVersionLine = "Quillet %s";
// Closing lines, on standard output and last in the listing: the first after a run that wrote
// no error, the second after any other.
inline constexpr std::string_view rsNormalTermination = "normal termination";
inline constexpr std::string_view rsTerminatedWithErrors = "terminated with errors";

// Control file.
inline constexpr std::string_view rsTitle = "AQUAVEX Observation Extractor";
inline constexpr std::string_view rsVersion = "Version %s";
inline constexpr std::string_view rsLineNotRecognized =
    "On line %0:d of %1:s, the following line was not recognized. \"%2:s\"";
inline constexpr std::string_view rsDuplicateListing =
    "On line %0:d of %1:s, a duplicate listing file was listed";
inline constexpr std::string_view rsDuplicateOutput =
    "On line %0:d of %1:s, a duplicate output or instruction file was listed";
inline constexpr std::string_view rsNoOutputFilesRead =
    "No output files read before reading input files.";
inline constexpr std::string_view rsListingFile = "Listing File = \"%s\"";
inline constexpr std::string_view rsInstructionFile = "Instruction File = \"%s\"";
inline constexpr std::string_view rsObservationsOutputFile = "Observations Output File = \"%s\"";
inline constexpr std::string_view rsNoObservationsFileName =
    "Error saving observations file because no file name specified.";
inline constexpr std::string_view rsErrorSavingObservations =
    "Error saving observation file \"%s\".";
inline constexpr std::string_view rsNoListingFileName =
    "Error saving listing file because no file name specified.";
inline constexpr std::string_view rsErrorSavingListing = "Error saving listing file \"%s\".";

// Instruction files and observation output files.
inline constexpr std::string_view rsErrorProcessingLine = "Error processing line %0:d of %1:s";
/// What an input file's processor holds when memory runs out (after "and holding").
inline constexpr std::string_view rsObservationsHeld = "its observations and the listing lines read so far";
inline constexpr std::string_view rsReadingObservations = "READING OBSERVATIONS";
inline constexpr std::string_view rsEndReadingObservations = "END READING OBSERVATIONS";
inline constexpr std::string_view rsNoObservationsSpecified = "No observations were specified";
inline constexpr std::string_view rsProgrammingError = "programming error";
inline constexpr std::string_view rsOutputFileMissing =
    "The output file \"%0:s\" specified on line %1:d does not exist";
inline constexpr std::string_view rsObservationsReadFrom = "Observations will be read from \"%s\"";
inline constexpr std::string_view rsObservationColumns =
    "OBSERVATION_NAME, OBSERVATION_TYPE, OBSERVATION_TIME, OBSERVED_VALUE, WEIGHT, "
    "OBSERVATION_PRINT";
inline constexpr std::string_view rsUnrecognizedKeyword = "Unrecognized keyword: \"%s\"";
inline constexpr std::string_view rsNoOutputFile =
    "No output file has been specified for processing.";
inline constexpr std::string_view rsDuplicateObservation =
    "On line %0:d of %1:s, \"%2:s\" is a duplicate of a previous observation.";
inline constexpr std::string_view rsOnlyForSwt = "\"%s\" is only valid for SWT files.";
inline constexpr std::string_view rsOnlyForSwiFiles =
    "\"%s\" is only valid for SWI observation files.";
inline constexpr std::string_view rsOnlyForSwiObservations =
    "\"%s\" is only valid for SWI observations.";
inline constexpr std::string_view rsInvalidSwiFormat =
    "\"%0:s\" is not a valid SWI format. Valid SWI formats are \"%1:s\", \"%2:s %3:s\", and "
    "\"%2:s %4:s\".";
inline constexpr std::string_view rsNoObservationDefined = "No observation has been defined.";
inline constexpr std::string_view rsZetaSurfaces = "Number Of Zeta Surfaces: \"%d\"";
inline constexpr std::string_view rsSwiObservationCount =
    "Number Of observations in SWI Observation output file: \"%d\"";
inline constexpr std::string_view rsSwiAscii = "SWI File format is ASCII";
inline constexpr std::string_view rsSwiSingle = "SWI File format is Single Precision";
inline constexpr std::string_view rsSwiDouble = "SWI File format is Double Precision";
inline constexpr std::string_view rsZetaSurfaceNumber = "Zeta Surface Number: %d";
inline constexpr std::string_view rsInvalidFloat = "\"%s\" is an invalid float";
inline constexpr std::string_view rsInvalidInteger = "\"%s\" is an invalid integer";
inline constexpr std::string_view rsNoEndObservations =
    "The OBSERVATIONS block of \"%s\" has no END OBSERVATIONS line.";
inline constexpr std::string_view rsReadingHob = "Reading HOB output file \"%s\".";
inline constexpr std::string_view rsReadingFlow = "Reading flow observation output file \"%s\".";
inline constexpr std::string_view rsErrorReadingLine = "Error reading %0:d in \"%1:s\".";

// Derived observations.
inline constexpr std::string_view rsReadingDerived = "Reading derived observations from \"%s\"";
inline constexpr std::string_view rsDerivedColumns =
    "DERIVED_OBSERVATION_NAME, FORMULA, OBSERVED_VALUE, WEIGHT, PRINT";
inline constexpr std::string_view rsEndReadingDerived = "END READING DERIVED OBSERVATIONS";
inline constexpr std::string_view rsNotFound = "ERROR: %s not found among the direct observations";

// Output.
inline constexpr std::string_view rsObservationHeader =
    "Observation_Name, Simulated_Value, Observed_Value, Weight";
inline constexpr std::string_view rsNoObservationsToWrite = "No observations specified";
inline constexpr std::string_view rsNoObservationsPrinted = "No observations printed";

}  // namespace quillet::messages
