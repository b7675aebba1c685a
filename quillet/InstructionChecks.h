#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/CheckFailure.h"
#include "quillet/QuilletErrors.h"
#include "quillet/ReadNameFile.h"

namespace quillet {

/// An error of an instruction or observation file whose message is the whole text.
class EInstructionError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// A token as a real number; fails with ""<token>" is an invalid float".
double ToReal(std::string_view token);
/// A token as an integer; fails with ""<token>" is an invalid integer".
int ToInteger(std::string_view token);
/// Whether the token is PRINT or NO_PRINT (any case), and which.
bool IsPrintWord(std::string_view token, bool& print);

/// A kind of line of an instruction-file block: its keyword, how many tokens it has and how
/// it is written, for the messages that say what was expected.
struct TLineForm {
  std::string_view keyword;
  std::size_t fewest_tokens;
  std::size_t most_tokens;  ///< 0 for no limit
  std::string_view line;    ///< "an OBSERVATION line"
  std::string_view counts;  ///< "6 or 7"
  std::string_view form;

  /// Whether a line of this kind may hold `count` tokens.
  bool Takes(std::size_t count) const {
    return count >= fewest_tokens && (most_tokens == 0 || count <= most_tokens);
  }
};

/// The line of an instruction file a failure was met on.
struct TLinePlace {
  std::int32_t line;
  std::string_view file;
};

/// Whether an upper-cased, trimmed line of an instruction file starts with BEGIN.
inline bool IsBeginLine(std::string_view upper_line) { return upper_line.starts_with("BEGIN"); }
/// The block that an upper-cased, trimmed BEGIN line begins, its words after BEGIN trimmed
/// ("OBSERVATIONS"); "" when nothing follows.
std::string_view BegunBlock(std::string_view upper_line);

/// The form of the line of an OBSERVATIONS block that starts with `keyword` (any case), or nullptr.
const TLineForm* FindObservationsLine(std::string_view keyword);
/// The form of the line of a DERIVED_OBSERVATIONS block that starts with `keyword`, or nullptr.
const TLineForm* FindDerivedLine(std::string_view keyword);
/// The form of an OBSERVATION line.
const TLineForm& ObservationLine();

/// Fails for a line whose count of tokens does not fit its form; a token after the first that
/// starts with "#" is taken for the comment that made the count wrong.
[[noreturn]] void FailTokenCount(const TLinePlace& place, const TLineTokens& tokens, const TLineForm& form);
/// Fails for a line of an OBSERVATIONS block whose first token is none of its keywords.
[[noreturn]] void FailNotObservationsLine(const TLinePlace& place, const TLineTokens& tokens);
/// Fails for a line of a DERIVED_OBSERVATIONS block that is none of its lines.
[[noreturn]] void FailNotDerivedLine(const TLinePlace& place, const TLineTokens& tokens);
/// Fails for a last token of `form` that is neither PRINT nor NO_PRINT; `check` is the check
/// of that line's form.
[[noreturn]] void FailPrintWord(const TLinePlace& place, std::string_view token, const TLineForm& form,
                                const TCheck& check);

/// The kind of file of a package, for a message: "a LAK file", "an SFR file".
std::string_view PackageFileText(TInputFileType type);
/// The valid kinds as a message lists them, those of several words in double quotes.
std::string KindListText(const std::vector<std::string>& kinds);

/// Why the parameter-estimation program cannot read `name` through the instruction file
/// quillet writes (`l1 @"name",@ w !name! @,@`), or "" when it can.
std::string UnreadableNameReason(std::string_view name);

}  // namespace quillet
