/*
 * Holds the wording of what the user is told, as format strings that the reporting code fills in.
 * A numbered placeholder such as %1:s takes the argument at that place, counted from 0, and its
 * letter gives the kind: s for text, d for an integer, g for a real number. A bare %s or %d stands
 * alone in its text. Number and letter therefore bind the caller, and changing either means
 * changing the arguments passed. Some texts are fragments made to fill a placeholder of another
 * text. Adjacent literals join without a separator, so the blank ending a part keeps two words
 * apart.
 */
#pragma once

#include <string_view>

// The template processor's message texts, under the identifiers used throughout its code.
namespace varnock::messages {

// Command line.
inline constexpr std::string_view strtemplatefilesmust = "Template files must have an extension";
inline constexpr std::string_view strfilenamesonthecom = "File names on the command line";
inline constexpr std::string_view strversion = "Varnock %s";

// Check and PVAL template.
inline constexpr std::string_view strcheckusage =
    "Usage: varnock --check <template file name>... [--pval <PVAL file name>] [--arrays <Arrays file name>]";
// The optional files nest, so their order is fixed: an arrays file can follow only a PVAL file. A
// check gives each its own option instead.
inline constexpr std::string_view strstrictusage =
    "Usage: varnock --strict <template file name> [<PVAL file name> [<Arrays file name>]]";
inline constexpr std::string_view strpvaltemplateusage =
    "Usage: varnock --pval-template <template file name>... [-o <output file name>] [--pval <PVAL file name>]";
inline constexpr std::string_view strparametersused = "Parameters used by %0:s: %1:d (name, placeholders, first line)";
inline constexpr std::string_view strparametersneeded =
    "Parameters needed by %0:s: %1:d (name, placeholders, first line); no PVAL file was given";
// Argument 0 is the PVAL file here and the template comes second, while strparametersused has the
// template first.
inline constexpr std::string_view strparametersunused = "Parameters of %0:s that %1:s does not use: %2:d";
// For several templates argument 0 is their number, an integer, and no longer a name. A line
// number alone would not locate a first use, so the column named last holds the template too.
inline constexpr std::string_view strparametersusedbyall =
    "Parameters used by the %0:d templates: %1:d (name, placeholders, first template and line)";
inline constexpr std::string_view strparametersneededbyall =
    "Parameters needed by the %0:d templates: %1:d (name, placeholders, first template and line); no PVAL file "
    "was given";
// The PVAL file keeps place 0, so the number of templates moves to place 1, unlike in the two
// texts above.
inline constexpr std::string_view strparametersunusedbyall = "Parameters of %0:s that none of the %1:d templates uses: %2:d";
// The limit is spelled out in the text and not passed in, so it has to agree with the test that
// leads here: as worded, a name of 12 characters passes and one of 13 is warned of.
inline constexpr std::string_view strlongparametername =
    "WARNING: the parameter name \"%0:s\" (line %1:d of %2:s) is longer than 12 characters; some "
    "parameter-estimation programs refuse it.";
// With --pval, RunVarnock sends messages to standard error, so this text does not end up among the
// rows it speaks of.
inline constexpr std::string_view strrowsnotwritten =
    "The parameter data rows could not all be written to standard output.";
inline constexpr std::string_view strnotapvaltemplate =
    "\"%s\" exists and is not a PVAL template; varnock writes a PVAL template only over a PVAL template.";

// Closing lines: the first after a run that wrote no error, the second after any other.
inline constexpr std::string_view strnormaltermination = "Normal termination";
// Chosen for a nonzero exit status, which includes usage shown unasked, where no error message
// came before it.
inline constexpr std::string_view strterminatedwithanerror = "Terminated with an error";

// Where an error arose: the line of the file that was being read, the file named as the
// command line or the naming file gives it.
inline constexpr std::string_view strerrorprocessingline = "Error processing line %0:d of %1:s";

// An input file that is the output file.
inline constexpr std::string_view strinputisoutput =
    "The %0:s \"%1:s\" is the same file as the output file \"%2:s\"; varnock cannot read the "
    "file that it writes.";

// PVAL file.
inline constexpr std::string_view strunabletoreadthen =
    "Unable to read the number of parameters from the PVAL file";
// Covers too few values as well as too many: "K1" and "K1 2.5 7" both break the rule.
inline constexpr std::string_view strinthepvalfile =
    "In the PVAL file, \"%s\" does not have exactly two values separated by commas or whitespace.";
inline constexpr std::string_view strinthepvalfilenoconvert =
    "In the PVAL file, the value \"%0:s\" in \"%1:s\" could not be converted to a real number.";
// The number read comes first and the number announced second: a count of 5 followed by 3
// parameters gives "Only 3 read instead of 5."
inline constexpr std::string_view strerrorreadingpvalf =
    "Error reading PVAL file. Only %0:d read instead of %1:d.";
inline constexpr std::string_view strduplicates = "Duplicates not allowed in dictionary";
inline constexpr std::string_view strargumentoutofrange = "Argument out of range";

// Template header and substitution.
inline constexpr std::string_view strerrorreadingthepa =
    "Error Reading the %s delimiter. Parameter delimiters must be one character in length.";
// The blank belongs to the required prefix, so "etf @" has the right form and "etf@" does not.
inline constexpr std::string_view strerrorreadingthefo =
    "Error reading the formula delimiter from the template file. The line for the formula "
    "delimiter must begin with \"etf \" followed by a single character.";
// One argument is enough because both delimiters are the same character. With equal delimiters a
// line could not show whether a parameter or a formula begins.
inline constexpr std::string_view strduplicatedelimiters =
    "Both the parameter delimiter and formula delimiter are set to \"%s\". The two must be "
    "different from each other.";
// Argument 0 is the word for the kind of delimiter, so one text serves parameters and formulas.
inline constexpr std::string_view strunmatcheddelimiter = "There is an unmatched %0:s delimiter in \"%1:s\".";
inline constexpr std::string_view strnoparameternamed = "No parameter named %s was defined in the PVAL file.";
// Kept apart from the text above so that the user is not sent to look in a file that was never
// given.
inline constexpr std::string_view strnoparameternopval = "No parameter named %s was defined: no PVAL file was given.";
inline constexpr std::string_view strnotenoughspace =
    "There was not enough space to replace %0:s with the parameter value in \"%1:s. The available "
    "space starts at position %2:d and ends at position %3:d.";
inline constexpr std::string_view strconversionproblem =
    "There was an error converting \"%0:s\" to a real number in the lined %1:s";

// Values written with fewer digits than they need: a warning, and in a strict run an error.
inline constexpr std::string_view strwarning = "WARNING: %s";
// Built in layers: a fragment naming the field fills strfewerdigitsfirst, and that result is
// argument 1 here. strwarning can then put its label before the whole, while a strict run's error
// can go without it.
inline constexpr std::string_view strfewerdigits =
    "%0:d values were written with fewer digits than they need; the first is %1:s. Widen their fields.";
// Without the count, the nested text moves from argument 1 to argument 0, so code choosing between
// the two forms has to change its arguments along with the text.
inline constexpr std::string_view strfewerdigitsone =
    "1 value was written with fewer digits than it needs; it is %0:s. Widen its field.";
// The value appears as a number and again as the characters that reached the field, which shows
// the loss: 1.23456 written as 1.23.
inline constexpr std::string_view strfewerdigitsfirst = "%0:s in line %1:d of %2:s: %3:g written as %4:s";
// These three begin in lower case because they stand inside a sentence, both in the precision
// warning and in a check's warning about a narrow field.
inline constexpr std::string_view strfewerdigitsparameter = "parameter \"%s\"";
inline constexpr std::string_view strfewerdigitsformula = "the formula \"%s\"";
inline constexpr std::string_view strfewerdigitsarray = "the array reference \"%s\"";

// Fields of a check too narrow for the values the parameter-estimation program will try.
inline constexpr std::string_view strfieldcostsdigits =
    "WARNING: line %0:d of %1:s: the field of %2:s holds %3:s and keeps %4:s of values near %5:g; %6:d "
    "characters keep full precision.";
// Gives the total after the warnings for single fields. In those, arguments 3 and 4 are texts that
// bring their own nouns, such as "5 characters" and "3 digits", whereas argument 6 is a bare
// number because its noun follows in the text.
inline constexpr std::string_view strfieldscostdigits =
    "%d fields can cost the parameter-estimation program digits; widen them.";
// Takes no argument, since the count is part of the wording; it fits a total of exactly 1.
inline constexpr std::string_view strfieldcostsdigitsone =
    "1 field can cost the parameter-estimation program digits; widen it.";

// Formulas.
inline constexpr std::string_view strformulaerror =
    "Error evaluating the formula \"%0:s\" in the line \"%1:s\": %2:s";
// Has no place for a reason, unlike strformulaerror, whose argument 2 says what went wrong.
inline constexpr std::string_view strformulahasnovalue =
    "The formula \"%0:s\" in the line \"%1:s\" holds no value.";

// Arrays file.
inline constexpr std::string_view rsthefirstline =
    "The first line of an array file must be a single character that is used to surround arrays.";
inline constexpr std::string_view rswhileattempt =
    "While attempting to read an array from %0:s, no \"%1:s\" character was found in the line \"%2:s\".";
inline constexpr std::string_view rswhileattempt2 =
    "While attempting to read an array from %0:s, the \"[\" character was after the \"]\" character in \"%1:s\".";
inline constexpr std::string_view rswhilereading = "While reading %0:s, no array name was found in \"%1:s\".";
inline constexpr std::string_view rsinvalidarray = "Invalid array name \"%0:s\" in the line \"%1:s\" read from \"%2:s\".";
inline constexpr std::string_view rsthearrayname =
    "The array name \"%0:s\" read from \"%1:s\" has already been used for another array.";
inline constexpr std::string_view rswhilereading2 = "While reading %0:s, no file name was found in \"%1:s\".";
inline constexpr std::string_view rswhilereading3 =
    "While reading %0:s, the file \"%1:s\" named in the line \"%2:s\" was not found.";
inline constexpr std::string_view rswhilereading4 =
    "While reading the dimensions of the array \"%0:s\" in the line \"%1:s\" of \"%2:s\", the number of "
    "dimensions was not equal to 3.";
// Argument 0 names the dimension, so one text serves all three. Argument 4 is text because it is
// the very piece that did not convert.
inline constexpr std::string_view rsunabletoread =
    "Unable to read the number of %0:s in the array \"%1:s\" in the line \"%2:s\" from the file \"%3:s\" "
    "because \"%4:s\" could not be converted to an integer.";
// Applies after a successful conversion: "0" or "-2" is an integer and gets this text, while "x"
// gets the one above.
inline constexpr std::string_view rsdimensionnotpositive =
    "The number of %0:s of the array \"%1:s\" in the line \"%2:s\" from the file \"%3:s\" must be greater "
    "than zero.";
inline constexpr std::string_view rsarraytoolarge =
    "The array \"%0:s\" in the line \"%1:s\" from the file \"%2:s\" is too large to be held in memory.";
inline constexpr std::string_view rsunabletoconv = "Unable to convert \"%0:s\" to a number in \"%1:s\".";
// A surplus is as much an error as a shortage. An array of 2 layers, 3 rows and 4 columns needs 2
// * 3 * 4 = 24 numbers, so a 25th leads here and only 23 lead to the next text.
inline constexpr std::string_view rstherearetoom =
    "There are too many numbers for the array \"%0:s\" being read from the file \"%1:s\".";
inline constexpr std::string_view rstherearenote =
    "There are not enough numbers for the array \"%0:s\" in the file \"%1:s\".";
inline constexpr std::string_view rsunbalancedparenthesis = "Unbalanced parenthesis in \"%s\"";
inline constexpr std::string_view rsnoarraysfilename = "No arrays file is named in the directive \"%s\".";

// Array references.
inline constexpr std::string_view rsreferencetoonarrow =
    "The value %0:s of the array reference \"%1:s\" is wider than the %2:s before its name in "
    "\"%3:s\"; a run writes it whole and moves the rest of the line to the right.";
inline constexpr std::string_view rsunmatchedarr = "Unmatched array delimiters in \"%0:s\".";
inline constexpr std::string_view rsmissingarray = "missing array between array delimiters in \"%0:s\".";
inline constexpr std::string_view rsunmatchedand = "Unmatched \"[\" and \"]\" in %s";
inline constexpr std::string_view rsthecharacter =
    "The character preceding the \"[\" character in \"%0:s\" is not a valid character for an array name.";
inline constexpr std::string_view rsanarraynamed = "An array named \"%s\" has not been read.";
inline constexpr std::string_view rstheremustbet =
    "There must be three indices separated by commas and/or spaces withing the brackets for %0:s in the "
    "line \"%1:s\".";
// An index beyond the array: the index as written, the array, its three dimensions and the
// line around the reference.
inline constexpr std::string_view rsinvalidlayer =
    "Invalid layer index %0:s for \"%1:s\": it has %2:s, %3:s and %4:s. The reference is in \"%5:s\".";
// Takes the same arguments in the same order as the layer text, so only the choice of text depends
// on which index failed. The dimensions bring their nouns along: row index 11 is refused for an
// array with "3 layers", "10 rows" and "20 columns".
inline constexpr std::string_view rsinvalidrowin =
    "Invalid row index %0:s for \"%1:s\": it has %2:s, %3:s and %4:s. The reference is in \"%5:s\".";
inline constexpr std::string_view rsinvalidcolum =
    "Invalid column index %0:s for \"%1:s\": it has %2:s, %3:s and %4:s. The reference is in \"%5:s\".";
inline constexpr std::string_view rstoolittlespa =
    "Too little space between the array delimiter and the array name in %s";

}  // namespace varnock::messages
