/*
 * Turns tokens of an instruction file into values and puts into words what is wrong with a line.
 * Two tables describe the lines of the blocks, and both the keyword lookups and the error messages
 * read them, so a changed row changes what is accepted and what is reported. The lookups hand out
 * pointers into these tables, which stay valid for the whole run. The Fail functions build their
 * message from a row or a whole table and end by throwing.
 */
#include "quillet/InstructionChecks.h"

#include <limits>
#include <optional>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "quillet/QuilletChecks.h"
#include "quillet/QuilletMessages.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

// ObservationLine takes row 1 by its index, so the OBSERVATION row must stay second. The counts
// text is written by hand and must agree with the two numbers before it. FailNotObservationsLine
// lists the keywords in this order.
constexpr TLineForm kObservationsLines[] = {
    {"FILENAME", 2, 2, "a FILENAME line", "2", "FILENAME file_name (a name with blanks in double quotes)"},
    {"OBSERVATION", 6, 7, "an OBSERVATION line", "6 or 7",
     "OBSERVATION name kind time observed_value weight [PRINT or NO_PRINT] (a kind of two words in double "
     "quotes)"},
    {"CELL", 5, 5, "a CELL line", "5", "CELL layer row column fraction"},
    {"NUMBER_OF_ZETA_SURFACES", 2, 2, "a NUMBER_OF_ZETA_SURFACES line", "2", "NUMBER_OF_ZETA_SURFACES count"},
    {"TOTAL_NUMBER_OF_OBSERVATIONS", 2, 2, "a TOTAL_NUMBER_OF_OBSERVATIONS line", "2",
     "TOTAL_NUMBER_OF_OBSERVATIONS count"},
    {"SWI_OBS_FORMAT", 2, 3, "an SWI_OBS_FORMAT line", "2 or 3",
     "SWI_OBS_FORMAT ASCII, SWI_OBS_FORMAT BINARY SINGLE or SWI_OBS_FORMAT BINARY DOUBLE"},
    {"ZETA_SURFACE_NUMBER", 2, 2, "a ZETA_SURFACE_NUMBER line", "2", "ZETA_SURFACE_NUMBER number"},
    {"SWI_OBSERVATION", 4, 4, "an SWI_OBSERVATION line", "4", "SWI_OBSERVATION point_number fraction point_name"},
    {"END", 2, 2, "an END line", "2", "END OBSERVATIONS"},
};

// FailNotDerivedLine quotes rows 0 and 1 by index, so DIFFERENCE and SUM must stay first. The 0 in
// the SUM row lifts the upper limit; its least of 6 is the keyword, a name, two operands, a value
// and a weight.
constexpr TLineForm kDerivedLines[] = {
    {"DIFFERENCE", 6, 7, "a DIFFERENCE line", "6 or 7",
     "DIFFERENCE name first second observed_value weight [PRINT or NO_PRINT]"},
    {"SUM", 6, 0, "a SUM line", "6 or more", "SUM name operand ... observed_value weight [PRINT or NO_PRINT]"},
    {"END", 2, 2, "an END line", "2", "END DERIVED_OBSERVATIONS"},
};

template <std::size_t N>
const TLineForm* FindForm(const TLineForm (&forms)[N], std::string_view keyword) {
  for (const TLineForm& form : forms) {
    if (common::SameText(form.keyword, keyword)) return &form;
  }
  return nullptr;
}

std::string TokenCountText(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " token" : " tokens");
}

// Fails for a token after the first that starts a comment, when there is one.
void CheckNoCommentAfterValues(const TLinePlace& place, const TLineTokens& tokens) {
  for (std::size_t i = 1; i < tokens.Count(); ++i) {
    QUILLET_CHECK(!tokens[i].starts_with('#'), checks::kCommentAfterValues,
                  Format(rsCommentAfterValues, place.line, place.file, tokens[i]));
  }
}

}  // namespace

double ToReal(std::string_view token) {
  std::optional<double> value = common::ParseReal(token);
  if (!value) throw EInstructionError(Format(rsInvalidFloat, token));
  return *value;
}

int ToInteger(std::string_view token) {
  std::optional<std::int64_t> value = common::ParseInteger(token);
  // The parsed value has 64 bits, so the range is tested before the cast: 2147483648 parses, yet
  // fails here with the same message as a word would.
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    throw EInstructionError(Format(rsInvalidInteger, token));
  }
  return static_cast<int>(*value);
}

