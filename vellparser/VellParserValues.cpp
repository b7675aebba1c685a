/*
 * Holds typed values and turns them into text and back. A value gets its type at construction; the
 * setters then fill its storage without checking the type, while the typed getters throw when
 * asked for a type the value cannot give. The TryRead functions look at how a token begins and
 * hand numbers on to ConvertInteger or ConvertReal, which must consume the whole text or return
 * nullopt. Failed parsing is therefore an empty optional, while misuse of a value is an exception.
 */
#include "vellparser/VellParserValues.h"

#include <charconv>
#include <limits>

#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "vellparser/VellParserMessages.h"

namespace vellparser {

std::string_view DataTypeName(TVellDataType type) {
  switch (type) {
    case vdtDouble:
      return "a Real";
    case vdtInteger:
      return "an Integer";
    case vdtBoolean:
      return "a Boolean";
    case vdtString:
      return "a String";
  }
  // Reached only for a number outside the four enumerators, since each case above returns.
  throw EVellParserError(common::Format(messages::kInternalError, "unknown data type"));
}

TConstant::TConstant(TVellDataType type) : result_type_(type) {
  // Refusing other numbers here lets the later switches on the type go without a default branch.
  if (type > vdtString) {
    throw EVellParserError(common::Format(messages::kInternalError, "unknown data type"));
  }
}

std::unique_ptr<TConstant> TConstant::CreateReal(double value) {
  auto result = std::make_unique<TConstant>(vdtDouble);
  result->SetReal(value);
  return result;
}

std::unique_ptr<TConstant> TConstant::CreateInteger(std::int32_t value) {
  auto result = std::make_unique<TConstant>(vdtInteger);
  result->SetInteger(value);
  return result;
}

std::unique_ptr<TConstant> TConstant::CreateBoolean(bool value) {
  auto result = std::make_unique<TConstant>(vdtBoolean);
  result->SetBoolean(value);
  return result;
}

std::unique_ptr<TConstant> TConstant::CreateFromStringLiteral(std::string_view text) {
  auto result = std::make_unique<TConstant>(vdtString);
  // The size test keeps a lone quote from counting as both its own opening and closing quote.
  // Quotes further inside stay in the value, and so does an opening quote with no partner.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
    text = text.substr(1, text.size() - 2);
  }
  result->SetString(text);
  return result;
}

double TConstant::DoubleResult() const {
  if (result_type_ == vdtDouble) return cell_.real;
  if (result_type_ == vdtInteger) return static_cast<double>(cell_.integer);
  throw EVellParserError(common::Format(messages::kReadAsReal, DataTypeName(result_type_)));
}

std::int32_t TConstant::IntegerResult() const {
  // There is no conversion from a Real, not even a whole one: a value made by CreateReal(2.0)
  // throws here.
  if (result_type_ != vdtInteger) {
    throw EVellParserError(common::Format(messages::kReadAsInteger, DataTypeName(result_type_)));
  }
  return cell_.integer;
}

bool TConstant::BooleanResult() const {
  if (result_type_ != vdtBoolean) {
    throw EVellParserError(common::Format(messages::kReadAsBoolean, DataTypeName(result_type_)));
  }
  return cell_.boolean;
}

// The reference points into this value's own storage, so it sees later changes and must not
// outlive the value.
const std::string& TConstant::StringResult() const {
  if (result_type_ != vdtString) {
    throw EVellParserError(common::Format(messages::kReadAsString, DataTypeName(result_type_)));
  }
  return StringValue;
}

void TConstant::Diagram(std::vector<std::string>& lines, int level) const {
  std::string line(static_cast<std::size_t>(level > 0 ? level : 0), '\t');
  // Goes through the virtual AppendFormulaText, so a derived class shows its own text here without
  // overriding Diagram.
  const std::string text = FormulaText();
  line += text;
  line += '\t';
  line += text;
  lines.push_back(std::move(line));
}

std::string TConstant::FormulaText() const {
  std::string out;
  AppendFormulaText(out, true);
  return out;
}

void TConstant::AppendFormulaText(std::string& out, bool /*top_level*/) const { AppendValueText(out, *this); }

void AppendValueText(std::string& out, const TConstant& value) {
  switch (value.ResultType()) {
    case vdtDouble: {
      // The caller's string may already hold text. Searching from here keeps a point in an earlier
      // part, as in "1.5+", from hiding that the new number has none.
      const std::size_t start = out.size();
      common::AppendGeneral(out, value.DoubleResult(), 15);
      // A whole real keeps a point so that its text reads back as a real.
      if (out.find_first_of(".eE", start) == std::string::npos) out += '.';
      return;
    }
    case vdtInteger: {
      // The longest result, -2147483648, takes 11 characters, so to_chars cannot run out of room.
      // It writes no terminator, hence the append up to the returned end.
      char buffer[16];
      const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.IntegerResult()).ptr;
      out.append(buffer, end);
      return;
    }
    case vdtBoolean:
      out += value.BooleanResult() ? "True" : "False";
      return;
    case vdtString:
      out += '"';
      out += value.StringResult();
      out += '"';
      return;
  }
}

