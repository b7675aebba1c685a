#pragma once

#include <string>
#include <string_view>

// The texts that say why an observation has no simulated value, in the words of the model's
// files, and the error of a value that cannot be computed. Each reason names the file it
// comes from, since the warnings that list the reasons stand apart from the files' sections.
namespace quillet::reasons {

// A value that cannot be computed: the observation gets MissingValue and this error.
inline constexpr std::string_view strvaluenotcomputed =
    "The simulated value of \"%0:s\" cannot be computed: %1:s; it is set to -1E31.";

// The warnings of the observations written with MissingValue: one line each in the listing,
// and their count on standard output.
inline constexpr std::string_view strnosimulatedvalue = "WARNING: \"%0:s\" has no simulated value: %1:s";
// The same of a printed observation in a strict run (--strict), where it is an error.
inline constexpr std::string_view strnosimulatedvalueerror = "ERROR: \"%0:s\" has no simulated value: %1:s";
inline constexpr std::string_view strerrorprefix = "ERROR: ";
inline constexpr std::string_view strnosimulatedvalues =
    "WARNING: %d observations have no simulated value (-1E31); the listing names them.";
inline constexpr std::string_view strnosimulatedvalue1 =
    "WARNING: 1 observation has no simulated value (-1E31); the listing names it.";

// Why a value is missing.
inline constexpr std::string_view strafterlastrow =
    "the observation time %0:s lies after the last time of \"%1:s\" (%2:s)";
inline constexpr std::string_view strafterlastrecord =
    "the observation time %0:s lies after the last time of %1:s in \"%2:s\" (%3:s)";
inline constexpr std::string_view strbeforefirstrecord =
    "the observation time %0:s lies before the first time of %1:s in \"%2:s\" (%3:s)";
inline constexpr std::string_view strnorecordoflabel = "no record of \"%0:s\" has the label \"%1:s\"";
inline constexpr std::string_view strnorecordoflayer = "no record of layer %0:d has the label \"%1:s\" in \"%2:s\"";
inline constexpr std::string_view strnocolumn = "the file \"%0:s\" has no column \"%1:s\"";
inline constexpr std::string_view strnogwflowfactor =
    "the file \"%0:s\" has no column \"%1:s\", and GW_FLOW is Conductance times HeadDiff";
inline constexpr std::string_view strrowholdsmissing = "the row at time %0:s of \"%1:s\" holds -1E31 in column \"%2:s\"";
inline constexpr std::string_view strwellinactive = "well \"%0:s\" is inactive at time %1:s in \"%2:s\"";
inline constexpr std::string_view strfirstcellmissing =
    "the first cell (layer %0:d, row %1:d, column %2:d) holds -1E31 at time %3:s in \"%4:s\"";
inline constexpr std::string_view stroperandnovalue = "the operand \"%s\" has no value";
inline constexpr std::string_view stroperandnotfound = "the operand \"%s\" was not found";
inline constexpr std::string_view strfilegivesmissing = "\"%s\" gives -1E31 for it";

// Why a value cannot be computed.
inline constexpr std::string_view strrecordholdsnonnumber =
    "record %0:d of \"%1:s\" (label \"%2:s\", time %3:s) holds %4:s in the cell (layer %5:d, row %6:d, column %7:d)";
inline constexpr std::string_view strswiholdsnonnumber =
    "time number %0:d of \"%1:s\" (time %2:s) holds %3:s in value %4:d (point %5:d, zeta surface %6:d)";
// What is interpolated, for strinterpolationoverflows.
inline constexpr std::string_view strcolumnoffile = "column \"%0:s\" of \"%1:s\"";
inline constexpr std::string_view strquantityoffile = "%0:s of \"%1:s\"";
inline constexpr std::string_view strcelloffile = "the cell (layer %0:d, row %1:d, column %2:d) of \"%3:s\"";
inline constexpr std::string_view strpointsoffile = "the weighted means of its points of \"%0:s\"";
inline constexpr std::string_view strinterpolationoverflows =
    "interpolating %0:s between %1:g at time %2:s and %3:g at time %4:s overflows";
inline constexpr std::string_view strgwflowoverflows =
    "GW_FLOW (Conductance times HeadDiff) at time %0:s of \"%1:s\" overflows";
inline constexpr std::string_view strweightsumoverflows = "the sum of the weights of its %0:s of \"%1:s\" overflows";
inline constexpr std::string_view strmeanoverflows = "the weighted mean of its %0:s of \"%1:s\" overflows";
inline constexpr std::string_view strdifferenceoverflows =
    "the difference on line %0:d of \"%1:s\", %2:g - %3:g, overflows";
inline constexpr std::string_view strsumoverflows =
    "the sum on line %0:d of \"%1:s\" overflows when \"%2:s\" (%3:g) is added";

/// The shortest text that reads back as the same double, in the notation of the general
/// number format ("10959.999999999998", "10960", "1E-7", "1E31"); "NaN", "Infinity" and
/// "-Infinity" for the values that are no numbers.
std::string ShortestText(double x);

/// The same for a single-precision value widened to double: the shortest text that reads back
/// as the same float ("-2.945" where the double holds -2.9449999332427979).
std::string ShortestSingleText(double x);

/// What a binary file holds where a number should be: "NaN", "Infinity" or "-Infinity".
std::string_view NonNumberText(double x);

}  // namespace quillet::reasons
