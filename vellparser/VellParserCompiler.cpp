/*
 * Turns formula texts into folded expression trees and, for Compile, keeps one tree for each
 * canonical text. Compile first looks for a stored match; failing that, BuildExpression fills the
 * parser's shared token list and hands it to TTreeBuilder. The builder works on that list in
 * place: tokens receive value nodes, neighbours merge into the token that holds the result, and
 * the formula shrinks to its first token. The order matters, since names must be bound before
 * groups, calls before operators and tighter operators before looser ones. A new tree is appended
 * and entered in a hash index that refers to it by position.
 */
#include <algorithm>
#include <functional>

#include "common/Format.h"
#include "common/Text.h"
#include "vellparser/VellParser.h"
#include "vellparser/VellParserMessages.h"
#include "vellparser/VellParserTokens.h"

namespace vellparser {
namespace {

// Equal ignoring the case of ASCII letters, except between double quotes, where case counts.
bool SameFormula(std::string_view stored, std::string_view text) {
  if (stored.size() != text.size()) return false;
  bool inside_quotes = false;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    // Following the quotes of stored alone is enough, because a quote missing at the same place in
    // text already ends the loop. So A & "x" matches a & "x" but not a & "X".
    if (stored[i] == '"') inside_quotes = !inside_quotes;
    const bool same = inside_quotes ? stored[i] == text[i] : common::UpCase(stored[i]) == common::UpCase(text[i]);
    if (!same) return false;
  }
  return true;
}

[[noreturn]] void Raise(std::string message) { throw EVellParserError(std::move(message)); }

bool IsSign(std::string_view text) { return text == "-" || text == "+"; }

// A function that may take a call: the function and, for a special implementor, its node class.
struct TCandidate {
  const TFunctionClass* function;
  bool has_node_class;
  TNodeClass node_class;
};

const std::vector<TCandidate>& OverloadCandidates() {
  static const std::vector<TCandidate> candidates = [] {
    std::vector<TCandidate> result;
    for (const auto& function : OverloadedFunctions()) result.push_back({function.get(), false, TNodeClass::kExpression});
    return result;
  }();
  return candidates;
}

// Equal without regard to case; the first letters are compared here, the rest by SameText.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && !a.empty() && common::UpCase(a.front()) == common::UpCase(b.front()) &&
         common::SameText(a, b);
}

bool NamedAs(const TFunctionClass& function, std::string_view name) {
  if (SameName(function.Name(), name)) return true;
  return std::any_of(function.Synonyms().begin(), function.Synonyms().end(),
                     [&](const std::string& synonym) { return SameName(synonym, name); });
}

// Whether the values suit the candidate: by exact types, or allowing an Integer for a Real.
bool Accepts(const TFunctionClass& function, const std::vector<const TConstant*>& values, bool exact) {
  // A negative OptionalArguments marks an open argument count, where the last declared type also
  // covers further values. With two declared types, one value is enough and a third is checked
  // against the second type. Otherwise the count must equal the declared one, even if some
  // arguments are optional.
  const int declared = function.InputDataTypeCount();
  const bool variable = function.OptionalArguments() < 0;
  const int count = static_cast<int>(values.size());
  if (variable ? count < declared - 1 : count != declared) return false;
  for (int j = 0; j < count; ++j) {
    const TVellDataType wanted = function.InputDataType(std::min(j, declared - 1));
    const TVellDataType given = values[static_cast<std::size_t>(j)]->ResultType();
    if (given == wanted) continue;
    if (exact || given != vdtInteger || wanted != vdtDouble) return false;
  }
  return true;
}

}  // namespace

// Builds the expression tree from the token list: names, parenthesised groups, the whole list,
// then the final value. Every node that becomes an argument is folded at once; a failure is
// kept in its place and raised when the enclosing node is folded, so errors surface in the
// order a fold of the finished tree would meet them while the tree stays shallow.
class TTreeBuilder {
 public:
  TTreeBuilder(const TVellParser& parser, TTokenStringList& tokens) : parser_(parser), tokens_(tokens) {}

  std::unique_ptr<TExpression> Build() {
    ResolveNames();
    ProcessGroups();
    if (tokens_.First() >= 0) ProcessRange(tokens_.First(), tokens_.Last());
    return Finish();
  }

 private:
  struct TRange {
    int first;
    int last;
  };