void CopyValue(const TConstant& source, TConstant& target) {
  switch (source.result_type_) {
    case vdtDouble:
    case vdtInteger:
    case vdtBoolean:
      // Copies the whole union, whichever member is in use. Only the source's type is looked at,
      // so the caller must pass a target of the same type.
      target.cell_ = source.cell_;
      return;
    case vdtString:
      target.StringValue = source.StringValue;
      return;
  }
}

// The display text starts as a copy of the trimmed name, which relies on name_ being declared
// before display_text_.
TCustomValue::TCustomValue(std::string_view name, TVellDataType type)
    : TConstant(type), name_(common::Trim(name)), display_text_(name_) {}

void TCustomValue::AppendFormulaText(std::string& out, bool /*top_level*/) const { out += display_text_; }

bool IsStringLiteral(std::string_view text) { return !text.empty() && text.front() == '"'; }

std::optional<bool> TryReadBoolean(std::string_view text) {
  if (common::SameText(text, "TRUE")) return true;
  if (common::SameText(text, "FALSE")) return false;
  return std::nullopt;
}

std::optional<std::int32_t> TryReadInteger(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  // Narrower than ConvertInteger, which would also take leading blanks and a bare prefix: "$1F" is
  // refused here, but "+$1F" passes and gives 31.
  if (first != '+' && first != '-' && (first < '0' || first > '9')) return std::nullopt;
  return ConvertInteger(text);
}

std::optional<double> TryReadReal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char first = text.front();
  if (first != '+' && first != '-' && first != '.' && (first < '0' || first > '9')) return std::nullopt;
  return ConvertReal(text, false, true);
}

namespace {

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Larger than any base in use, so the caller's single digit >= base test also rejects characters
  // that are no digits.
  return 99;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int32_t> ConvertInteger(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  int base = 10;
  // Tested before the one-character prefixes because it starts with an ordinary digit. A leading
  // zero alone changes nothing: "010" is ten.
  if (pos + 1 < text.size() && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
    base = 16;
    pos += 2;
  } else if (pos < text.size()) {
    switch (text[pos]) {
      case '$':
      case 'x':
      case 'X':
        base = 16;
        ++pos;
        break;
      case '%':
        base = 2;
        ++pos;
        break;
      case '&':
        base = 8;
        ++pos;
        break;
      default:
        break;
    }
  }
  // Catches empty text as well as a sign or prefix with no digits after it, such as "-" or "0x".
  if (pos >= text.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = DigitValue(text[pos]);
    if (digit >= base) return std::nullopt;
    magnitude = magnitude * base + digit;
    // Checking after every digit keeps the next multiplication well inside 64 bits. The limit
    // itself, 2147483648, must pass because it is valid with a minus sign; without one, the range
    // check below refuses it.
    if (magnitude > std::int64_t{1} << 31) return std::nullopt;
  }
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

std::optional<double> ConvertReal(std::string_view text, bool leading_blanks, bool bare_exponent_sign) {
  std::size_t pos = 0;
  // Blanks only: a tab before the number makes the text no number, as any other character.
  if (leading_blanks) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  const std::size_t number_start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  // Counts digits on both sides of the point, so "5." and ".5" are numbers but "." is not.
  std::size_t digits = 0;
  while (pos < text.size() && IsDecimalDigit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDecimalDigit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) return std::nullopt;
  // Kept apart from pos, which moves on through the exponent. For "1.5E-" pos reaches 5 while this
  // stays at 3, so only "1.5" is parsed.
  std::size_t number_end = pos;
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    ++pos;
    bool signed_exponent = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
      ++pos;
      signed_exponent = true;
    }
    std::size_t exponent_digits = 0;
    while (pos < text.size() && IsDecimalDigit(text[pos])) ++pos, ++exponent_digits;
    if (exponent_digits == 0 && !(signed_exponent && bare_exponent_sign)) return std::nullopt;
    // A bare exponent sign means exponent 0: the number is what comes before the letter.
    if (exponent_digits > 0) number_end = pos;
  }
  // Anything left over, even a trailing blank, makes the text no number.
  if (pos != text.size()) return std::nullopt;
  return common::ParseReal(text.substr(number_start, number_end - number_start));
}

}  // namespace vellparser
