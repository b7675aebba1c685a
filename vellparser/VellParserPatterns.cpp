#include "vellparser/VellParserPatterns.h"

#include <bit>
#include <cstring>
#include <typeinfo>

#include "common/Text.h"

namespace vellparser {
namespace {

// Longer formulas are compiled as they stand: the pattern's tree is not folded, so its depth
// follows the formula, and a bound on the length keeps every walk over it shallow.
constexpr std::size_t kLongestFormula = 1024;
// Patterns are dropped all at once when a run has this many (a pattern keeps a tree of a few
// kilobytes), so memory stays bounded; templates hold a handful.
constexpr std::size_t kMostPatterns = 4096;
// Stands for a number in a pattern; no formula handled here contains it.
constexpr char kNumberMark = '\x01';
// Begins the names of the variables that stand for the numbers when a pattern is compiled: a
// character no formula handled here contains, which the tokenizer keeps inside a name.
constexpr char kVariableMark = '#';

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// The characters of names and numbers: the tokenizer never splits a run of them, except at a
// sign after an exponent letter, which is decided below as the tokenizer decides it.
bool IsRunCharacter(unsigned char c) { return IsLetter(c) || IsDigit(c) || c == '.' || c == '_'; }

// The kinds of characters; runs of names and numbers are made of the kinds from kDigit on.
enum : std::uint8_t { kNotHandled, kSeparator, kDigit, kDot, kExponent, kLetter };

// Whether evaluating the node, once its arguments are plain values in every slot, only calls
// its function: true for the node classes that keep the general evaluation, not for those
// that choose what to evaluate (And, Or, the If and Case family, MultiInterpolate).
bool CallsOnly(const TExpression& node) {
  const std::type_info& type = typeid(node);
  if (type != typeid(TExpression) && type != typeid(TOperator) && type != typeid(TSignOperator) &&
      type != typeid(TIntToDoubleExpression)) {
    return false;
  }
  if (!node.HasFunction()) return false;
  for (int i = 0; i < node.ArgumentCount(); ++i) {
    if (node.GetArgument(i) == nullptr) return false;  // Evaluate raises the missing-argument error
  }
  return true;
}

// A hash of a pattern key read eight bytes at a time; keys are short and many are looked up.
std::uint64_t HashKey(std::string_view key) {
  std::uint64_t hash = 0x9E3779B97F4A7C15ull ^ key.size();
  std::size_t at = 0;
  auto mix = [&hash](std::uint64_t chunk) {
    hash = (hash ^ chunk) * 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 31;
  };
  for (; at + 8 <= key.size(); at += 8) {
    std::uint64_t chunk;
    std::memcpy(&chunk, key.data() + at, 8);
    mix(chunk);
  }
  if (at < key.size()) {
    std::uint64_t chunk = 0;
    std::memcpy(&chunk, key.data() + at, key.size() - at);
    mix(chunk);
  }
  return hash * 0x94D049BB133111EBull;
}

// Whether the text, which ends with an exponent letter, is a number up to that letter: then a
// sign after the letter belongs to the number.
bool IsMantissa(std::string_view text) {
  std::size_t digits = 0;
  std::size_t dots = 0;
  for (const char c : text.substr(0, text.size() - 1)) {
    if (IsDigit(static_cast<unsigned char>(c))) {
      ++digits;
    } else if (c == '.') {
      ++dots;
    } else {
      return false;
    }
  }
  return digits >= 1 && dots <= 1;
}

// The value of a real in the usual notation (digits with a point, an exponent, or both) when one
// correctly rounded multiplication or division gives it: at most 2^53 for the digits and a
// power of ten within 10^22, which both are exact doubles. That is the value any correct
// reading gives, so it is the value TryReadReal gives; nullopt leaves the text to TryReadReal.
std::optional<double> ReadShortReal(std::string_view text) {
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t pos = 0;
  const std::size_t size = text.size();
  std::uint64_t digits = 0;
  int count = 0;
  int scale = 0;
  for (; pos < size && IsDigit(static_cast<unsigned char>(text[pos])); ++pos, ++count) {
    digits = digits * 10 + static_cast<std::uint64_t>(text[pos] - '0');
  }
  if (pos < size && text[pos] == '.') {
    for (++pos; pos < size && IsDigit(static_cast<unsigned char>(text[pos])); ++pos, ++count, ++scale) {
      digits = digits * 10 + static_cast<std::uint64_t>(text[pos] - '0');
    }
  }
  if (count == 0 || count > 19) return std::nullopt;
  int exponent = 0;
  if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
    ++pos;
    bool negative = false;
    bool signed_exponent = false;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
      negative = text[pos] == '-';
      signed_exponent = true;
      ++pos;
    }
    int exponent_digits = 0;
    for (; pos < size && IsDigit(static_cast<unsigned char>(text[pos])) && exponent_digits < 4; ++pos, ++exponent_digits) {
      exponent = exponent * 10 + (text[pos] - '0');
    }
    // A bare exponent sign reads as exponent 0; a bare letter does not read.
    if (exponent_digits == 0 && !signed_exponent) return std::nullopt;
    if (negative) exponent = -exponent;
  }
  if (pos != size || digits > (std::uint64_t{1} << 53)) return std::nullopt;
  const double mantissa = static_cast<double>(digits);
  const int power = exponent - scale;
  if (digits == 0) return 0.0;
  if (power >= 0 && power <= 22) return mantissa * kPowersOfTen[power];
  if (power < 0 && power >= -22) return mantissa / kPowersOfTen[-power];
  return std::nullopt;
}

