#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "vellparser/VellParserValues.h"

namespace vellparser {

/// The argument values of one call, in slot order.
using TArguments = std::span<const TConstant* const>;

using TRealImplementation = double (*)(TArguments);
using TIntegerImplementation = std::int32_t (*)(TArguments);
using TBooleanImplementation = bool (*)(TArguments);
/// A String result is written into `result`, whose storage is reused from call to call.
using TStringImplementation = void (*)(TArguments, std::string& result);

/// An implementation; its alternative index is the result type it implies.
using TImplementation =
    std::variant<TRealImplementation, TIntegerImplementation, TBooleanImplementation, TStringImplementation>;

/// The description of one built-in function or operator implementation.
struct TFunctionRecord {
  std::vector<TVellDataType> InputDataTypes;
  std::int32_t OptionalArguments = 0;  ///< below 0: a variable count, the last type repeats
  bool Hidden = false;
  bool CanConvertToConstant = true;
  std::string Name;
  std::string Prototype;  ///< category ("Math|", ...) followed by the call form
  TVellDataType OptionalType = vdtDouble;
  std::vector<std::string> Synonyms;
  TVellDataType ResultType = vdtDouble;
  TImplementation Implementation{};
};

/// One function description held as an object, shared by its name and its synonyms.
class TFunctionClass {
 public:
  TFunctionClass() = default;
  explicit TFunctionClass(const TFunctionRecord& record);

  const TFunctionRecord& Record() const { return record_; }
  const std::string& Name() const { return record_.Name; }
  const std::vector<std::string>& Synonyms() const { return record_.Synonyms; }
  /// The prototype used when the record's own is empty.
  const std::string& SecondPrototype() const { return second_prototype_; }
  std::int32_t InputDataTypeCount() const { return static_cast<std::int32_t>(record_.InputDataTypes.size()); }
  void SetInputDataTypeCount(std::int32_t count);
  /// The declared type of argument `index`; outside the declared arguments a range error.
  TVellDataType InputDataType(std::int32_t index) const;
  void SetInputDataType(std::int32_t index, TVellDataType type);
  std::int32_t OptionalArguments() const { return record_.OptionalArguments; }
  bool Hidden() const { return record_.Hidden; }
  bool CanConvertToConstant() const { return record_.CanConvertToConstant; }
  void SetCanConvertToConstant(bool value) { record_.CanConvertToConstant = value; }
  TVellDataType ResultType() const { return record_.ResultType; }
  const TImplementation& Implementation() const { return record_.Implementation; }
  bool HasImplementation() const;

  void SetName(std::string name) { record_.Name = std::move(name); }
  void SetOptionalArguments(std::int32_t count) { record_.OptionalArguments = count; }
  void SetSecondPrototype(std::string text) { second_prototype_ = std::move(text); }
  void SetSynonyms(std::vector<std::string> synonyms) { record_.Synonyms = std::move(synonyms); }
  void SetRealImplementation(TRealImplementation function);
  void SetIntegerImplementation(TIntegerImplementation function);
  void SetBooleanImplementation(TBooleanImplementation function);
  void SetStringImplementation(TStringImplementation function);

 private:
  TFunctionRecord record_;
  std::string second_prototype_;
};

/// Function names sorted without regard to case, duplicates rejected; several names may
/// share one function class.
class TFunctionStringList {
 public:
  TFunctionStringList() = default;
  ~TFunctionStringList() { Clear(); }
  TFunctionStringList(const TFunctionStringList&) = delete;
  TFunctionStringList& operator=(const TFunctionStringList&) = delete;

  /// Adds a copy of the record under its name and synonyms; the index of its name.
  std::int32_t Add(const TFunctionRecord& record);
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  const std::string& Strings(std::int32_t index) const { return EntryAt(index).name; }
  const TFunctionClass& FunctionClass(std::int32_t index) const { return *EntryAt(index).function; }
  /// The index of a name (case ignored), -1 when absent.
  std::int32_t IndexOf(std::string_view name) const;
  /// The function listed under a name, nullptr when none is.
  const TFunctionClass* Find(std::string_view name) const;
  /// Removes the entry and every other entry of the same class, and frees the class.
  void Delete(std::int32_t index);
  void Clear();

 private:
  struct Entry {
    std::string name;
    TFunctionClass* function;
  };
  std::int32_t Check(std::int32_t index) const;
  const Entry& EntryAt(std::int32_t index) const { return entries_[static_cast<std::size_t>(Check(index))]; }
  std::size_t LowerBound(std::string_view name) const;

  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<TFunctionClass>> classes_;
};

/// The 62 built-in functions with one fixed signature each.
const std::vector<TFunctionRecord>& BuiltInFunctionRecords();

/// Fills a list with the built-in functions.
void AddBuiltInFunctions(TFunctionStringList& functions);

}  // namespace vellparser
