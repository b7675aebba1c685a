/*
 * Holds the usage text and the message patterns as compile-time constants, which the code that
 * reports them fills in through Format. A bare %s takes the next argument, while %0:s and %1:d
 * pick one by its index from zero, so reordering the arguments of a call means renumbering its
 * pattern. Adjacent literals join without a separator, which is why the pieces end in a blank.
 */
#pragma once

#include <string_view>

// The texts of --estimator-file, which writes the parameter-estimation program's control file.
namespace quillet::messages {

inline constexpr std::string_view rsEstimatorUsage =
    "--estimator-file takes the control file, the PVAL template, the PVAL file and the model command "
    "line as plain arguments: --estimator-file CONTROL PVAL_TEMPLATE PVAL COMMAND [-o OUTPUT]";
inline constexpr std::string_view rsOutputOptionAlone = "-o names the output file of --estimator-file only.";
inline constexpr std::string_view rsNotPvalTemplate =
    "\"%s\" is not a PVAL template: its first line must be \"ptf \" and one character, its second "
    "the count, and every further line a name followed by one placeholder.";
inline constexpr std::string_view rsPvalTemplateCount =
    "The PVAL template \"%0:s\" has %1:d parameter lines, but its count line says %2:d.";
inline constexpr std::string_view rsPvalTemplateEmpty = "The PVAL template \"%s\" has no parameter.";
inline constexpr std::string_view rsPvalTemplateDuplicate =
    "The parameter \"%0:s\" stands twice in the PVAL template \"%1:s\".";
// Serves two cases: a file that ends before any count, and a first line that starts with something
// else, such as a name or -1.
inline constexpr std::string_view rsPvalNoCount =
    "The PVAL file \"%s\" has no count line: its first line that is no comment must begin with the "
    "number of parameters.";
inline constexpr std::string_view rsPvalNotParameterLine =
    "Line %0:d of the PVAL file \"%1:s\" is not a parameter line (a name and a number): \"%2:s\".";
inline constexpr std::string_view rsPvalDuplicate =
    "The parameter \"%0:s\" on line %1:d of the PVAL file \"%2:s\" is defined on an earlier line too.";
// The number found comes before the number stated, as in rsPvalTemplateCount.
inline constexpr std::string_view rsPvalCount =
    "The PVAL file \"%0:s\" has %1:d parameter lines, but its count line says %2:d.";
inline constexpr std::string_view rsNoValueInPval =
    "The parameter \"%0:s\" of the PVAL template \"%1:s\" has no value in the PVAL file \"%2:s\".";
inline constexpr std::string_view rsEstimatorNeedsObservations =
    "%s writes an instruction file; --estimator-file needs a control file that writes an "
    "observations file (OBSERVATIONS_FILE), beside which it writes the instruction file.";
// The reason is set between the colon and the closing full stop, so it should be a phrase without
// its own full stop.
inline constexpr std::string_view rsEstimatorNameUnreadable =
    "The observation name \"%0:s\" cannot be read by the parameter-estimation program through an "
    "instruction file: %1:s.";
inline constexpr std::string_view rsInstructionNameWithoutRow =
    "The observation \"%0:s\" of the instruction file \"%1:s\" has no row in the observation data.";
// The mirror of rsInstructionNameWithoutRow; both take the observation first and the instruction
// file second.
inline constexpr std::string_view rsRowNameNotInInstructions =
    "The observation \"%0:s\" of the observation data is not read by the instruction file \"%1:s\".";
inline constexpr std::string_view rsEstimatorOutputIsInput =
    "The file \"%0:s\" that --estimator-file writes is the same file as \"%1:s\", which it reads "
    "or which the run writes.";
inline constexpr std::string_view rsEstimatorFilesWritten =
    "Wrote the control file \"%0:s\" of the parameter-estimation program and the instruction file \"%1:s\".";

}  // namespace quillet::messages
