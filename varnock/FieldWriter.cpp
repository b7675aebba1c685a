#include "varnock/FieldWriter.h"

#include <cmath>
#include <cstring>

#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

constexpr std::size_t kShortText = 32;
constexpr char kBlanks[kShortText + 1] = "                                ";

}  // namespace

void CheckReadsBack(double value, std::string_view text, std::string_view line) {
  if (!std::isfinite(value) && !common::IsNumberText(common::Trim(text))) {
    throw EConvertError(Format(msg::strconversionproblem, text, line));
  }
}

void TFieldWriter::ThrowUnknown(std::string_view name) const {
  throw EBadParamName(common::FormatEither(pval_.IsOpen(), msg::strnoparameternamed, msg::strnoparameternopval, name));
}

common::TFittedNumber TFieldWriter::Fit(double value, std::string_view name, std::string_view line,
                                        std::string_view raw, std::size_t at_s, std::size_t at_e) {
  const std::size_t width = at_e - at_s + 1;
  common::TFittedNumber fitted = common::FitNumberWithPrecision(value, static_cast<int>(width));
  if (fitted.text.size() > width)
    throw ENotEnoughPrecision(Format(msg::strnotenoughspace, raw, line, at_s + 1, at_e + 1));
  CheckReadsBack(value, fitted.text, line);
  if (fitted.lost_precision) precision_.Note(msg::strfewerdigitsparameter, name, place_, value, fitted.text);
  return fitted;
}

void TFieldWriter::WriteText(std::size_t parameter, std::string_view name, std::string_view line, char* working,
                             std::size_t s, std::size_t e, bool left, std::size_t shift, bool keep) {
  const std::size_t width = e - s + 1;
  const double value = index_.Value(parameter);
  // Most values fit at full precision, which needs neither a check of the room nor of the
  // precision.
  char full[common::kGeneralTextSize];
  const char* full_end = common::FitAtFullPrecision(full, value, static_cast<int>(width));
  common::TFittedNumber fitted;
  if (full_end == nullptr) {
    fitted = Fit(value, name, line, std::string_view(working + s + 1, e - s - 1), s - shift, e - shift);
  } else {
    CheckReadsBack(value, std::string_view(full, static_cast<std::size_t>(full_end - full)), line);
  }
  const std::string_view text = full_end != nullptr ? std::string_view(full, static_cast<std::size_t>(full_end - full))
                                                    : std::string_view(fitted.text);
  // The text padded with blanks to the width of the field, on the right inside a formula.
  char* field = working + s;
  const std::size_t blanks = width - text.size();
  char* const blanks_at = left ? field + text.size() : field;
  char* const text_at = left ? field : field + blanks;
  if (width <= kShortText) {
    CopyShortText(blanks_at, kBlanks, blanks);
    CopyShortText(text_at, text.data(), text.size());
  } else {
    std::memset(blanks_at, ' ', blanks);
    std::memcpy(text_at, text.data(), text.size());
  }
  // A text that lost precision is not kept, so that every field it is written into counts.
  if (keep && width <= TKeptText::kSize && !fitted.lost_precision) {
    TKeptText& kept = index_.KeptText(parameter);
    CopyShortText(kept.text, field, width);
    kept.owner = static_cast<std::uint32_t>(parameter + 1);
    kept.width = static_cast<std::uint8_t>(width);
    kept.left = left;
  }
}

// Inside a formula a negative value is one operand only in parentheses: "(-3)^2" is 9 where
// "-3^2" is -9, and "10^-0.5" does not compile. The parentheses take no digits from the field;
// where its blanks leave no room for them the line grows, which the formula's own field takes
// back when it shrinks to its width, so no column of the output moves.
std::size_t TFieldWriter::WriteEnclosed(std::size_t parameter, std::string_view name, std::string_view line,
                                        std::string& working, std::size_t s, std::size_t e, std::size_t shift) {
  const std::size_t width = e - s + 1;
  const common::TFittedNumber fitted = Fit(index_.Value(parameter), name, line,
                                           std::string_view(working).substr(s + 1, e - s - 1), s - shift, e - shift);
  const std::string field = common::PadRight("(" + fitted.text + ")", width);
  working.replace(s, width, field);
  return field.size();
}

}  // namespace varnock
