#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>

#include "VarnockFixture.h"

namespace varnock {
namespace {

struct ReferenceCase {
  const char* line;
  const char* output;
};

class ArrayReferences : public VarnockTest {
 protected:
  void SetUp() override {
    VarnockTest::SetUp();
    Write("p.pval", "1\nP 2.5\n");
    Write("k1.dat", "1 2 3\n4 5 6\n");
    Write("big.dat", "123456\n");
    Write("neg.dat", "-3 -0.5\n");
    // The first line is the delimiter; after it come name, [layers rows columns] and data file. K1
    // has one layer of two rows and three columns, so K1[1,2,3] is 6.
    Write("a.arr", "!\nK1 [1 2 3] k1.dat\nBig [1,1,1] big.dat\nNeg [1,1,2] neg.dat\n");
  }

  /// Runs on model.tpl with the PVAL and arrays files; returns the error message or "".
  std::string RunOn(const std::string& body) {
    Write("model.tpl", "ptf $\netf %\n" + body);
    TParameterProcessor processor;
    std::string message = ErrorOf([&] { processor.Run({"varnock", "model.tpl", "p.pval", "a.arr"}); });
    warning_ = processor.PrecisionWarning();
    return message;
  }
  std::string Output() {
    std::ifstream in(folder_ / "model", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  /// Runs on each line alone and compares the output line.
  void ExpectWrittenAs(std::span<const ReferenceCase> cases) {
    for (const ReferenceCase& c : cases) {
      SCOPED_TRACE(c.line);
      ASSERT_EQ("", RunOn(std::string(c.line) + "\n"));
      EXPECT_EQ(std::string(c.output) + "\r\n", Output());
    }
  }
  /// The precision warning of the last run; "" when there was none.
  std::string warning_;
};

TEST_F(ArrayReferences, ReplacedByTheElementInTheRoomBeforeTheName) {
  // The room is the blanks between delimiter and name, and the element is right-justified in it:
  // three blanks give "  6". A parameter's field takes in its delimiters too, so "$ P $" is five
  // wide and gives "  2.5". Text between the closing bracket and the delimiter is dropped.
  const ReferenceCase cases[] = {
      {"!   K1[1,2,3]!", "  6"},
      {"a !  k1[1 1 2]! b", "a  2 b"},
      {"! K1[1, 2 ,1]!!  K1[1,1,1] extra!", "4 1"},
      {"!  big[1,1,1]!|", "1.2E5|"},  // wider than its room: inserted whole
      {"$ P $ ! K1[1,1,3]!", "  2.5 3"},
      {"no references", "no references"},
  };
  ExpectWrittenAs(cases);
}

// Inside a formula a negative element stays one operand; outside formulas it is written as it is.
TEST_F(ArrayReferences, NegativeElementsInsideFormulasAreEnclosed) {
  // Enclosed, -3 squared is 9, where the bare text -3^2 could read as -9. The result goes into the
  // room of the formula's delimiter and the blanks after it: "%  " is three wide and gives "  9".
  const ReferenceCase cases[] = {
      {"%  !  Neg[1,1,1]!^2%|", "  9|"},
      {"%                 10^!   Neg[1 1 2]!%|", " 0.316227766016838|"},
      {"%   ! Neg[1,1,2]!+1%|", " 0.5|"},  // wider than its room: inserted whole, and enclosed
      {"!  Neg[1,1,1]! %   !  Neg[1,1,1]!*2% !  Neg[1,1,1]!", "-3   -6 -3"},
      {"%   $ P $ - !  Neg[1,1,1]!%", " 5.5"},
  };
  ExpectWrittenAs(cases);
}

// An element written with fewer digits than it needs counts also when it is inserted whole;
// a directive line counts as a line of the template.
TEST_F(ArrayReferences, ElementsWithTooFewDigitsAreCounted) {
  Write("more.arr", "@\nK3 [1 1 1] big.dat\n");
  ASSERT_EQ("", RunOn("!  big[1,1,1]! !      Big[1,1,1]!\n%ReadArrays(more.arr)%\n@ K3[1,1,1]@\n"));
  EXPECT_EQ("1.2E5 123456\r\n1.2E5\r\n", Output());
  EXPECT_EQ("WARNING: 2 values were written with fewer digits than they need; the first is the array reference "
            "\"big[1,1,1]\" in line 3 of model.tpl: 123456 written as 1.2E5. Widen their fields.",
            warning_);
  ASSERT_EQ("", RunOn("%ReadArrays(more.arr)%\n@ K3[1,1,1]@\n"));
  EXPECT_EQ("WARNING: 1 value was written with fewer digits than it needs; it is the array reference \"K3[1,1,1]\" "
            "in line 4 of model.tpl: 123456 written as 1.2E5. Widen its field.",
            warning_);
}

// In Errors the message is the whole text and must not be null. In DirectiveErrors it is the
// beginning of the text, and null asks for some error, whatever it says.
struct ErrorCase {
  const char* line;
  const char* message;
};

TEST_F(ArrayReferences, Errors) {
  const ErrorCase cases[] = {
      {"! K1[1,1,1]! !", "Unmatched array delimiters in \"! K1[1,1,1]! !\"."},
      {"! K1 ! [1,1,1]", "missing array between array delimiters in \"! K1 ! [1,1,1]\"."},
      {"! K1[1,1,1 !]", "Unmatched \"[\" and \"]\" in ! K1[1,1,1 !]"},
      {"! K1 [1,1,1]!", "The character preceding the \"[\" character in \"! K1 [1,1,1]!\" is not a valid character for an array name."},
      {"![1,1,1]!", "The character preceding the \"[\" character in \"![1,1,1]!\" is not a valid character for an array name."},
      {"! K2[1,1,1]!", "An array named \"K2\" has not been read."},
      {"! K1[1,1]!", "There must be three indices separated by commas and/or spaces withing the brackets for K1 in the line \"! K1[1,1]!\"."},
      {"! K1[1,1,1,1]!", "There must be three indices separated by commas and/or spaces withing the brackets for K1 in the line \"! K1[1,1,1,1]!\"."},
      // An index beyond the array names the index, the array and its dimensions.
      {"! K1[0,1,1]!", "Invalid layer index 0 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"! K1[0,1,1]!\"."},
      {"! K1[2,1,1]!", "Invalid layer index 2 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"! K1[2,1,1]!\"."},
      {"! K1[1,3,1]!", "Invalid row index 3 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"! K1[1,3,1]!\"."},
      {"! K1[1,1,4]!", "Invalid column index 4 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"! K1[1,1,4]!\"."},
      {"! K1[1,1,99999999999999999999]!",
       "Invalid column index 99999999999999999999 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"! K1[1,1,99999999999999999999]!\"."},
      {"! K1[1,1,x]!", "Invalid column index x for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"! K1[1,1,x]!\"."},
      {"! Big[1,2,1]!", "Invalid row index 2 for \"Big\": it has 1 layer, 1 row and 1 column. The reference is in "
                        "\"! Big[1,2,1]!\"."},
      {"!K1[1,1,1]!", "Too little space between the array delimiter and the array name in !K1[1,1,1]!"},
      // The working line of a message holds the references replaced before it.
      {"!  K1[1,1,1]! ! K1[1,1,9]!", "Invalid column index 9 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \" 1 ! K1[1,1,9]!\"."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.message, RunOn(std::string(c.line) + "\n"));
  }
}

// Of a long line the message quotes the 80 characters around the reference, "..." where it cut.
TEST_F(ArrayReferences, ErrorsQuoteALongLineAroundTheReference) {
  const std::string x(700, 'x');
  const std::string y(700, 'y');
  const std::string head = "Invalid layer index 3 for \"K1\": it has 1 layer, 2 rows and 3 columns. The reference is in \"";
  const struct {
    std::string line;
    std::string quoted;
  } cases[] = {
      {x + " ! K1[3,1,1]! " + y, "..." + x.substr(0, 33) + " ! K1[3,1,1]! " + y.substr(0, 33) + "..."},
      {"! K1[3,1,1]! " + y, "! K1[3,1,1]! " + y.substr(0, 67) + "..."},
      {x + " ! K1[3,1,1]!", "..." + x.substr(0, 67) + " ! K1[3,1,1]!"},
      {x.substr(0, 68) + "! K1[3,1,1]!", x.substr(0, 68) + "! K1[3,1,1]!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.size());
    EXPECT_EQ(head + c.quoted + "\".", RunOn(c.line + "\n"));
  }
}

TEST_F(ArrayReferences, DirectiveReadsAnotherArraysFile) {
  Write("more data.dat", "7.5\n");
  Write("more.arr", "@\nK3 [1 1 1] \"more data.dat\"\n");
  ASSERT_EQ("", RunOn("%ReadArrays(\"more.arr\")%\n@   K3[1,1,1]@ ! K1[1,1,1]!\n"));
  // The new file's delimiter replaces the old one.
  EXPECT_EQ("7.5 ! K1[1,1,1]!\r\n", Output());
}

// A template of 5 MB over 140,000 parameters, large enough for every fast way of reading the
// PVAL file and of substituting lines: the references after a late ReadArrays( line are
// substituted, and a reference to an array never read fails there with its message.
TEST_F(ArrayReferences, AfterADirectiveLateInALargeTemplate) {
  constexpr int kParameters = 140000;
  std::string pval = std::to_string(kParameters) + "\n";
  for (int k = 0; k < kParameters; ++k) {
    pval.append("p").append(std::to_string(k)).append(" ").append(std::to_string(k % 97)).append(".25\n");
  }
  Write("p.pval", pval);
  Write("more.arr", "@\nArr [1 1 2] neg.dat\n");
  std::string body;
  std::string expected;
  for (int line = 0; line < 90000; ++line) {
    const int k = (line * 7919) % kParameters;
    std::string placeholder = "$p";
    placeholder += std::to_string(k);
    placeholder.resize(15, ' ');
    placeholder += '$';
    body.append(placeholder).append(" ").append(placeholder).append(" x\n");
    std::string field(16, ' ');
    const std::string value = std::to_string(k % 97).append(".25");
    field.replace(16 - value.size(), value.size(), value);
    expected.append(field).append(" ").append(field).append(" x\r\n");
  }
  const std::string late = "%ReadArrays(more.arr)%\n@      Arr[1,1,2]@ x\n";
  ASSERT_EQ("", RunOn(body + late + body));
  const std::string after_directive = "  -0.5 x\r\n";
  EXPECT_TRUE(Output() == expected + after_directive + expected);
  EXPECT_EQ("An array named \"NOSUCH\" has not been read.", RunOn(body + late + "@   NOSUCH[1,1,1]@\n" + body));
}

TEST_F(ArrayReferences, DirectiveErrors) {
  Write("dup.arr", "!\nk1 [1 1 1] big.dat\n");
  const ErrorCase cases[] = {
      {"%ReadArrays(more.arr", "Unbalanced parenthesis in \"%ReadArrays(more.arr\""},
      {"%ReadArrays()%", "Unbalanced parenthesis in \"%ReadArrays()%\""},
      {"%READARRAYS(\"\")%", "No arrays file is named in the directive \"%READARRAYS(\"\")%\"."},
      {"%readarrays(dup.arr)%", nullptr},
      {"%ReadArrays(none.arr)", nullptr},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::string message = RunOn(std::string(c.line) + "\n");
    if (c.message) {
      EXPECT_EQ(0u, message.find(c.message)) << message;
    } else {
      EXPECT_FALSE(message.empty());
    }
  }
  EXPECT_EQ("The array name \"k1\" read from \"" + (folder_ / "dup.arr").string() +
                "\" has already been used for another array.",
            RunOn("%readarrays(dup.arr)%\n"));
  EXPECT_EQ("Unable to open file \"" + (folder_ / "none.arr").string() + "\": No such file or directory",
            RunOn("%ReadArrays(none.arr)\n"));
}

TEST_F(ArrayReferences, BadDataFiles) {
  // The length is given because the text holds null bytes, where a C string would end; 12 takes in
  // the closing null. The literal is split so that E is not read as a further hex digit of \x7f.
  Write("garbage.dat", std::string("\x7f" "ELF\x01\x02\0\0 12", 12));
  Write("g.arr", "!\nG [1 1 1] garbage.dat\n");
  std::string message = RunOn("%ReadArrays(g.arr)\n");
  EXPECT_EQ(0u, message.find("Unable to convert \"")) << message;
  std::string long_line;
  // One line of a million values, exactly 10 * 100 * 1000, so the last index of each dimension
  // reaches the last value.
  for (int i = 0; i < 1000000; ++i) long_line += "1.5 ";
  Write("long.dat", long_line + "\n");
  Write("l.arr", "!\nL [10 100 1000] long.dat\n");
  ASSERT_EQ("", RunOn("%ReadArrays(l.arr)\n! L[10,100,1000]!\n"));
  EXPECT_EQ("1.5\r\n", Output());
}

}  // namespace
}  // namespace varnock
