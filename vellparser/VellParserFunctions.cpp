/*
 * Turns a fixed table of function descriptions into records, and keeps functions in a list
 * searched by name without regard to case. The table rows become records once, on first use, and
 * are then added to a list one by one. The list holds two linked parts: sorted name entries that
 * point at function objects, and the owning pointers that keep those objects alive. Lookup and
 * insertion share one binary search, so the entries must stay in CompareText order. A function's
 * result type is taken from the kind of its implementation pointer, which ties the order of the
 * variant's alternatives to the values of TVellDataType.
 */
#include "vellparser/VellParserFunctions.h"

#include <algorithm>

#include "common/Format.h"
#include "common/Text.h"
#include "vellparser/VellParserLibrary.h"
#include "vellparser/VellParserMessages.h"

namespace vellparser {
namespace {

// Case-insensitive ordering of ASCII names.
int CompareText(std::string_view a, std::string_view b) {
  const std::size_t count = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < count; ++i) {
    const char x = common::UpCase(a[i]);
    const char y = common::UpCase(b[i]);
    // Compared as unsigned char, so that bytes above 127 sort after ASCII whether or not plain
    // char is signed on the platform.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // When one name is a prefix of the other the shorter sorts first: "Cos" comes before "Cosh".
  return a.size() < b.size() ? -1 : 1;
}

[[noreturn]] void RaiseOutOfRange(std::int32_t index) {
  throw EVellParserError(common::Format(messages::kOutOfRange, index));
}

// One row of the built-in table. Types are written as letters: R Real, I Integer, B Boolean,
// T text; `variable` marks a function whose last argument type repeats.
struct TFunctionRow {
  std::string_view name;
  std::string_view prototype;
  // One letter per declared argument, in slot order; empty for a function without arguments, such
  // as Pi.
  std::string_view types;
  bool variable;
  // A second name for the same function, or empty when there is none.
  std::string_view synonym;
  // The pointer's own type selects the variant alternative, and with it the result type, so a row
  // needs no result letter.
  TImplementation implementation;
};

using namespace library;

// The letters describe arguments, not results: FactorialR takes "I" but its implementation returns
// double, so its result type becomes vdtDouble. Row order does not affect lookup, since the list
// sorts names itself, but BuiltInFunctionRecords keeps it. A name or synonym must not match
// another one here even in different case, or Add throws while filling the list.
const TFunctionRow kFunctionRows[] = {
    {"AbsI", "Math|AbsI(Value)", "I", false, "", AbsI},
    {"AbsR", "Math|AbsR(Value)", "R", false, "", AbsR},
    {"Closest", "Math|Closest(TestValue, Value1, Value2, ...)", "RR", true, "", Closest},
    {"Exp", "Math|Exp(Value)", "R", false, "", library::Exp},
    {"FactorialI", "Math|FactorialI(Value_Less_Than_13)", "I", false, "", FactorialI},
    {"FactorialR", "Math|FactorialR(Value_Less_Than_171)", "I", false, "", FactorialR},
    {"Frac", "Math|Frac(Value)", "R", false, "", Frac},
    {"IntPower", "Math|IntPower(Base, Exponent)", "RI", false, "", library::IntPower},
    {"ln", "Math|ln(Value)", "R", false, "", library::Ln},
    {"log10", "Math|log10(Value)", "R", false, "", Log10},
    {"logN", "Math|logN(Base, Value)", "RR", false, "", LogN},
    {"MaxI", "Math|MaxI(Integer_Value1, Integer_Value2, ...)", "III", true, "", MaxI},
    {"MaxR", "Math|MaxR(Real_Value1, Real_Value2, ...)", "RRR", true, "", MaxR},
    {"MinI", "Math|MinI(Integer_Value1, Integer_Value2, ...)", "III", true, "", MinI},
    {"MinR", "Math|MinR(Real_Value1, Real_Value2, ...)", "RRR", true, "", MinR},
    {"Odd", "Math|Odd(Value)", "I", false, "", Odd},
    {"Pi", "Math|Pi", "", false, "", Pi},
    {"Power", "Math|Power(Base, Exponent)", "RR", false, "", library::Power},
    {"Round", "Math|Round(Value)", "R", false, "", Round},
    {"SqrI", "Math|SqrI(Integer_Value)", "I", false, "", SqrI},
    {"SqrR", "Math|SqrR(Real_Value)", "R", false, "", SqrR},
    {"Sqrt", "Math|Sqrt(Value)", "R", false, "", library::Sqrt},
    {"Trunc", "Math|Trunc(Value)", "R", false, "", Trunc},
    {"Interpolate", "Math|Interpolate(Position, Value1, Distance1, Value2, Distance2)", "RRRRR", false, "",
     Interpolate},
    {"Distance", "Math|Distance(X1, Y1, X2, Y2)", "RRRR", false, "", Distance},
    {"ArcCos", "Trig|ArcCos(Value)", "R", false, "", ArcCos},
    {"ArcCosh", "Trig|ArcCosh(Value)", "R", false, "", ArcCosh},
    {"ArcSin", "Trig|ArcSin(Value)", "R", false, "", ArcSin},
    {"ArcSinh", "Trig|ArcSinh(Value)", "R", false, "", ArcSinh},
    {"ArcTan", "Trig|ArcTan(Value)", "R", false, "", ArcTan},
    {"ArcTan2", "Trig|ArcTan2(Y, X)", "RR", false, "", ArcTan2},
    {"ArcTanh", "Trig|ArcTanh(Value)", "R", false, "", ArcTanh},
    {"Cos", "Trig|Cos(Value)", "R", false, "", Cos},
    {"Cosh", "Trig|Cosh(Value)", "R", false, "", Cosh},
    {"DegToRad", "Trig|DegToRad(Value)", "R", false, "", DegToRad},
    {"RadToDeg", "Trig|RadToDeg(Value)", "R", false, "", RadToDeg},
    {"Sin", "Trig|Sin(Value)", "R", false, "", Sin},
    {"Sinh", "Trig|Sinh(Value)", "R", false, "", Sinh},
    {"Tan", "Trig|Tan(Value)", "R", false, "", Tan},
    {"Tanh", "Trig|Tanh(Value)", "R", false, "", Tanh},
    {"Copy", "Text|Copy(Text_Value, StartIndex, Count)", "TII", false, "", Copy},
    {"FloatToText", "Text|FloatToText(Value)", "R", false, "FloatToStr", FloatToText},
    {"IntToText", "Text|IntToText(Value)", "I", false, "IntToStr", IntToText},
    {"Length", "Text|Length(Text_Value)", "T", false, "", Length},
    {"LowerCase", "Text|LowerCase(Text_Value)", "T", false, "", LowerCase},
    {"Pos", "Text|Pos(SubText, Text_Value)", "TT", false, "", Pos},
    {"PosEx", "Text|PosEx(SubText, Text_Value, Offset)", "TTI", false, "", PosEx},
    {"PositionInList", "Text|PositionInList(TestTextItem, FirstTextItem, SecondTextItem, ...)", "TT", true, "",
     PositionInList},
    {"TextToInt", "Text|TextToInt(Value)", "T", false, "StrToInt", TextToInt},
    {"TextToIntDef", "Text|TextToIntDef(Value, DefaultResult)", "TI", false, "StrToIntDef", TextToIntDef},
    {"TextToFloat", "Text|TextToFloat(Text_Value)", "T", false, "StrToFloat", TextToFloat},
    {"TextToFloatDef", "Text|TextToFloatDef(Text_Value, DefaultResult)", "TR", false, "StrToFloatDef",
     TextToFloatDef},
    {"Trim", "Text|Trim(Text_Value)", "T", false, "", library::Trim},
    {"UpperCase", "Text|UpperCase(Text_Value)", "T", false, "", library::UpperCase},
    {"CaseB", "Logical|CaseB(Index, Boolean_Result1, Boolean_Result2, ...)", "IBBB", true, "", CaseB},
    {"CaseI", "Logical|CaseI(Index, Integer_Result1, Integer_Result2, ...)", "IIII", true, "", CaseI},
    {"CaseR", "Logical|CaseR(Index, Real_Result1, Real_Result2, ...)", "IRRR", true, "", CaseR},
    {"CaseT", "Logical|CaseT(Index, Text_Result1, Text_Result2, ...)", "ITTT", true, "CaseS", CaseT},
    {"IfB", "Logical|IfB(Boolean_Value, If_True_Boolean_Result, If_False_Boolean_Result)", "BBB", false, "", IfB},
    {"IfI", "Logical|IfI(Boolean_Value, If_True_Integer_Result, If_False_Integer_Result)", "BII", false, "", IfI},
    {"IfR", "Logical|IfR(Boolean_Value, If_True_Real_Result, If_False_Real_Result)", "BRR", false, "", IfR},
    {"IfT", "Logical|IfT(Boolean_Value, If_True_Text_Result, If_False_Text_Result)", "BTT", false, "IfS", IfT},
};

TVellDataType TypeOfLetter(char letter) {
  switch (letter) {
    case 'R':
      return vdtDouble;
    case 'I':
      return vdtInteger;
    case 'B':
      return vdtBoolean;
    default:
      return vdtString;
  }
}

// Builds the record that Add takes. For the Closest row, "RR" gives two vdtDouble inputs and the
// variable flag gives OptionalArguments -1. Hidden, CanConvertToConstant and OptionalType keep the
// record's defaults.
TFunctionRecord RecordOfRow(const TFunctionRow& row) {
  TFunctionRecord record;
  for (char letter : row.types) record.InputDataTypes.push_back(TypeOfLetter(letter));
  record.OptionalArguments = row.variable ? -1 : 0;
  record.Name = row.name;
  record.Prototype = row.prototype;
  if (!row.synonym.empty()) record.Synonyms.emplace_back(row.synonym);
  record.Implementation = row.implementation;
  // The variant index runs real 0, integer 1, boolean 2, text 3. The cast is right only while
  // vdtDouble, vdtInteger, vdtBoolean and vdtString have those same values, so change the two
  // together.
  record.ResultType = static_cast<TVellDataType>(row.implementation.index());
  return record;
}

}  // namespace

// The second prototype starts as a copy of the record's own. ResultType is derived again from the
// implementation, so a record that states a different result type is overruled here.
TFunctionClass::TFunctionClass(const TFunctionRecord& record) : record_(record), second_prototype_(record.Prototype) {
  record_.ResultType = static_cast<TVellDataType>(record_.Implementation.index());
}

// A negative count is treated as 0. Growing fills the new slots with vdtDouble; shrinking drops
// the last types and keeps the others.
void TFunctionClass::SetInputDataTypeCount(std::int32_t count) {
  record_.InputDataTypes.resize(static_cast<std::size_t>(std::max(count, 0)), vdtDouble);
}

TVellDataType TFunctionClass::InputDataType(std::int32_t index) const {
  if (index < 0 || index >= InputDataTypeCount()) RaiseOutOfRange(index);
  return record_.InputDataTypes[static_cast<std::size_t>(index)];
}

void TFunctionClass::SetInputDataType(std::int32_t index, TVellDataType type) {
  if (index < 0 || index >= InputDataTypeCount()) RaiseOutOfRange(index);
  record_.InputDataTypes[static_cast<std::size_t>(index)] = type;
}

// A default TImplementation holds a null real pointer, so a record whose implementation was never
// set reports false. The visitor tests whichever of the four pointer kinds is held.
bool TFunctionClass::HasImplementation() const {
  return std::visit([](auto function) { return function != nullptr; }, record_.Implementation);
}

// Like the three setters below, this switches the variant alternative and the result type
// together, so the two cannot drift apart. A null pointer still changes the result type, but
// HasImplementation then returns false.
void TFunctionClass::SetRealImplementation(TRealImplementation function) {
  record_.Implementation = function;
  record_.ResultType = vdtDouble;
}

void TFunctionClass::SetIntegerImplementation(TIntegerImplementation function) {
  record_.Implementation = function;
  record_.ResultType = vdtInteger;
}

void TFunctionClass::SetBooleanImplementation(TBooleanImplementation function) {
  record_.Implementation = function;
  record_.ResultType = vdtBoolean;
}

void TFunctionClass::SetStringImplementation(TStringImplementation function) {
  record_.Implementation = function;
  record_.ResultType = vdtString;
}

// Returns the index it was given, so that EntryAt and Delete can check and use it in one
// expression.
std::int32_t TFunctionStringList::Check(std::int32_t index) const {
  if (index < 0 || index >= Count()) RaiseOutOfRange(index);
  return index;
}

// Finds the first entry that does not sort before the name. That is the name's own place when it
// is listed, and otherwise the place where inserting it keeps the order; past the last entry it
// equals the entry count.
std::size_t TFunctionStringList::LowerBound(std::string_view name) const {
  const auto found = std::lower_bound(entries_.begin(), entries_.end(), name,
                                      [](const Entry& entry, std::string_view key) {
                                        return CompareText(entry.name, key) < 0;
                                      });
  return static_cast<std::size_t>(found - entries_.begin());
}

std::int32_t TFunctionStringList::IndexOf(std::string_view name) const {
  const std::size_t position = LowerBound(name);
  // The search gives only a candidate: it may lie past the end, or hold the next larger name, so
  // equality is tested separately.
  if (position < entries_.size() && CompareText(entries_[position].name, name) == 0) {
    return static_cast<std::int32_t>(position);
  }
  return -1;
}

const TFunctionClass* TFunctionStringList::Find(std::string_view name) const {
  const std::int32_t index = IndexOf(name);
  // The list keeps ownership; the pointer is good until Delete removes that function or Clear
  // runs.
  return index < 0 ? nullptr : entries_[static_cast<std::size_t>(index)].function;
}

// Checks every name before inserting the first, so a record rejected for its names leaves the list
// as it was. The function object owns a copy of the record, and each name gets an entry pointing
// to that one object.
std::int32_t TFunctionStringList::Add(const TFunctionRecord& record) {
  auto function = std::make_unique<TFunctionClass>(record);
  if (!function->HasImplementation()) {
    throw EVellParserError(common::Format(messages::kInternalError, "a function without implementation"));
  }
  // These are views into the caller's record, which outlives them; the entries below make their
  // own strings.
  std::vector<std::string_view> names{record.Name};
  for (const std::string& synonym : record.Synonyms) names.emplace_back(synonym);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Looks for the same name earlier in this record, for example a synonym that differs from the
    // main name only in case. IndexOf cannot find such a pair, because nothing has been inserted
    // yet.
    const bool repeated = std::find_if(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(i),
                                       [&](std::string_view other) { return CompareText(other, names[i]) == 0; }) !=
                          names.begin() + static_cast<std::ptrdiff_t>(i);
    if (repeated || IndexOf(names[i]) >= 0) {
      // The message gives the main name even when a synonym caused the clash.
      throw EVellParserError(common::Format(messages::kFunctionExists, record.Name));
    }
  }
  for (std::string_view name : names) {
    // The position is searched again for each name, because the previous insertion may have
    // shifted it.
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(LowerBound(name)), Entry{std::string(name), function.get()});
  }
  // Moving the unique_ptr does not move the object, so the raw pointers already stored in the
  // entries stay valid.
  classes_.push_back(std::move(function));
  // Looked up last, because a synonym may have pushed the name along. In an empty list IntToText
  // goes in at 0, then IntToStr is inserted before it, and the result is 1.
  return IndexOf(record.Name);
}