  const TSpecialImplementorList& Special() const { return parser_.special_implementors_; }

  // Callers remove only tokens behind one they keep, so range.first stays valid and only
  // range.last may have to step back. The step comes before Remove, while the token still has a
  // predecessor to ask for.
  void RemoveToken(TRange& range, int index) {
    if (index == range.last) range.last = tokens_.Previous(index);
    tokens_.Remove(index);
  }

  static std::unique_ptr<TConstant> Fold(std::unique_ptr<TConstant> value) {
    // Variables and functions that must run each time stay nodes.
    TExpression* node = value != nullptr ? value->AsExpression() : nullptr;
    if (node == nullptr || !node->CanConvertToConstant()) return value;
    try {
      if (std::unique_ptr<TConstant> folded = node->MakeConstant()) return folded;
    } catch (const std::exception&) {
      // The failure carries the node's result type, so operators and overloads around it can still
      // be matched by type before the stored exception is raised.
      return std::make_unique<TFoldFailure>(node->ResultType(), std::current_exception());
    }
    return value;
  }

  // Each token other than a parenthesis or comma: a literal, a variable or a function node.
  void ResolveNames() {
    // The first case that fits wins, so a text readable as an integer becomes an Integer and not a
    // Real, and a variable hides a function of the same name. A token that fits none keeps no
    // object: it may be an operator or a name that ResolveCalls takes up, and otherwise ends in an
    // error.
    for (int i = tokens_.First(); i >= 0; i = tokens_.Next(i)) {
      if (tokens_.IsPunctuation(i)) continue;
      const std::string_view text = tokens_.PlainText(i);
      TToken& token = tokens_[i];
      if (IsStringLiteral(text)) {
        token.value = TConstant::CreateFromStringLiteral(text);
      } else if (const auto boolean = TryReadBoolean(text)) {
        token.value = TConstant::CreateBoolean(*boolean);
      } else if (const auto integer = TryReadInteger(text)) {
        token.value = TConstant::CreateInteger(*integer);
      } else if (const auto real = TryReadReal(text)) {
        token.value = TConstant::CreateReal(*real);
      } else if (const TCustomValue* variable = FindVariable(text)) {
        token.value = std::make_unique<TVariableExpression>(*variable);
      } else if (const TFunctionClass* function = parser_.functions_.Find(text)) {
        token.value = TExpression::New(*function, Special());
      }
    }
  }

  const TCustomValue* FindVariable(std::string_view name) const {
    if (parser_.variables_.empty()) return nullptr;
    const auto found = parser_.variables_.find(std::string(name));
    return found == parser_.variables_.end() ? nullptr : found->second.get();
  }

  // Each group, innermost first, is reduced to one token and bound to the function before it.
  void ProcessGroups() {
    // Holds the parentheses not yet closed, so the top one belongs to the next closing one. In (1
    // + (2 * 3)) the inner group is reduced first, and the outer range then meets it as a single
    // value.
    std::vector<int> open_parentheses;
    for (int i = tokens_.First(); i >= 0;) {
      const std::string_view text = tokens_[i].group ? std::string_view() : tokens_.PlainText(i);
      if (text == "(") {
        open_parentheses.push_back(i);
        i = tokens_.Next(i);
        continue;
      }
      if (text != ")") {
        i = tokens_.Next(i);
        continue;
      }
      if (open_parentheses.empty()) Raise(std::string(messages::kStackEmpty));
      const int group = open_parentheses.back();
      open_parentheses.pop_back();
      ProcessRange(group, i);
      // The token now stands for the whole group. The mark keeps later passes from reading its
      // text as a name or an operator, and lets Collect accept an empty group instead of reporting
      // it as not recognised.
      tokens_[group].group = true;
      i = tokens_.Next(BindGroup(group));
    }
  }

