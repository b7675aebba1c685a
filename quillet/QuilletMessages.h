/*
 * Supplies the wording of console and listing output as compile-time constants, so there is no
 * state here and no order of calls to keep. Texts with placeholders are patterns for
 * common::Format; the others are written or joined to other text as they stand. A plain %s or %d
 * takes the arguments in turn, while %0:d or %1:s picks one by its zero-based index, which lets a
 * text reorder or repeat arguments. A changed placeholder therefore needs a matching change in the
 * arguments of its callers. Several constants are fragments, and their leading or trailing blank
 * is what separates them from the text they are joined to.
 */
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
// The leading blank belongs to the text, which has no placeholder: the name of what was not found
// has to be put in front of it.
inline constexpr std::string_view rsWasNotFound = " was not found.";
// The trailing blank separates this from a name joined after it, the way CheckControlFile joins
// the file name to rsChecking.
inline constexpr std::string_view rsProcessing = "Processing ";
inline constexpr std::string_view rsVersionLine = "Quillet %s";
// Closing lines, on standard output and last in the listing: the first after a run that wrote
// no error, the second after any other.
inline constexpr std::string_view rsNormalTermination = "normal termination";
// Release picks this line when ErrorWritten is set by the time the listing is saved. A listing can
// hold both closing lines: if the observations file cannot take its place after a listing with
// rsNormalTermination was saved, CommitObservations appends the error, the message and this line.
// The last line of the listing is therefore the one that counts.
inline constexpr std::string_view rsTerminatedWithErrors = "terminated with errors";

// Control file.
inline constexpr std::string_view rsTitle = "AQUAVEX Observation Extractor";
inline constexpr std::string_view rsVersion = "Version %s";
inline constexpr std::string_view rsLineNotRecognized =
    "On line %0:d of %1:s, the following line was not recognized. \"%2:s\"";
/// What follows rsLineNotRecognized: the lines that the place of the line takes.
inline constexpr std::string_view rsBlockStartLines =
    " Outside a block, the lines are BEGIN OUTPUT_FILES and BEGIN INPUT_FILES.";
// Appended without Format, so a percent sign in it would be printed as it stands. The keywords are
// written out by hand and have to be kept in step with those that ReadOutputLine accepts.
inline constexpr std::string_view rsOutputBlockLines =
    " The lines of an OUTPUT_FILES block are LIST, OBSERVATIONS_FILE, INSTRUCTION_FILE and END OUTPUT_FILES.";
// The keywords come from InputKeywordList, which walks kInputKeywords, so a new row in that table
// appears here without a change to the text.
inline constexpr std::string_view rsInputBlockLines = " The lines of an INPUT_FILES block are %s and END INPUT_FILES.";
// Raised by a second LIST line even when it repeats the same name, because the test is whether
// ListingFileName is already filled. The first name stays in force.
inline constexpr std::string_view rsDuplicateListing =
    "On line %0:d of %1:s, a duplicate listing file was listed";
// OBSERVATIONS_FILE and INSTRUCTION_FILE both fill OutputFileName, so one of each is a duplicate
// just as two of the same are. The check comes before InstructionFileMode is set, so a refused
// line does not change the mode.
inline constexpr std::string_view rsDuplicateOutput =
    "On line %0:d of %1:s, a duplicate output or instruction file was listed";
// Raised when BEGIN INPUT_FILES comes before any OUTPUT_FILES block was read. The text has no
// place for a line or a file, so ReadBlockStart puts rsErrorProcessingLine with both into
// stop_place_ first.
inline constexpr std::string_view rsNoOutputFilesRead =
    "No output files read before reading input files.";
// Raised when the lines run out before END INPUT_FILES, which ReadBlockLines tells by returning
// false. The input files named up to there stay in InputFileLinks.
inline constexpr std::string_view rsNoEndInputFiles =
    "The INPUT_FILES block of \"%s\" has no END INPUT_FILES line.";