// Texts of numbers up to this length cannot leave the range of a double, so their syntax alone
// decides whether they read.
constexpr std::size_t kSurelyInRange = 300;

}  // namespace

struct TFormulaPatterns::TPattern {
  std::string key;
  // One node to evaluate, made once the node's own arguments are plain values.
  struct TStep {
    TStep(TExpression& evaluated, TConstant* slot_value);
    void Run() const;

    TExpression* node;
    TConstant* result;  // the slot value of the node in its parent; nullptr for the root
    bool call_only;     // the node's Evaluate would only call its function
    // For a call-only node whose function gives a number or a Boolean: the function and the
    // values it is called on, so the step calls it without going through the node.
    TRealImplementation real = nullptr;
    TIntegerImplementation integer = nullptr;
    TBooleanImplementation boolean = nullptr;
    TArguments arguments;
  };
  bool usable = false;
  std::unique_ptr<TConstant> root;
  // The nodes taken out of their parents' slots and the values put there instead.
  std::vector<std::unique_ptr<TConstant>> parts;
  // Every node with a function, each after the nodes of its arguments.
  std::vector<TStep> steps;
  // The value that receives each number of the text; nullptr for a number the tree dropped.
  std::vector<TConstant*> numbers;
  const TConstant* result = nullptr;
};

TFormulaPatterns::TPattern::TStep::TStep(TExpression& evaluated, TConstant* slot_value)
    : node(&evaluated), result(slot_value), call_only(CallsOnly(evaluated)) {
  if (!call_only || node->Function() == nullptr) return;
  const TImplementation& implementation = node->Function()->Implementation();
  if (const auto* function = std::get_if<TRealImplementation>(&implementation)) real = *function;
  if (const auto* function = std::get_if<TIntegerImplementation>(&implementation)) integer = *function;
  if (const auto* function = std::get_if<TBooleanImplementation>(&implementation)) boolean = *function;
  arguments = node->ArgumentValues();
}

void TFormulaPatterns::TPattern::TStep::Run() const {
  TConstant& target = result != nullptr ? *result : *node;
  if (real != nullptr) {
    target.SetReal(real(arguments));
  } else if (integer != nullptr) {
    target.SetInteger(integer(arguments));
  } else if (boolean != nullptr) {
    target.SetBoolean(boolean(arguments));
  } else {
    if (call_only) {
      node->CallOnArguments();
    } else {
      node->Evaluate();
    }
    if (result != nullptr) CopyValue(*node, *result);
  }
}

TFormulaPatterns::TFormulaPatterns() {
  // White space separates tokens as the blank does, and stays in the key as it is, since the
  // tokenizer tells a blank from other white space around word operators.
  for (const char c : std::string_view(" (),\t\n\v\f\r\x85\xA0")) separator_[static_cast<unsigned char>(c)] = true;
  for (const std::string& symbol : parser_.OperatorSymbols()) {
    if (symbol.size() == 1) separator_[static_cast<unsigned char>(symbol.front())] = true;
  }
  // The reading below relies on the operators being words of letters or runs of symbols, and
  // on + and - being operators (for the exponent sign).
  for (const std::string& word : parser_.WordOperators()) {
    if (word.empty()) continue;
    const bool letters = IsLetter(static_cast<unsigned char>(word.front()));
    for (const char c : word) {
      const auto code = static_cast<unsigned char>(c);
      if (letters ? !IsLetter(code) : IsRunCharacter(code)) usable_ = false;
    }
  }
  if (!separator_[static_cast<unsigned char>('+')] || !separator_[static_cast<unsigned char>('-')]) usable_ = false;
  if (separator_[static_cast<unsigned char>(kVariableMark)]) usable_ = false;
  for (int c = 0; c < 256; ++c) {
    const auto code = static_cast<unsigned char>(c);
    if (separator_[code]) {
      kind_[code] = kSeparator;
    } else if (IsDigit(code)) {
      kind_[code] = kDigit;
    } else if (code == '.') {
      kind_[code] = kDot;
    } else if (code == 'E' || code == 'e') {
      kind_[code] = kExponent;
    } else if (IsRunCharacter(code)) {
      kind_[code] = kLetter;
    }
  }
  for (const std::string& word : parser_.WordOperators()) {
    if (word.find(kVariableMark) != std::string::npos) usable_ = false;
  }
}