  // Returns the token that holds the result, from which ProcessGroups goes on. After a function
  // node the group becomes its arguments and vanishes; after a constant or a variable, as in 2
  // (3), it raises an error.
  int BindGroup(int group) {
    const int previous = tokens_.Previous(group);
    if (previous >= 0 && tokens_[previous].HasObject()) {
      auto* node = dynamic_cast<TExpression*>(tokens_[previous].value.get());
      if (node == nullptr || dynamic_cast<TVariableExpression*>(node) != nullptr) {
        Raise(std::string(messages::kInvalidCast));
      }
      BindArguments(*node, tokens_[group].list.get());
      tokens_.JoinText(previous, group);
      tokens_.Remove(group);
      return previous;
    }
    TToken& token = tokens_[group];
    if (token.list && token.list->size() > 1) {
      // An overloaded name before a group of several values is resolved with the group.
      ProcessRange(previous, group);
      TToken& resolved = tokens_[previous];
      if (!resolved.list || resolved.list->size() != 1) Raise(std::string(messages::kParsingError));
      resolved.value = std::move(resolved.list->front());
      resolved.list.reset();
      return previous;
    }
    // A group of one value becomes that value, so it can serve as an operand. An overloaded name
    // before it stays unresolved until the enclosing range takes up both.
    if (token.list) {
      token.value = std::move(token.list->front());
      token.list.reset();
    }
    return group;
  }

  void BindArguments(TExpression& node, TValueList* values) {
    const int count = values != nullptr ? static_cast<int>(values->size()) : 0;
    const int declared = node.Function() != nullptr ? node.Function()->InputDataTypeCount() : node.ArgumentCount();
    const std::int32_t optional = node.OptionalArguments();
    // With no values the call stands only if every declared argument is optional. An open count
    // fails too, since subtracting its negative optional value cannot give zero.
    if (count == 0) {
      if (declared - optional != 0) Raise(EmptyArgumentListMessage(node.Name(), declared, optional));
      return;
    }
    // An open count takes its size from the values, set before SetArgument fills the slots.
    // Otherwise three declared arguments with one optional admit two or three values.
    if (optional < 0) {
      if (count < declared - 1) {
        Raise(
            common::Format(messages::kTooFewArguments, node.Name(), ArgumentCount(declared - 1), SuppliedCount(count)));
      }
      node.SetArgumentCount(count);
    } else {
      if (count > declared) {
        Raise(common::Format(messages::kTooManyArguments, node.Name(), ArgumentCount(declared), SuppliedCount(count)));
      }
      if (count < declared - optional) {
        Raise(common::Format(messages::kTooFewArguments, node.Name(), ArgumentCount(declared - optional),
                             SuppliedCount(count)));
      }
    }
    for (int j = 0; j < count; ++j) node.SetArgument(j, Fold(std::move((*values)[static_cast<std::size_t>(j)])));
  }

  // range = [special calls] [overloaded calls] operators by precedence, then the values in order
  void ProcessRange(int first, int last) {
    if (first < 0) Raise(std::string(messages::kUnableToEvaluateFormula));
    TRange range{first, last};
    if (Special().Count() > 0) {
      std::vector<TCandidate> special;
      for (int i = 0; i < Special().Count(); ++i) special.push_back({Special()[i].FunctionClass, true, Special()[i].NodeClass});
      ResolveCalls(range, special, true);
    }
    ResolveCalls(range, OverloadCandidates(), false);
    // Lower levels bind tighter. Calls are already resolved here, so an overloaded name that takes
    // one value and stands without parentheses before 2 + 3 takes only the 2, and the 3 is added
    // to its result.
    for (std::uint8_t level = 0; level <= 4; ++level) ApplyOperators(range, level);
    Collect(range);
  }

  void ResolveCalls(TRange& range, const std::vector<TCandidate>& candidates, bool require_group) {
    for (int i = range.first;; i = tokens_.Next(i)) {
      if (!tokens_[i].HasObject() && !tokens_[i].group && !tokens_.IsPunctuation(i)) {
        ResolveCall(range, i, candidates, require_group);
      }
      if (i == range.last) break;
    }
  }