// Covers a control file without an INPUT_FILES block as well as one whose block is empty, since
// the test is on InputFileLinks after the reading has ended.
inline constexpr std::string_view rsNoInputFileNamed = "The control file \"%s\" names no input file.";
// Added to the listing at END OUTPUT_FILES, when the names are known in whatever order their lines
// came. Without a LIST line the quotes enclose nothing.
inline constexpr std::string_view rsListingFile = "Listing File = \"%s\"";
// FormatEither chooses between this and rsObservationsOutputFile by InstructionFileMode and gives
// either one the same single argument, so the two patterns must keep the same placeholders.
inline constexpr std::string_view rsInstructionFile = "Instruction File = \"%s\"";
inline constexpr std::string_view rsObservationsOutputFile = "Observations Output File = \"%s\"";
// Goes to the console alone: without an output name Release returns before it saves the listing,
// even if a LIST line named one.
inline constexpr std::string_view rsNoOutputFileLine =
    "The control file names no OBSERVATIONS_FILE or INSTRUCTION_FILE line; nothing was written.";
// Follows the text of the underlying error in the listing. It is used both when writing the new
// file fails and when the finished file cannot take its place; in the second case the listing is
// already saved, so the lines are appended to the file.
inline constexpr std::string_view rsErrorSavingObservations =
    "Error saving observation file \"%s\".";
// Counts as an error of the run, although the observations file is still put in place.
inline constexpr std::string_view rsNoListingFileName =
    "Error saving listing file because no file name specified.";
// Told on the console, since the listing is the very file that could not be saved. The
// observations are committed before the failure is thrown on.
inline constexpr std::string_view rsErrorSavingListing = "Error saving listing file \"%s\".";

// Instruction files and observation output files.
inline constexpr std::string_view rsErrorProcessingLine = "Error processing line %0:d of %1:s";
/// What an input file's processor holds when memory runs out (after "and holding").
inline constexpr std::string_view rsObservationsHeld = "its observations and the listing lines read so far";
inline constexpr std::string_view rsReadingObservations = "READING OBSERVATIONS";
inline constexpr std::string_view rsEndReadingObservations = "END READING OBSERVATIONS";
inline constexpr std::string_view rsNoObservationsSpecified = "No observations were specified";
inline constexpr std::string_view rsProgrammingError = "programming error";
// The file name is argument 0 and the line number argument 1, the reverse of
// rsErrorProcessingLine, so the arguments of one cannot be copied to the other.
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
// Takes five arguments, with number 2 used twice because two of the valid formats share their
// first word. Arguments X, A, B, C and D give: "X" is not valid, and the valid formats are "A", "B
// C" and "B D".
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

// What is wrong with a line of an instruction file, and what would be right. Each names the
// line and the file; the forms of the lines are those of the table of the block's lines.
inline constexpr std::string_view rsLineWithoutBegin =
    "Line %0:d of \"%1:s\" stands outside the OBSERVATIONS and DERIVED_OBSERVATIONS blocks and "
    "does not start with BEGIN: \"%2:s\". The lines of an instruction file stand between BEGIN "
    "OBSERVATIONS and END OBSERVATIONS, or between BEGIN DERIVED_OBSERVATIONS and END "
    "DERIVED_OBSERVATIONS.";
inline constexpr std::string_view rsSecondObservationsBlock =
    "Line %0:d of \"%1:s\" begins a second OBSERVATIONS block; a file holds one, in which each "
    "FILENAME line starts the observations of another model output file.";
inline constexpr std::string_view rsNotABlockLine =
    "Line %0:d of \"%1:s\" is not a line of an OBSERVATIONS block: \"%2:s\" is none of its "
    "keywords %3:s.";