TFormulaPatterns::~TFormulaPatterns() = default;

// The pattern of the formula into the key and its numbers into numbers_; false when the text
// holds anything patterns do not handle. The key is written as the text is read: every
// character is copied, and the characters of a number are then replaced by its mark.
bool TFormulaPatterns::ReadPattern(std::string_view formula) {
  number_count_ = 0;
  key_size_ = 0;
  const std::size_t size = formula.size();
  if (size > kLongestFormula) return false;
  // A number of one character becomes a mark of two.
  if (key_buffer_.size() < 2 * size) key_buffer_.resize(2 * kLongestFormula);
  char* const key = key_buffer_.data();
  std::size_t written = 0;
  auto kind_at = [&](std::size_t at) { return kind_[static_cast<unsigned char>(formula[at])]; };
  for (std::size_t i = 0; i < size;) {
    const std::uint8_t kind = kind_at(i);
    if (kind == kSeparator) {
      key[written++] = formula[i++];
      continue;
    }
    if (kind == kNotHandled) return false;
    const std::size_t start = i;
    const std::size_t start_written = written;
    unsigned kinds = 0;  // a bit for each kind of character in the run
    for (;;) {
      for (std::uint8_t k; i < size && (k = kind_at(i)) >= kDigit; ++i) {
        kinds |= 1u << k;
        key[written++] = formula[i];
      }
      // The sign of an exponent belongs to the number when the text up to it reads as one.
      if (i < size && (formula[i] == '+' || formula[i] == '-') && kind_at(i - 1) == kExponent &&
          IsMantissa(formula.substr(start, i - start)) &&
          (i - start < kSurelyInRange || ConvertReal(formula.substr(start, i + 1 - start), false, true))) {
        key[written++] = formula[i++];
        continue;
      }
      break;
    }
    if (kind != kDigit && kind != kDot) continue;  // a name
    const std::string_view run = formula.substr(start, i - start);
    TNumber number{};
    if (kinds == 1u << kDigit && run.size() <= 9) {
      // Decimal digits only, within the range of an Integer.
      std::int32_t value = 0;
      for (const char digit : run) value = value * 10 + (digit - '0');
      number = {true, value, 0.0};
    } else if ((kinds & (1u << kLetter)) == 0 && kinds != 1u << kDigit) {
      // A point or an exponent: never an Integer.
      std::optional<double> real = ReadShortReal(run);
      if (!real) real = TryReadReal(run);
      if (!real) continue;
      number = {false, 0, *real};
    } else if (const auto integer = TryReadInteger(run)) {
      number = {true, *integer, 0.0};
    } else if (const auto real = TryReadReal(run)) {
      number = {false, 0, *real};
    } else {
      continue;
    }
    if (number_count_ == kMostNumbers) return false;
    numbers_[number_count_++] = number;
    written = start_written;
    key[written++] = kNumberMark;
    key[written++] = number.integer ? 'I' : 'R';
  }
  key_size_ = written;
  return true;
}