  void ResolveCall(TRange& range, int index, const std::vector<TCandidate>& candidates, bool require_group) {
    const std::string_view name = tokens_.PlainText(index);
    std::vector<const TCandidate*> named;
    for (const TCandidate& candidate : candidates) {
      if (NamedAs(*candidate.function, name)) named.push_back(&candidate);
    }
    if (named.empty()) return;
    // The first candidate sets how many values are gathered for all candidates of that name. A
    // group hands over its whole list at once, so with two declared a group of three still yields
    // three values, and Accepts judges the full number.
    const std::size_t declared = static_cast<std::size_t>(named.front()->function->InputDataTypeCount());
    std::vector<const TConstant*> values;
    std::vector<int> argument_tokens;
    const int next = index == range.last ? -1 : tokens_.Next(index);
    const bool collect = next >= 0 && (!require_group || tokens_[next].group || tokens_.PlainText(next) == "(");
    for (int j = next; collect && tokens_[j].HasObject(); j = tokens_.Next(j)) {
      if (tokens_[j].value) {
        values.push_back(tokens_[j].value.get());
      } else {
        for (const auto& value : *tokens_[j].list) values.push_back(value.get());
      }
      argument_tokens.push_back(j);
      if (values.size() >= declared || j == range.last) break;
    }
    std::vector<const TCandidate*> remaining;
    // Candidates are gathered in reverse, so among equally good ones the last defined is chosen.
    // An Integer given to overloads for Integer and Real fits both, and the exact test leaves the
    // Integer one. If several fit loosely but none exactly, none is chosen.
    for (auto candidate = named.rbegin(); candidate != named.rend(); ++candidate) {
      if (Accepts(*(*candidate)->function, values, false)) remaining.push_back(*candidate);
    }
    if (remaining.size() > 1) {
      std::erase_if(remaining, [&](const TCandidate* candidate) { return !Accepts(*candidate->function, values, true); });
    }
    // Nothing has been moved yet, so the values stay in their tokens. The name remains open for
    // the next candidate list, and Collect reports it at the latest.
    if (remaining.empty()) return;
    const TCandidate& chosen = *remaining.front();
    std::unique_ptr<TExpression> node = chosen.has_node_class
                                            ? TExpression::Create(chosen.node_class, *chosen.function, Special())
                                            : TExpression::New(*chosen.function, Special());
    if (chosen.function->OptionalArguments() < 0) node->SetArgumentCount(static_cast<int>(values.size()));
    int slot = 0;
    for (int j : argument_tokens) {
      if (tokens_[j].value) {
        // Fold may destroy the node it replaces, so the pointers in values must not be used from
        // here on.
        node->SetArgument(slot++, Fold(std::move(tokens_[j].value)));
      } else {
        for (auto& value : *tokens_[j].list) node->SetArgument(slot++, Fold(std::move(value)));
      }
    }
    tokens_[index].value = std::move(node);
    for (int j : argument_tokens) {
      tokens_.JoinText(index, j);
      RemoveToken(range, j);
    }
  }

  const TOperatorDefinition* FindOperator(std::string_view text, std::uint8_t level) const {
    if (text.empty() || level >= parser_.operators_by_level_.size()) return nullptr;
    for (const TOperatorDefinition* definition : parser_.operators_by_level_[level]) {
      if (SameName(definition->OperatorName, text)) return definition;
    }
    return nullptr;
  }

  // Operators of one level are applied as they are met, so they associate to the left.
  void ApplyOperators(TRange& range, std::uint8_t level) {
    // In 8 - 3 - 2 the first minus leaves 8 - 3 on the token of the 8, whose index comes back as
    // current. The walk goes on from there, and the second minus finds that node as its left
    // operand, giving 3. The end is tested after each step because applying an operator can move
    // range.last back.
    for (int i = range.first;;) {
      int current = i;
      if (!tokens_[i].HasObject() && !tokens_[i].group) {
        if (const TOperatorDefinition* definition = FindOperator(tokens_.PlainText(i), level)) {
          current = definition->ArgumentCount == 0 ? ApplyPrefix(range, i, *definition)
                                                   : ApplyInfix(range, i, *definition);
        }
      }
      if (current == range.last) break;
      i = tokens_.Next(current);
    }
  }

  std::unique_ptr<TExpression> OperatorNode(const TOperatorArgumentDefinition& combination) const {
    if (combination.CreationMode == 0) {
      return TExpression::Create(combination.NodeClass, *combination.FunctionClass, Special());
    }
    return TExpression::New(*combination.FunctionClass, Special());
  }

  // A sign is a prefix only before a number and where no value stands to its left. In 2 * -3 the
  // token before it is an operator, so it applies; in 5 - 3 it is the 5, and the minus is left for
  // a binary definition. The caller must make sure that a next token exists.
  bool InSignPosition(int index) const {
    const TConstant* operand = tokens_[tokens_.Next(index)].value.get();
    if (operand == nullptr || (operand->ResultType() != vdtInteger && operand->ResultType() != vdtDouble)) return false;
    const int previous = tokens_.Previous(index);
    return previous < 0 || !tokens_[previous].HasObject();
  }

