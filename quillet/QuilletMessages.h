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

// The modeller's tools: observation data rows and descriptions of model output files.
inline constexpr std::string_view rsToolsTogether =
    "--describe and --observation-data cannot be given together.";
inline constexpr std::string_view rsObservationDataUsage =
    "--observation-data takes the control file and, optionally, the file for the rows as plain "
    "arguments: --observation-data CONTROL [OUTPUT]";
inline constexpr std::string_view rsDescribeUsage =
    "--describe takes the model output file and, optionally, its kind as plain arguments: "
    "--describe FILE [KIND]";
inline constexpr std::string_view rsObservedValueInvalid =
    "The observed value \"%0:s\" on line %1:d of \"%2:s\" (observation \"%3:s\") is not a number.";
inline constexpr std::string_view rsRowsNotWritten =
    "The observation data rows could not be written to standard output.";
inline constexpr std::string_view rsUnknownKind =
    "\"%s\" is not a kind of model output file that quillet describes; the kinds are sub, swt, "
    "lak, sfr, mnw2, swi, hob, chob, drob, rvob, gbob and stob.";
inline constexpr std::string_view rsFitsNoKind =
    "The file \"%s\" is none of the model output files that quillet describes (binary array "
    "files of SUB and SWT, SWI observation files, lake and stream gage files, multi-node well "
    "files, head and flow observation output). If it is one of them, name its kind after the "
    "file: sub, swt, lak, sfr, mnw2, swi, hob, chob, drob, rvob, gbob or stob.";
inline constexpr std::string_view rsDescribeEmpty = "The file \"%s\" is empty; there is nothing to describe.";
inline constexpr std::string_view rsBinaryForTextKind =
    "The file \"%0:s\" is binary, but a file of the kind %1:s is text.";
inline constexpr std::string_view rsGageNoHeader = "The gage file \"%s\" has no column header on line 2 or 3.";
inline constexpr std::string_view rsInvalidFloatOnLine = "\"%0:s\" is an invalid float (line %1:d of \"%2:s\")";
inline constexpr std::string_view rsSwiLayoutNotFound =
    "The binary SWI observation file \"%s\" does not show its layout: no width of 4 or 8 bytes "
    "and no number of values per time make it a whole number of at least two times whose times "
    "are zero or more and ascend.";

}  // namespace quillet::messages