// The counts are %s and not %d: they arrive as finished phrases, so singular and plural are
// settled by the caller.
inline constexpr std::string_view rsTokenCount = "Line %0:d of \"%1:s\" holds %2:s where %3:s has %4:s: %5:s";
inline constexpr std::string_view rsCommentAfterValues =
    "Line %0:d of \"%1:s\" has \"%2:s\" after its values; only a line that starts with \"#\" is "
    "a comment, so put the comment on a line of its own.";
inline constexpr std::string_view rsNoFileNamed =
    "The FILENAME line %0:d of \"%1:s\" names no file: FILENAME file_name.";
inline constexpr std::string_view rsKindNotValid =
    "Line %0:d of \"%1:s\": the kind \"%2:s\" is not one of the kinds of %3:s: %4:s.";
inline constexpr std::string_view rsPrintWord =
    "Line %0:d of \"%1:s\": the last token \"%2:s\" of %3:s must be PRINT or NO_PRINT.";
inline constexpr std::string_view rsCellWithoutObservation =
    "Line %0:d of \"%1:s\": a CELL line belongs to the OBSERVATION line before it, and no "
    "OBSERVATION line comes before it in the block.";
inline constexpr std::string_view rsSectionWithoutObservations =
    "No OBSERVATION line follows the FILENAME line %0:d of \"%1:s\" (\"%2:s\"); each FILENAME "
    "line of %3:s needs one or more.";
inline constexpr std::string_view rsNotADerivedLine =
    "Line %0:d of \"%1:s\" is not a line of a DERIVED_OBSERVATIONS block: its lines are %2:s, "
    "%3:s and END DERIVED_OBSERVATIONS.";
inline constexpr std::string_view rsObservationWithoutCells =
    "The observation \"%0:s\" on line %1:d of \"%2:s\" has no CELL line; an observation of %3:s "
    "needs one or more CELL lines after its OBSERVATION line.";
inline constexpr std::string_view rsObservationWithoutPoints =
    "The observation \"%0:s\" on line %1:d of \"%2:s\" has no SWI_OBSERVATION line; an "
    "observation of an SWI file needs one or more after its OBSERVATION line.";

// Names the parameter-estimation program cannot read through the instruction file quillet
// writes ("l1 @"name",@ w !name! @,@"): an error when that file is written, else a warning.
inline constexpr std::string_view rsUnreadableName =
    "The observation name \"%0:s\" on line %1:d of \"%2:s\" cannot be read by the "
    "parameter-estimation program through an instruction file: %3:s.";
// Wraps a finished message, so that a text such as rsUnreadableName can serve as an error or as a
// warning without a second wording.
inline constexpr std::string_view rsWarningLine = "WARNING: %s";
inline constexpr std::string_view rsLongObservationName =
    "WARNING: the observation name \"%0:s\" (line %1:d of %2:s) is longer than 20 characters; some "
    "parameter-estimation programs refuse it.";
// This and the reasons after it fill the last placeholder of rsUnreadableName, hence the small
// first letter and the missing full stop. A blank matters because blanks separate the items of the
// instruction line.
inline constexpr std::string_view rsNameHoldsBlank = "it holds a blank";
inline constexpr std::string_view rsNameHoldsQuote = "it holds a double quote";
// In the instruction line the name stands between two "!" marks, so one inside the name would end
// it early.
inline constexpr std::string_view rsNameHoldsBang = "it holds \"!\"";
// The quoted name is searched for as a marker between two "@" signs, and one inside the name would
// close that marker too soon.
inline constexpr std::string_view rsNameHoldsMarker = "it holds \"@\"";
// Has a placeholder of its own, so it must be formatted before it goes into rsUnreadableName: 201
// characters give "it has 201 characters, more than 200". The limit is part of the text and must
// change together with the test that applies it.
inline constexpr std::string_view rsNameTooLong = "it has %d characters, more than 200";

