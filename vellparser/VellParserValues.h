#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vellparser {

class TExpression;

/// The four data types of the engine's values.
enum TVellDataType : std::uint8_t { vdtDouble = 0, vdtInteger = 1, vdtBoolean = 2, vdtString = 3 };

/// "a Real", "an Integer", "a Boolean" or "a String".
std::string_view DataTypeName(TVellDataType type);

/// Every error the engine reports; what() is the complete text for the user.
class EVellParserError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// An error that says all there is to say about the formula: it is not wrapped in the text
/// that quotes the formula and the engine's message.
class EVellParserFormulaError : public EVellParserError {
 public:
  using EVellParserError::EVellParserError;
};

/// A function given a value outside its domain; the node that called the function names
/// itself and its arguments (EVellParserFormulaError). Alone, it reads as an invalid operation.
class EVellParserDomainError : public EVellParserError {
 public:
  EVellParserDomainError(std::string message, std::string_view domain)
      : EVellParserError(std::move(message)), domain_(domain) {}
  /// The values the function takes: "values greater than 0".
  std::string_view Domain() const { return domain_; }

 private:
  std::string_view domain_;
};

/// One value of one fixed type: a literal, an intermediate result or a formula's result.
class TConstant {
 public:
  /// A value of the type with zeroed storage (0, 0, false, empty text).
  explicit TConstant(TVellDataType type);
  virtual ~TConstant() = default;
  TConstant(const TConstant&) = delete;
  TConstant& operator=(const TConstant&) = delete;

  static std::unique_ptr<TConstant> CreateReal(double value);
  static std::unique_ptr<TConstant> CreateInteger(std::int32_t value);
  static std::unique_ptr<TConstant> CreateBoolean(bool value);
  /// A String value; one pair of enclosing double quotes is removed.
  static std::unique_ptr<TConstant> CreateFromStringLiteral(std::string_view text);

  TVellDataType ResultType() const { return result_type_; }
  /// The node behind the value, or nullptr for a plain value; cheaper than a dynamic_cast in
  /// the evaluation of every argument.
  virtual TExpression* AsExpression() { return nullptr; }
  virtual const TExpression* AsExpression() const { return nullptr; }

  /// The value as a real; an Integer converts exactly, any other type is an error.
  double DoubleResult() const;
  std::int32_t IntegerResult() const;
  bool BooleanResult() const;
  const std::string& StringResult() const;

  void SetReal(double value) { cell_.real = value; }
  void SetInteger(std::int32_t value) { cell_.integer = value; }
  void SetBoolean(bool value) { cell_.boolean = value; }
  void SetString(std::string_view value) { StringValue.assign(value); }
  /// The text storage, for implementations that build a String result in place.
  std::string& StringStorage() { return StringValue; }

  /// Appends a diagnostic line: tabs for the level, then the formula text twice.
  virtual void Diagram(std::vector<std::string>& lines, int level) const;
  /// The canonical text of the value.
  std::string FormulaText() const;
  /// The same text as FormulaText.
  std::string DisplayFormulaText() const { return FormulaText(); }
  /// Appends the canonical text; `top_level` false asks an infix operator for parentheses.
  virtual void AppendFormulaText(std::string& out, bool top_level) const;

 protected:
  std::string StringValue;

 private:
  friend void CopyValue(const TConstant& source, TConstant& target);

  union Cell {
    double real;
    std::int32_t integer;
    bool boolean;
  };
  Cell cell_{};
  TVellDataType result_type_;
};

/// Copies the current value of `source` into `target`, which has the same type.
void CopyValue(const TConstant& source, TConstant& target);

/// Appends the canonical text of a value held by `value` (any type).
void AppendValueText(std::string& out, const TConstant& value);

/// A value with a name; its formula text is its DisplayText.
class TCustomValue : public TConstant {
 public:
  TCustomValue(std::string_view name, TVellDataType type);

  const std::string& Name() const { return name_; }
  const std::string& DisplayText() const { return display_text_; }
  void SetDisplayText(std::string text) { display_text_ = std::move(text); }

  void AppendFormulaText(std::string& out, bool top_level) const override;

 private:
  std::string name_;
  std::string display_text_;
};

/// Whether the token is a string literal (it begins with a double quote).
bool IsStringLiteral(std::string_view text);
/// TRUE or FALSE in any case.
std::optional<bool> TryReadBoolean(std::string_view text);
/// A 32-bit integer literal: first character a sign or a digit, decimal or prefixed digits.
std::optional<std::int32_t> TryReadInteger(std::string_view text);
/// A real literal: first character a sign, "." or a digit; a trailing exponent sign reads as 1.5E- = 1.5.
std::optional<double> TryReadReal(std::string_view text);

/// Integer conversion: leading blanks or tabs, a sign, then decimal digits or digits after
/// one of the prefixes 0x, 0X, $, x, X (hexadecimal), % (binary), & (octal); 32-bit range.
std::optional<std::int32_t> ConvertInteger(std::string_view text);

/// Real conversion of a text that holds nothing but the number.
/// `leading_blanks`: blanks before the number are accepted; `bare_exponent_sign`: a text that
/// ends right after the exponent's sign reads with exponent 0.
std::optional<double> ConvertReal(std::string_view text, bool leading_blanks, bool bare_exponent_sign);

}  // namespace vellparser