// `print` is set only when the result is true; for another token it keeps the caller's value.
bool IsPrintWord(std::string_view token, bool& print) {
  if (common::SameText(token, "PRINT")) {
    print = true;
    return true;
  }
  if (common::SameText(token, "NO_PRINT")) {
    print = false;
    return true;
  }
  return false;
}

std::string_view BegunBlock(std::string_view upper_line) {
  // BEGIN and one separator take 6 characters, so "BEGIN OBSERVATIONS" gives "OBSERVATIONS". The
  // size test also keeps substr from throwing on a bare "BEGIN". The result is a view into the
  // caller's line and must not outlive it.
  return upper_line.size() > 6 ? common::Trim(upper_line.substr(6)) : std::string_view();
}

const TLineForm* FindObservationsLine(std::string_view keyword) { return FindForm(kObservationsLines, keyword); }

const TLineForm* FindDerivedLine(std::string_view keyword) { return FindForm(kDerivedLines, keyword); }

const TLineForm& ObservationLine() { return kObservationsLines[1]; }

void FailTokenCount(const TLinePlace& place, const TLineTokens& tokens, const TLineForm& form) {
  CheckNoCommentAfterValues(place, tokens);
  ThrowCheckFailure(
      Format(rsTokenCount, place.line, place.file, TokenCountText(tokens.Count()), form.line, form.counts, form.form),
      checks::kTokenCount);
}

void FailNotObservationsLine(const TLinePlace& place, const TLineTokens& tokens) {
  // Runs first because it throws on a comment token, which then is reported instead of the unknown
  // keyword.
  CheckNoCommentAfterValues(place, tokens);
  std::string keywords;
  for (std::size_t i = 0; i < std::size(kObservationsLines); ++i) {
    // With nine keywords, the second to the eighth follow a comma and the ninth follows " and ".
    if (i > 0) keywords += i + 1 == std::size(kObservationsLines) ? " and " : ", ";
    keywords += kObservationsLines[i].keyword;
  }
  ThrowCheckFailure(Format(rsNotABlockLine, place.line, place.file, tokens[0], keywords), checks::kNotABlockLine);
}

void FailNotDerivedLine(const TLinePlace& place, const TLineTokens& tokens) {
  CheckNoCommentAfterValues(place, tokens);
  ThrowCheckFailure(Format(rsNotADerivedLine, place.line, place.file, kDerivedLines[0].form, kDerivedLines[1].form),
                    checks::kNotADerivedLine);
}

void FailPrintWord(const TLinePlace& place, std::string_view token, const TLineForm& form, const TCheck& check) {
  // A comment in the last place is reported under its own check, not under the `check` passed in.
  QUILLET_CHECK(!token.starts_with('#'), checks::kCommentAfterValues,
                Format(rsCommentAfterValues, place.line, place.file, token));
  ThrowCheckFailure(Format(rsPrintWord, place.line, place.file, token, form.line), check);
}

std::string_view PackageFileText(TInputFileType type) {
  switch (type) {
    case iftMNW2: return "an MNW2 file";
    case iftLAK: return "a LAK file";
    case iftSFR: return "an SFR file";
    case iftSUB: return "a SUB file";
    case iftSWT: return "an SWT file";
    case iftSWI: return "an SWI file";
    default: return "this file";
  }
}

std::string KindListText(const std::vector<std::string>& kinds) {
  std::string text;
  for (const std::string& kind : kinds) {
    if (!text.empty()) text += ", ";
    // A kind "A" and a kind "B C" give: A, "B C".
    const bool quoted = kind.find(' ') != std::string::npos;
    if (quoted) text += '"';
    text += kind;
    if (quoted) text += '"';
  }
  return text;
}

std::string UnreadableNameReason(std::string_view name) {
  // The name is marked by @"name",@ and read by !name!, and the program reads names of up to
  // 200 characters.
  constexpr std::size_t kLongestName = 200;
  // A name of exactly 200 bytes passes. After the length, the first unfit character from the left
  // decides the reason.
  if (name.size() > kLongestName) return Format(rsNameTooLong, name.size());
  for (const char c : name) {
    // Control characters and tabs count as blanks too. Without the cast, bytes from 128 up would
    // be negative where char is signed, and accented letters would be refused as blanks.
    if (static_cast<unsigned char>(c) <= ' ') return std::string(rsNameHoldsBlank);
    if (c == '"') return std::string(rsNameHoldsQuote);
    if (c == '!') return std::string(rsNameHoldsBang);
    if (c == '@') return std::string(rsNameHoldsMarker);
  }
  return {};
}

}  // namespace quillet