// Derived observations.
inline constexpr std::string_view rsReadingDerived = "Reading derived observations from \"%s\"";
inline constexpr std::string_view rsDerivedColumns =
    "DERIVED_OBSERVATION_NAME, FORMULA, OBSERVED_VALUE, WEIGHT, PRINT";
inline constexpr std::string_view rsEndReadingDerived = "END READING DERIVED OBSERVATIONS";
// Carries its own ERROR prefix; passing it through rsErrorLine as well would print the prefix
// twice.
inline constexpr std::string_view rsNotFound = "ERROR: %s not found among the direct observations";

// Output.
inline constexpr std::string_view rsObservationHeader =
    "Observation_Name, Simulated_Value, Observed_Value, Weight";
inline constexpr std::string_view rsNoObservationsToWrite = "No observations specified";
inline constexpr std::string_view rsNoObservationsPrinted = "No observations printed";
// Where an input file that stops the run at its writing went wrong, after the message.
inline constexpr std::string_view rsNoObservationLines =
    "\"%s\" gives no observation to write: it holds no OBSERVATION, DIFFERENCE or SUM line.";
inline constexpr std::string_view rsNoObservationOutputLines =
    "\"%s\" gives no observation to write: it holds no observation line.";
inline constexpr std::string_view rsEveryObservationUnprinted =
    "Every observation of \"%s\" is NO_PRINT; at least one must be printed.";

// A check of the control file and its instruction files (--check).
inline constexpr std::string_view rsChecking = "Checking ";
inline constexpr std::string_view rsNoOutputFileNamed =
    "%s names no output file: its OUTPUT_FILES block needs an OBSERVATIONS_FILE or an "
    "INSTRUCTION_FILE line.";
// A check reports this right after reading the control file, whereas a run meets the lack of a
// name only in Release, with rsNoListingFileName.
inline constexpr std::string_view rsNoListingFileNamed =
    "%s names no listing file: its OUTPUT_FILES block needs a LIST line.";
// Written once for all input files and counted as one warning. Input files with 0, 3 and 2 unknown
// operands give the number 5 and the first operand of the second file. The last argument is a list
// of names that are already quoted and separated by commas, so the pattern puts no quotes around
// it.
inline constexpr std::string_view rsOperandsNotChecked =
    "WARNING: operands of derived observations that are no observations of the input files: "
    "%0:d, the first \"%1:s\" on line %2:d of \"%3:s\"; the head and flow observation output "
    "%4:s does not exist yet, so the check cannot tell whether it names them.";
inline constexpr std::string_view rsWouldHaveNoValue =
    "\"%0:s\" on line %1:d of \"%2:s\" would have no simulated value: %3:s";
inline constexpr std::string_view rsErrorLine = "ERROR: %s";
// The last two arguments are phrases from CountText, which handles zero and the plural: 2 errors
// and 1 warning read "found 2 errors and 1 warning", and a count of 0 reads "no errors".
inline constexpr std::string_view rsCheckSummary = "The check of %0:s found %1:s and %2:s.";

// The modeller's tools: observation data rows and descriptions of model output files.
inline constexpr std::string_view rsToolsTogether =
    "--check, --describe, --observation-data and --estimator-file cannot be given together.";
inline constexpr std::string_view rsAllTimesWithoutDescribe =
    "--all-times goes with --describe: --describe FILE [KIND] --all-times";
inline constexpr std::string_view rsStrictWithDescribe =
    "--strict applies to a run or a check of a control file, not to --describe.";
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
// The same twelve kinds are spelled out again in rsFitsNoKind, so a kind that is added or removed
// has to be changed in both texts.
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
// The text states the conditions a layout must meet together. A file with a single time fails them
// whatever its width, because at least two times are required.
inline constexpr std::string_view rsSwiLayoutNotFound =
    "The binary SWI observation file \"%s\" does not show its layout: no width of 4 or 8 bytes "
    "and no number of values per time make it a whole number of at least two times whose times "
    "are zero or more and ascend.";

}  // namespace quillet::messages