std::unique_ptr<TFormulaPatterns::TPattern> TFormulaPatterns::CompilePattern() {
  auto pattern = std::make_unique<TPattern>();
  // The pattern as a formula: each number becomes a variable of its type, named by its place.
  std::string text;
  std::vector<const TCustomValue*> variables;
  const std::string_view key = Key();
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (key[i] != kNumberMark) {
      text += key[i];
      continue;
    }
    const char type = key[++i];
    std::string name{kVariableMark, type};
    name += std::to_string(variables.size());
    variables.push_back(&parser_.DefineVariable(name, type == 'I' ? vdtInteger : vdtDouble));
    text += name;
  }
  pattern->numbers.assign(variables.size(), nullptr);

  std::unique_ptr<TExpression> root;
  try {
    root = parser_.CompileUnstored(text);
  } catch (const std::exception&) {
    return pattern;
  }
  if (!root) return pattern;

  auto number_index = [&](const TExpression& node) -> int {
    const auto* variable = dynamic_cast<const TVariableExpression*>(&node);
    if (variable == nullptr) return -1;
    for (std::size_t k = 0; k < variables.size(); ++k) {
      if (variables[k] == &variable->Variable()) return static_cast<int>(k);
    }
    return -1;
  };
  // Each argument node is taken out of its slot and replaced by a plain value that receives
  // the node's result, so that evaluating a node reads its arguments and calls nothing else.
  // A node's result type is the type of the slot it was put in, so the value fits the slot.
  bool usable = true;
  auto detach = [&](auto& self, TExpression& node) -> void {
    for (int i = 0; i < node.ArgumentCount() && usable; ++i) {
      TConstant* argument = node.GetArgument(i);
      if (argument == nullptr) continue;
      if (dynamic_cast<const TFoldFailure*>(argument) != nullptr) {
        usable = false;
        return;
      }
      TExpression* sub_node = argument->AsExpression();
      if (sub_node == nullptr) continue;
      const int index = number_index(*sub_node);
      if (index < 0 && !sub_node->HasFunction()) continue;  // folded: it keeps its value
      if (index < 0 && !sub_node->CanConvertToConstant()) {
        usable = false;
        return;
      }
      const TVellDataType type = sub_node->ResultType();
      pattern->parts.push_back(node.ReleaseArgument(i));
      auto value = std::make_unique<TConstant>(type);
      if (index >= 0) {
        pattern->numbers[static_cast<std::size_t>(index)] = value.get();
      } else {
        self(self, *sub_node);
        pattern->steps.emplace_back(*sub_node, value.get());
      }
      node.SetArgument(i, std::move(value));
    }
  };

  if (const int index = number_index(*root); index >= 0) {
    // The formula is a number alone.
    pattern->parts.push_back(std::make_unique<TConstant>(root->ResultType()));
    pattern->numbers[static_cast<std::size_t>(index)] = pattern->parts.back().get();
    pattern->result = pattern->parts.back().get();
  } else if (!root->HasFunction()) {
    pattern->result = root.get();
  } else if (root->CanConvertToConstant()) {
    detach(detach, *root);
    pattern->steps.emplace_back(*root, nullptr);
    pattern->result = root.get();
  } else {
    usable = false;
  }
  pattern->root = std::move(root);
  pattern->usable = usable;
  return pattern;
}

std::optional<double> TFormulaPatterns::Evaluate(TPattern& pattern, std::span<const TNumber> numbers) {
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    TConstant* value = pattern.numbers[k];
    if (value == nullptr) continue;
    if (numbers[k].integer) {
      value->SetInteger(numbers[k].integer_value);
    } else {
      value->SetReal(numbers[k].real_value);
    }
  }
  try {
    for (const TPattern::TStep& step : pattern.steps) step.Run();
    return pattern.result->DoubleResult();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TFormulaPatterns::TPattern& TFormulaPatterns::FindOrCompile() {
  const std::string_view key = Key();
  const std::uint64_t hash = HashKey(key);
  const std::uint64_t tag = hash >> 32 << 32;
  std::size_t mask = slots_.size() - 1;
  std::size_t at = hash & mask;
  if (!slots_.empty()) {
    for (;; at = (at + 1) & mask) {
      const std::uint64_t slot = slots_[at];
      if (slot == 0) break;
      if ((slot & ~std::uint64_t{0xFFFFFFFF}) != tag) continue;
      TPattern& pattern = *patterns_[(slot & 0xFFFFFFFF) - 1];
      if (pattern.key == key) return pattern;
    }
  }
  if (patterns_.size() >= kMostPatterns) {
    patterns_.clear();
    slots_.clear();
  }
  std::unique_ptr<TPattern> compiled = CompilePattern();
  compiled->key = key;
  patterns_.push_back(std::move(compiled));
  if (2 * patterns_.size() > slots_.size()) {
    // Grown and filled again from the stored keys.
    slots_.assign(std::bit_ceil(std::max<std::size_t>(64, 4 * patterns_.size())), 0);
    mask = slots_.size() - 1;
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
      const std::uint64_t stored = HashKey(patterns_[i]->key);
      std::size_t free = stored & mask;
      while (slots_[free] != 0) free = (free + 1) & mask;
      slots_[free] = (stored >> 32 << 32) | (i + 1);
    }
  } else {
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = tag | patterns_.size();
  }
  return *patterns_.back();
}

std::optional<double> TFormulaPatterns::TryEvaluate(std::string_view formula) {
  if (!usable_) return std::nullopt;
  formula = common::Trim(formula);
  if (formula.empty() || !ReadPattern(formula)) return std::nullopt;
  TPattern& pattern = FindOrCompile();
  if (!pattern.usable) return std::nullopt;
  return Evaluate(pattern, std::span<const TNumber>(numbers_.data(), number_count_));
}

}  // namespace vellparser