  int ApplyPrefix(TRange& range, int index, const TOperatorDefinition& definition) {
    const std::string& name = definition.OperatorName;
    if (tokens_[index].HasObject() || index == range.last) Raise(common::Format(messages::kUnaryParsing, name));
    if (definition.SignOperator && !InSignPosition(index)) return index;
    const int next = tokens_.Next(index);
    const TConstant* operand = tokens_[next].value.get();
    if (operand == nullptr) Raise(common::Format(messages::kUnaryUndefined, name, tokens_.Text(next)));
    const auto& combinations = definition.ArgumentDefinitions;
    const auto combination = std::find_if(combinations.begin(), combinations.end(), [&](const auto& candidate) {
      return candidate.FirstArgumentType == operand->ResultType();
    });
    if (combination == combinations.end()) {
      Raise(common::Format(messages::kUnaryNotApplicable, name, DataTypeName(operand->ResultType())));
    }
    std::unique_ptr<TExpression> node = OperatorNode(*combination);
    node->SetArgument(0, Fold(std::move(tokens_[next].value)));
    tokens_[index].value = std::move(node);
    tokens_.AppendBlank(index);
    tokens_.JoinText(index, next);
    RemoveToken(range, next);
    return index;
  }

  int ApplyInfix(TRange& range, int index, const TOperatorDefinition& definition) {
    const std::string& name = definition.OperatorName;
    if (tokens_[index].HasObject() || index == range.last || index == range.first) {
      Raise(common::Format(messages::kBinaryParsing, name));
    }
    const int left_index = tokens_.Previous(index);
    const int right_index = tokens_.Next(index);
    const TConstant* left = tokens_[left_index].value.get();
    const TConstant* right = tokens_[right_index].value.get();
    if (left == nullptr && right == nullptr) {
      Raise(common::Format(messages::kBinaryBothUndefined, name, tokens_.Text(left_index), tokens_.Text(right_index)));
    }
    // An operator that binds tighter than a sign (a power) meets the sign unapplied.
    if (left != nullptr && right == nullptr && IsSign(tokens_.PlainText(right_index))) {
      throw EVellParserFormulaError(
          common::Format(messages::kSignAfterPower, name, tokens_.Text(left_index), tokens_.PlainText(right_index)));
    }
    if (left == nullptr || right == nullptr) {
      Raise(common::Format(messages::kBinaryOneUndefined, name,
                           tokens_.Text(left == nullptr ? left_index : right_index)));
    }
    // Types must match exactly, without the Integer for Real allowance that Accepts gives to
    // calls, so a mixed pair needs its own combination in the table.
    const auto& combinations = definition.ArgumentDefinitions;
    const auto combination = std::find_if(combinations.begin(), combinations.end(), [&](const auto& candidate) {
      return candidate.FirstArgumentType == left->ResultType() && candidate.SecondArgumentType == right->ResultType();
    });
    if (combination == combinations.end()) {
      Raise(common::Format(messages::kBinaryNotApplicable, name, DataTypeName(left->ResultType()),
                           DataTypeName(right->ResultType())));
    }
    std::unique_ptr<TExpression> node = OperatorNode(*combination);
    node->SetArgument(0, Fold(std::move(tokens_[left_index].value)));
    node->SetArgument(1, Fold(std::move(tokens_[right_index].value)));
    // The result replaces the left operand, which keeps range.first valid when that operand opens
    // the range. Removing the right operand and then the operator brings range.last back to the
    // result if they ended the range.
    tokens_[left_index].value = std::move(node);
    tokens_.AppendBlank(left_index);
    tokens_.JoinText(left_index, index);
    tokens_.AppendBlank(left_index);
    tokens_.JoinText(left_index, right_index);
    RemoveToken(range, right_index);
    RemoveToken(range, index);
    return left_index;
  }

  // The values of the range, in order, become the list of its first token.
  void Collect(TRange& range) {
    auto values = std::make_unique<TValueList>();
    // Parentheses and commas are passed over, so 1 2 yields two values just as 1, 2 does; as a
    // whole formula Finish refuses both. A token still without an object here was taken up by no
    // call and no operator.
    for (int i = range.first;; i = tokens_.Next(i)) {
      TToken& token = tokens_[i];
      if (token.value) {
        values->push_back(std::move(token.value));
      } else if (token.list) {
        for (auto& value : *token.list) values->push_back(std::move(value));
        token.list.reset();
      } else if (!token.group && !tokens_.IsPunctuation(i)) {
        Raise(common::Format(messages::kNotRecognized, tokens_.Text(i)));
      }
      if (i == range.last) break;
    }
    while (range.last != range.first) {
      const int next = tokens_.Next(range.first);
      tokens_.JoinText(range.first, next);
      RemoveToken(range, next);
    }
    // An empty list is not stored, so HasObject stays false for () and BindArguments gets no list,
    // which it counts as zero values.
    if (!values->empty()) tokens_[range.first].list = std::move(values);
  }