void TFunctionStringList::Delete(std::int32_t index) {
  // The pointer is taken first, since erasing entries makes the index meaningless. Entries go
  // before the object they point to, so none is left referring to freed memory. Indexes held by
  // callers may shift by more than one when the function has synonyms.
  const TFunctionClass* function = entries_.at(static_cast<std::size_t>(Check(index))).function;
  std::erase_if(entries_, [&](const Entry& entry) { return entry.function == function; });
  std::erase_if(classes_, [&](const std::unique_ptr<TFunctionClass>& owned) { return owned.get() == function; });
}

void TFunctionStringList::Clear() {
  entries_.clear();
  classes_.clear();
}

const std::vector<TFunctionRecord>& BuiltInFunctionRecords() {
  // Built on the first call and kept for the rest of the program, so the returned reference can be
  // held. Initialization of a local static is thread-safe in C++.
  static const std::vector<TFunctionRecord> records = [] {
    std::vector<TFunctionRecord> result;
    for (const TFunctionRow& row : kFunctionRows) result.push_back(RecordOfRow(row));
    return result;
  }();
  return records;
}

// Expects a list without any of these names. Called twice on one list, it throws at the first
// record, AbsI; a clash further on leaves the earlier functions added.
void AddBuiltInFunctions(TFunctionStringList& functions) {
  for (const TFunctionRecord& record : BuiltInFunctionRecords()) functions.Add(record);
}

}  // namespace vellparser
