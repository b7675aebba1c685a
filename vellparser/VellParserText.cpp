/*
 * Implements the text functions of the formula language, plus the plain-call forms of Case and If.
 * Each function reads its arguments through typed result accessors and either returns a number or
 * Boolean or fills a string supplied by the caller. Positions in a text count chars from 1, so 0
 * is free to mean not found. Numbers that cannot be read from a text raise a parser error, or give
 * the default in the Def variants.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Text.h"
#include "vellparser/VellParserArithmetic.h"
#include "vellparser/VellParserLibrary.h"
#include "vellparser/VellParserMessages.h"

namespace vellparser::library {
namespace {

const std::string& Text(TArguments args, std::size_t index) { return args[index]->StringResult(); }
std::int32_t Integer(TArguments args, std::size_t index) { return args[index]->IntegerResult(); }

std::int32_t Position(std::string::size_type found) {
  if (found == std::string::npos) return 0;
  return arithmetic::CheckedInteger(static_cast<std::int64_t>(found) + 1);
}

// The selector of the Case family picks the Index-th result; 0 and indexes past the last result
// are out of range. The nodes evaluate these functions themselves; this is the plain call.
std::size_t CaseIndex(TArguments args) {
  const std::int32_t index = Integer(args, 0);
  // The size includes the selector itself: with three results it is 4, so 1 to 3 pass. Testing for
  // less than 1 first keeps a negative index away from the unsigned cast.
  if (index < 1 || static_cast<std::size_t>(index) >= args.size()) arithmetic::RaiseRangeCheck();
  return static_cast<std::size_t>(index);
}

std::size_t IfIndex(TArguments args) { return args[0]->BooleanResult() ? 1 : 2; }

}  // namespace

// A start below 1 is raised to 1 without shortening the count, so start -2 and count 3 on "abcdef"
// give "abc". A count past the end is cut by assign: start 5 and count 10 give "ef".
void Copy(TArguments args, std::string& result) {
  const std::string& text = Text(args, 0);
  const std::int64_t start = std::max<std::int64_t>(Integer(args, 1), 1);
  const std::int64_t count = Integer(args, 2);
  result.clear();
  // A start beyond the text must leave here, since assign throws when its offset exceeds the size.
  if (count <= 0 || start > static_cast<std::int64_t>(text.size())) return;
  result.assign(text, static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
}

void FloatToText(TArguments args, std::string& result) {
  result.clear();
  common::AppendGeneral(result, args[0]->DoubleResult(), 15);
}

void IntToText(TArguments args, std::string& result) {
  // The longest value, -2147483648, takes 11 characters, so to_chars cannot run out of room and
  // its error code is not read.
  char buffer[16];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, Integer(args, 0)).ptr;
  result.assign(buffer, end);
}

std::int32_t Length(TArguments args) {
  return arithmetic::CheckedInteger(static_cast<std::int64_t>(Text(args, 0).size()));
}

void LowerCase(TArguments args, std::string& result) {
  result = Text(args, 0);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

std::int32_t Pos(TArguments args) {
  const std::string& sub_text = Text(args, 0);
  // find would report an empty text at offset 0, giving 1.
  if (sub_text.empty()) return 0;
  return Position(Text(args, 1).find(sub_text));
}

// The result counts from the start of the text, not from the offset: "a" in "banana" from 3 gives
// 4.
std::int32_t PosEx(TArguments args) {
  const std::string& sub_text = Text(args, 0);
  const std::string& text = Text(args, 1);
  const std::int32_t offset = Integer(args, 2);
  if (sub_text.empty() || offset < 1 || static_cast<std::size_t>(offset) > text.size()) return 0;
  return Position(text.find(sub_text, static_cast<std::size_t>(offset) - 1));
}

std::int32_t PositionInList(TArguments args) {
  const std::string& test = Text(args, 0);
  for (std::size_t i = 1; i < args.size(); ++i) {
    // The first of several equal entries wins.
    if (Text(args, i) == test) return arithmetic::CheckedInteger(static_cast<std::int64_t>(i));
  }
  return 0;
}

std::int32_t TextToInt(TArguments args) {
  const std::string& text = Text(args, 0);
  const auto value = ConvertInteger(text);
  if (!value) throw EVellParserError(common::Format(messages::kInvalidInteger, text));
  return *value;
}

std::int32_t TextToIntDef(TArguments args) {
  // value_or evaluates its argument first, so the default is read even when the text converts.
  return ConvertInteger(Text(args, 0)).value_or(Integer(args, 1));
}

double TextToFloat(TArguments args) {
  const std::string& text = Text(args, 0);
  const auto value = ConvertReal(text, true, false);
  if (!value) throw EVellParserError(common::Format(messages::kInvalidReal, text));
  return *value;
}

double TextToFloatDef(TArguments args) {
  return ConvertReal(Text(args, 0), true, false).value_or(args[1]->DoubleResult());
}

void Trim(TArguments args, std::string& result) { result = common::Trim(Text(args, 0)); }

void UpperCase(TArguments args, std::string& result) { common::UpperCaseInto(Text(args, 0), result); }

bool CaseB(TArguments args) { return args[CaseIndex(args)]->BooleanResult(); }
std::int32_t CaseI(TArguments args) { return args[CaseIndex(args)]->IntegerResult(); }
double CaseR(TArguments args) { return args[CaseIndex(args)]->DoubleResult(); }
void CaseT(TArguments args, std::string& result) { result = args[CaseIndex(args)]->StringResult(); }
bool IfB(TArguments args) { return args[IfIndex(args)]->BooleanResult(); }
std::int32_t IfI(TArguments args) { return args[IfIndex(args)]->IntegerResult(); }
double IfR(TArguments args) { return args[IfIndex(args)]->DoubleResult(); }
void IfT(TArguments args, std::string& result) { result = args[IfIndex(args)]->StringResult(); }

}  // namespace vellparser::library