  std::unique_ptr<TExpression> Finish() {
    const int first = tokens_.First();
    if (first < 0 || !tokens_[first].HasObject()) return nullptr;
    TToken& token = tokens_[first];
    if (token.list && token.list->size() > 1) Raise(std::string(messages::kParsingError));
    std::unique_ptr<TConstant> value = token.list ? std::move(token.list->front()) : std::move(token.value);
    token.list.reset();
    if (const auto* failure = dynamic_cast<const TFoldFailure*>(value.get())) failure->Raise();
    if (dynamic_cast<TExpression*>(value.get()) == nullptr) return TExpression::CreateDummy(*value);
    std::unique_ptr<TExpression> expression(static_cast<TExpression*>(value.release()));
    expression->PrepareArguments();
    // Unlike Fold, this keeps the root node and only gives it the folded value, since Compile
    // needs an expression to ask for its formula text. Nothing is caught here, so an error in this
    // last fold ends the compilation.
    if (std::unique_ptr<TConstant> folded = expression->MakeConstant()) expression->TakeFoldedValue(*folded);
    return expression;
  }

  const TVellParser& parser_;
  TTokenStringList& tokens_;
};

bool TVellParser::TCaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(common::UpCase(x)) < static_cast<unsigned char>(common::UpCase(y));
  });
}

TVellParser::TVellParser() : tokens_(std::make_unique<TTokenStringList>()) {
  AddBuiltInFunctions(functions_);
  operator_definitions_ = CreateOperatorDefinitions();
  for (const TOperatorDefinition& definition : operator_definitions_) {
    if (definition.Precedence >= operators_by_level_.size()) operators_by_level_.resize(definition.Precedence + 1u);
    // These pointers lead into operator_definitions_, so that vector must not change after the
    // constructor.
    operators_by_level_[definition.Precedence].push_back(&definition);
  }
  for (const TOperatorDefinition& definition : operator_definitions_) {
    if (definition.OperatorName.size() > 1) {
      word_operators_.push_back(definition.OperatorName);
    } else if (!definition.SignOperator) {
      operator_symbols_.push_back(definition.OperatorName);
    }
  }
}

// Defaulted here because the header only declares TTokenStringList, and unique_ptr needs the
// complete type to delete it.
TVellParser::~TVellParser() = default;

TExpression* TVellParser::Expression(int index) const {
  if (index < 0 || index >= ExpressionCount()) return nullptr;
  return expressions_[static_cast<std::size_t>(index)].expression.get();
}

int TVellParser::FindStored(std::string_view text) const {
  if (expression_slots_.empty()) return -1;
  const std::uint64_t hash = std::hash<std::string_view>{}(text);
  // The table size is a power of two, so the mask keeps the low bits of the hash: with 64 slots,
  // low bits of 70 start the search at slot 6. It steps past other entries, wrapping at the end,
  // and stops at an empty slot, which the half-full limit guarantees.
  const std::size_t mask = expression_slots_.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const std::uint64_t slot = expression_slots_[at];
    if (slot == 0) return -1;
    if (slot >> 32 != hash >> 32) continue;
    const int index = static_cast<int>((slot & 0xFFFFFFFF) - 1);
    // Equal upper hash halves do not prove equal texts, so the text decides, with case counting
    // everywhere, unlike in SameFormula.
    if (expressions_[static_cast<std::size_t>(index)].text == text) return index;
  }
}

