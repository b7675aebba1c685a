/*
 * Checks expression nodes built argument by argument, with no formula text parsed. The fixture
 * looks up operators and functions in its parser's tables, creates a node and hands it ownership
 * of its arguments; the tests then evaluate, print or fold the tree. Several tests plant a
 * division by zero in one argument: an evaluation without an error shows that the argument was
 * skipped, and the error text shows that it was reached. Evaluation runs PrepareArguments and then
 * Evaluate, while folding starts at MakeConstant and leaves the node printing as a formula until
 * TakeFoldedValue.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "vellparser/VellParser.h"

namespace vellparser {
namespace {

// Builds trees by hand, without folding, to check evaluation and printing of unfolded nodes.
class NodesTest : public ::testing::Test {
 protected:
  // The name must be in the parser's function table, because the result of Find is dereferenced
  // unchecked.
  const TFunctionClass& Function(std::string_view name) const { return *parser_.Functions().Find(name); }

  // The implementation of an operator for the given operand types.
  const TOperatorArgumentDefinition& Operator(std::string_view name, std::uint8_t precedence, TVellDataType first,
                                              TVellDataType second) const {
    for (const TOperatorDefinition& definition : parser_.OperatorDefinitions()) {
      // The name alone does not pick an operator: the sign, for example, is "-" at precedence 1.
      // Callers look up a one-operand operator by giving its operand type twice.
      if (definition.OperatorName != name || definition.Precedence != precedence) continue;
      for (const TOperatorArgumentDefinition& combination : definition.ArgumentDefinitions) {
        if (combination.FirstArgumentType == first && combination.SecondArgumentType == second) return combination;
      }
    }
    throw std::logic_error("no such operator");
  }

  std::unique_ptr<TExpression> OperatorNode(std::string_view name, std::uint8_t precedence,
                                            std::unique_ptr<TConstant> left, std::unique_ptr<TConstant> right) {
    // The operand types are read here, before the moves below empty both pointers. An expression
    // also converts to a TConstant pointer, so whole subtrees can be passed as operands.
    const TOperatorArgumentDefinition& combination =
        Operator(name, precedence, left->ResultType(), right->ResultType());
    // Creation mode 0 names the node class in the operator's own definition; for other modes New
    // picks the class from the function.
    std::unique_ptr<TExpression> node =
        combination.CreationMode == 0
            ? TExpression::Create(combination.NodeClass, *combination.FunctionClass, parser_.SpecialImplementors())
            : TExpression::New(*combination.FunctionClass, parser_.SpecialImplementors());
    node->SetArgument(0, std::move(left));
    node->SetArgument(1, std::move(right));
    return node;
  }

  std::unique_ptr<TExpression> Call(std::string_view name) {
    return TExpression::New(Function(name), parser_.SpecialImplementors());
  }

  // A node that raises "Division by zero" when it is evaluated.
  std::unique_ptr<TExpression> Failing() {
    // Nothing is folded while the tree is built, so 1 DIV 0 stays harmless until something
    // evaluates or folds this node.
    return OperatorNode("DIV", 2, TConstant::CreateInteger(1), TConstant::CreateInteger(0));
  }

  // Returns the error text, or an empty string on success. PrepareArguments is inside the try so
  // that its errors are reported too; exceptions of other types pass through to the test.
  static std::string EvaluationError(TExpression& node) {
    try {
      node.PrepareArguments();
      node.Evaluate();
    } catch (const EVellParserError& error) {
      return error.what();
    }
    return "";
  }

  // GoogleTest constructs a new fixture for each test, so every test has its own parser, which
  // outlives the nodes local to the test body.
  TVellParser parser_;
};

TEST_F(NodesTest, AndStopsAtTheFirstFalseOperand) {
  auto stops = OperatorNode("AND", 2, TConstant::CreateBoolean(false), TConstant::CreateBoolean(true));
  auto comparison = OperatorNode("=", 4, Failing(), TConstant::CreateInteger(1));
  // The comparison replaces the placeholder operand. It wraps the failing Integer division because
  // this slot needs a Boolean.
  stops->SetArgument(1, std::move(comparison));
  EXPECT_NE(dynamic_cast<TAndExpression*>(stops.get()), nullptr);
  EXPECT_EQ(EvaluationError(*stops), "");
  EXPECT_FALSE(stops->BooleanResult());

  // The counterpart: a true first operand leaves the result open, so the second must be evaluated
  // and its error surfaces.
  auto goes_on = OperatorNode("AND", 2, TConstant::CreateBoolean(true), TConstant::CreateBoolean(true));
  goes_on->SetArgument(1, OperatorNode("=", 4, Failing(), TConstant::CreateInteger(1)));
  EXPECT_EQ(EvaluationError(*goes_on), "Division by zero");
}

TEST_F(NodesTest, OrStopsAtTheFirstTrueOperand) {
  auto stops = OperatorNode("OR", 3, TConstant::CreateBoolean(true), TConstant::CreateBoolean(true));
  stops->SetArgument(1, OperatorNode("=", 4, Failing(), TConstant::CreateInteger(1)));
  EXPECT_NE(dynamic_cast<TOrExpression*>(stops.get()), nullptr);
  EXPECT_EQ(EvaluationError(*stops), "");
  EXPECT_TRUE(stops->BooleanResult());
}

TEST_F(NodesTest, SelectionEvaluatesOnlyTheChosenResult) {
  auto if_node = Call("IfI");
  EXPECT_NE(dynamic_cast<TSelectExpression*>(if_node.get()), nullptr);
  if_node->SetArgument(0, TConstant::CreateBoolean(true));
  if_node->SetArgument(1, TConstant::CreateInteger(10));
  if_node->SetArgument(2, Failing());
  EXPECT_EQ(EvaluationError(*if_node), "");
  EXPECT_EQ(if_node->IntegerResult(), 10);
  if_node->SetArgument(0, TConstant::CreateBoolean(false));
  EXPECT_EQ(EvaluationError(*if_node), "Division by zero");
  EXPECT_EQ(if_node->IntegerResult(), 10);  // a failed evaluation keeps the previous value

  auto case_node = Call("CaseI");
  // The count is set before the slots are filled. Selector 2 picks argument 2, giving 20, while
  // the failing arguments 1 and 3 on either side stay untouched.
  case_node->SetArgumentCount(4);
  case_node->SetArgument(0, TConstant::CreateInteger(2));
  case_node->SetArgument(1, Failing());
  case_node->SetArgument(2, TConstant::CreateInteger(20));
  case_node->SetArgument(3, Failing());
  EXPECT_EQ(EvaluationError(*case_node), "");
  EXPECT_EQ(case_node->IntegerResult(), 20);
}

TEST_F(NodesTest, MultiInterpolateEvaluatesOnlyThePairsItNeeds) {
  const TFunctionClass& overload = *OverloadedFunctions().back();
  auto node = TExpression::New(overload, parser_.SpecialImplementors());
  // Guards the assumption that the last overload in the list is the interpolation function.
  ASSERT_NE(dynamic_cast<TMultiInterpolateExpression*>(node.get()), nullptr);
  node->SetArgumentCount(7);
  // The position comes first, then pairs of value and distance: 10 at 0 and 20 at 10. Position 5
  // lies halfway, so the result is 10 + (20 - 10) * 5 / 10 = 15, without the third pair.
  node->SetArgument(0, TConstant::CreateReal(5));
  node->SetArgument(1, TConstant::CreateReal(10));
  node->SetArgument(2, TConstant::CreateReal(0));
  node->SetArgument(3, TConstant::CreateReal(20));
  node->SetArgument(4, TConstant::CreateReal(10));
  node->SetArgument(5, OperatorNode("/", 2, TConstant::CreateReal(1), TConstant::CreateReal(0)));
  node->SetArgument(6, OperatorNode("/", 2, TConstant::CreateReal(1), TConstant::CreateReal(0)));
  EXPECT_EQ(EvaluationError(*node), "");
  EXPECT_DOUBLE_EQ(node->DoubleResult(), 15.0);
  // Position 50 lies beyond distance 10, so the failing third pair is now needed.
  node->SetArgument(0, TConstant::CreateReal(50));
  EXPECT_EQ(EvaluationError(*node), "Floating point division by zero");
}

TEST_F(NodesTest, AnIntegerForARealSlotIsWrappedInvisibly) {
  auto node = Call("AbsR");
  node->SetArgument(0, TConstant::CreateInteger(-3));
  EXPECT_NE(dynamic_cast<TIntToDoubleExpression*>(node->GetArgument(0)), nullptr);
  // The wrapper adds nothing to the text, and -3 keeps its Integer form; a Real would print as
  // "-3.".
  EXPECT_EQ(node->FormulaText(), "AbsR(-3)");
  EXPECT_EQ(EvaluationError(*node), "");
  EXPECT_EQ(node->DoubleResult(), 3.0);
}

TEST_F(NodesTest, AWrongArgumentTypeIsRejected) {
  auto node = Call("Length");
  try {
    node->SetArgument(0, TConstant::CreateReal(1));
    FAIL() << "a Real was accepted for a String slot";
  } catch (const EVellParserError& error) {
    EXPECT_STREQ(error.what(), "Error: a Real can not be assigned to a String variable.");
  }
  // The rejected argument must not have been stored: the slot is still empty after the exception.
  EXPECT_EQ(node->GetArgument(0), nullptr);
}

TEST_F(NodesTest, UnfoldedTreesPrintAsFormulas) {
  auto sum = OperatorNode("+", 3, TConstant::CreateInteger(1), TConstant::CreateInteger(2));
  EXPECT_EQ(sum->FormulaText(), "1 + 2");
  // The sum is an Integer and the 3 a Real, so the operator is looked up for mixed types. The sum
  // binds less tightly (precedence 3 against 2) and therefore prints in parentheses.
  auto product = OperatorNode("*", 2, std::move(sum), TConstant::CreateReal(3));
  EXPECT_EQ(product->FormulaText(), "(1 + 2) * 3.");

  auto abs = Call("AbsR");
  abs->SetArgument(0, std::move(product));
  EXPECT_EQ(abs->FormulaText(), "AbsR((1 + 2) * 3.)");

  const TOperatorArgumentDefinition& minus = Operator("-", 1, vdtInteger, vdtInteger);
  // Created directly because OperatorNode always fills two slots and the sign has one.
  auto sign = TExpression::Create(minus.NodeClass, *minus.FunctionClass, parser_.SpecialImplementors());
  sign->SetArgument(0, OperatorNode("+", 3, TConstant::CreateInteger(1), TConstant::CreateInteger(2)));
  EXPECT_EQ(sign->FormulaText(), "-(1 + 2)");

  auto max = Call("MaxR");
  max->SetArgumentCount(3);
  max->SetArgument(0, TConstant::CreateInteger(1));
  max->SetArgument(1, TConstant::CreateReal(2.5));
  max->SetArgument(2, TConstant::CreateReal(-1));
  EXPECT_EQ(max->FormulaText(), "MaxR(1, 2.5, -1.)");

  auto both = OperatorNode("AND", 2, TConstant::CreateBoolean(true),
                           OperatorNode("<", 4, TConstant::CreateInteger(1), TConstant::CreateInteger(2)));
  EXPECT_EQ(both->FormulaText(), "True and (1 < 2)");

  const TOperatorArgumentDefinition& negation = Operator("NOT", 0, vdtBoolean, vdtBoolean);
  auto not_node = TExpression::New(*negation.FunctionClass, parser_.SpecialImplementors());
  not_node->SetArgument(0, TConstant::CreateBoolean(true));
  EXPECT_EQ(not_node->FormulaText(), "not(True)");

  auto text = Call("UpperCase");
  text->SetArgument(0, TConstant::CreateFromStringLiteral("a"));
  EXPECT_EQ(text->FormulaText(), "UpperCase(\"a\")");
  EXPECT_EQ(Call("Pi")->FormulaText(), "Pi");
  EXPECT_EQ(Call("Sqrt")->FormulaText(), "Sqrt");
}

TEST_F(NodesTest, FoldingReplacesConstantSubTreesByValues) {
  auto product = OperatorNode("*", 2,
                              OperatorNode("+", 3, TConstant::CreateInteger(1), TConstant::CreateInteger(2)),
                              TConstant::CreateInteger(3));
  // Folding works from the inside out: 1 + 2 becomes the constant 3 in slot 0, then 3 * 3 gives
  // the returned 9.
  std::unique_ptr<TConstant> value = product->MakeConstant();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->IntegerResult(), 9);
  EXPECT_EQ(dynamic_cast<TExpression*>(product->GetArgument(0)), nullptr);
  EXPECT_EQ(product->FormulaText(), "3 * 3");
  product->TakeFoldedValue(*value);
  EXPECT_FALSE(product->HasFunction());
  EXPECT_EQ(product->FormulaText(), "9");
  // If the function were still called, the new argument would give 5 * 3 = 15.
  product->SetArgument(0, TConstant::CreateInteger(5));
  product->Evaluate();
  EXPECT_EQ(product->IntegerResult(), 9);  // a folded node no longer calls its function
}

TEST_F(NodesTest, FoldingEvaluatesEveryConstantArgument) {
  auto if_node = Call("IfI");
  if_node->SetArgument(0, TConstant::CreateBoolean(true));
  if_node->SetArgument(1, TConstant::CreateInteger(10));
  if_node->SetArgument(2, Failing());
  try {
    // Unlike evaluation, which would skip argument 2 when the condition is true, folding works out
    // each constant argument first and so meets the division by zero.
    if_node->MakeConstant();
    FAIL() << "the unselected constant argument was not folded";
  } catch (const EVellParserError& error) {
    EXPECT_STREQ(error.what(), "Division by zero");
  }
}

TEST_F(NodesTest, AFailedFoldInASlotIsRaisedByItsParent) {
  auto abs = Call("AbsI");
  // The placeholder carries a result type, so it fits the Integer slot, and keeps the exception
  // until the parent is folded.
  abs->SetArgument(0, std::make_unique<TFoldFailure>(vdtInteger, std::make_exception_ptr(EVellParserError("Range check error"))));
  EXPECT_THROW(abs->MakeConstant(), EVellParserError);
}

TEST_F(NodesTest, ACallWithoutArgumentsIsRejectedWhenEvaluated) {
  auto node = Call("Distance");
  EXPECT_EQ(EvaluationError(*node), "Error: the Distance function requires 4 arguments but none were supplied.");
  auto variable_count = Call("MinI");
  EXPECT_EQ(EvaluationError(*variable_count),
            "Error: the MinI function requires between 2 and 3 arguments but none were supplied.");
}

TEST_F(NodesTest, DiagramListsEveryNode) {
  auto node = Call("AbsR");
  node->SetArgument(0, TConstant::CreateReal(-2));
  std::vector<std::string> lines;
  node->Diagram(lines, 0);
  ASSERT_EQ(lines.size(), 2U);
  // A node's line holds its label and its formula, separated by a tab; the argument's line starts
  // with one more tab for its depth.
  EXPECT_EQ(lines[0], "AbsR  :: AbsR(Value)\tAbsR(-2.)  :: AbsR(Value)");
  EXPECT_EQ(lines[1], "\t-2.\t-2.");
  EXPECT_EQ(node->Prototype(), "AbsR(Value)");
}

TEST_F(NodesTest, NewChoosesTheNodeClassOfTheFunction) {
  EXPECT_NE(dynamic_cast<TSelectExpression*>(Call("CaseT").get()), nullptr);
  EXPECT_NE(dynamic_cast<TSelectExpression*>(Call("IfS").get()), nullptr);
  EXPECT_EQ(dynamic_cast<TSelectExpression*>(Call("Copy").get()), nullptr);
  EXPECT_NE(dynamic_cast<TIntToDoubleExpression*>(
                TExpression::New(IntToDoubleFunction(), parser_.SpecialImplementors()).get()),
            nullptr);
  auto xor_node = TExpression::New(XorImplementation(), parser_.SpecialImplementors());
  EXPECT_NE(dynamic_cast<TOperator*>(xor_node.get()), nullptr);
  // Both operands always decide an exclusive or, so it has no use for the partial evaluation of
  // AND and OR.
  EXPECT_EQ(dynamic_cast<TPartialEvaluationOperator*>(xor_node.get()), nullptr);
}

}  // namespace
}  // namespace vellparser