// The new expression must already be in expressions_, because the size of that list decides
// whether the table grows.
void TVellParser::IndexExpression(std::uint64_t hash, int index) {
  auto insert = [this](std::uint64_t text_hash, int text_index) {
    const std::size_t mask = expression_slots_.size() - 1;
    std::size_t at = text_hash & mask;
    while (expression_slots_[at] != 0) at = (at + 1) & mask;
    expression_slots_[at] = (text_hash >> 32 << 32) | static_cast<std::uint64_t>(text_index + 1);
  };
  // At most half full, so that a text not stored is told after one or two slots.
  if (2 * expressions_.size() > expression_slots_.size()) {
    // The first expression creates 64 slots; the 33rd would need 66 and doubles them to 128.
    expression_slots_.assign(std::max<std::size_t>(64, 2 * expression_slots_.size()), 0);
    // A slot holds only the upper half of its hash, so growing hashes the texts again. The new
    // entry is left out because it is inserted below.
    for (std::size_t i = 0; i < expressions_.size(); ++i) {
      if (static_cast<int>(i) != index) insert(std::hash<std::string_view>{}(expressions_[i].text), static_cast<int>(i));
    }
  }
  insert(hash, index);
}

int TVellParser::UseStored(int index, std::string& formula) {
  const TStoredExpression& stored = expressions_[static_cast<std::size_t>(index)];
  current_expression_ = stored.expression.get();
  last_compiled_index_ = index;
  formula = stored.text;
  return index;
}

std::unique_ptr<TExpression> TVellParser::BuildTree(TTokenStringList& tokens) const {
  return TTreeBuilder(*this, tokens).Build();
}

std::unique_ptr<TExpression> TVellParser::BuildExpression(std::string_view formula) {
  // One list serves all compilations of this parser, so two must not run at the same time. It is
  // reset before use as well, because errors from TokenizeFormula and CheckParentheses leave
  // without clearing it.
  TTokenStringList& tokens = *tokens_;
  tokens.Reset();
  // The tokens view the formula text, which stays unchanged until the tree is built.
  TokenizeFormula(formula, word_operators_, operator_symbols_, tokens);
  CheckParentheses(tokens);
  std::unique_ptr<TExpression> expression;
  try {
    expression = BuildTree(tokens);
  } catch (const EVellParserFormulaError&) {
    tokens.Reset();
    throw;
  } catch (const std::exception& error) {
    tokens.Reset();
    Raise(common::Format(messages::kUnableToEvaluate, formula, error.what()));
  }
  tokens.Reset();
  return expression;
}

std::unique_ptr<TExpression> TVellParser::CompileUnstored(std::string_view formula) {
  formula = common::Trim(formula);
  if (formula.empty()) Raise(std::string(messages::kEmptyFormula));
  return BuildExpression(formula);
}

TCustomValue& TVellParser::DefineVariable(std::string_view name, TVellDataType type) {
  // The lookup ignores case, so Rate and rate are one variable, which keeps the display text of
  // its first definition.
  auto& variable = variables_[std::string(name)];
  if (!variable) {
    variable = std::make_unique<TCustomValue>(name, type);
    variable->SetDisplayText(std::string(name));
  }
  // Expressions compiled earlier refer to the variable, so it is never replaced.
  if (variable->ResultType() != type) {
    Raise(common::Format(messages::kInternalError, "a variable defined again with another type"));
  }
  return *variable;
}

int TVellParser::Compile(std::string& formula) {
  formula = std::string(common::Trim(formula));
  if (formula.empty()) Raise(std::string(messages::kEmptyFormula));
  // The index starts at 0, so the count test keeps the first call from reading an empty list.
  // Compiling the last formula again is answered here without hashing, even if the case of letters
  // outside quotes differs.
  if (last_compiled_index_ >= 0 && last_compiled_index_ < ExpressionCount() &&
      SameFormula(expressions_[static_cast<std::size_t>(last_compiled_index_)].text, formula)) {
    return UseStored(last_compiled_index_, formula);
  }
  if (const int found = FindStored(formula); found >= 0) return UseStored(found, formula);
  // Cleared before building, so that a formula that fails or holds no value leaves no current
  // expression.
  current_expression_ = nullptr;

  std::unique_ptr<TExpression> expression = BuildExpression(formula);
  if (!expression) return -1;

  formula = expression->FormulaText();
  // Different spellings can share one canonical text. The tree just built is then dropped for the
  // stored one, which keeps each text in the list only once.
  if (const int found = FindStored(formula); found >= 0) return UseStored(found, formula);
  const int index = ExpressionCount();
  expressions_.push_back({formula, std::move(expression)});
  IndexExpression(std::hash<std::string_view>{}(formula), index);
  return UseStored(index, formula);
}

}  // namespace vellparser
