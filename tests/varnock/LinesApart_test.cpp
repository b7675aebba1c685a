// Large templates and PVAL files are read and substituted in parts on several threads. Each
// run here is made twice, on one thread and on four, and the two must leave the same output
// file, screen and exit status, whatever the lines hold and wherever an error stands.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "ScreenOfRun.h"
#include "VarnockFixture.h"

namespace varnock {
namespace {

class LinesApart : public VarnockTest {
 protected:
  struct TRunLeft {
    TScreenOfRun screen;
    std::string output;
  };
  TRunLeft RunOn(const char* threads) {
    const TEnvironmentVariable variable("VARNOCK_THREADS", threads);
    std::filesystem::remove(dir_ / "model");
    TRunLeft left{RunProgram({"model.tpl", "params.pval"}), ""};
    std::ifstream in(dir_ / "model", std::ios::binary);
    left.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return left;
  }
  void ExpectTheSameOnOneAndFourThreads() {
    const TRunLeft one = RunOn("1");
    const TRunLeft four = RunOn("4");
    EXPECT_EQ(one.screen.status, four.screen.status);
    EXPECT_EQ(one.screen.screen, four.screen.screen);
    EXPECT_EQ(one.output.size(), four.output.size());
    EXPECT_TRUE(one.output == four.output);
    // Every run but one that fails in the PVAL file writes lines.
    if (one.screen.screen.find("params.pval") == std::string::npos) {
      EXPECT_GT(one.output.size(), 1000u) << one.screen.screen;
    }
  }
};

// What the lines of a generated template hold, besides placeholders of parameters whose values
// fit their fields at full precision.
struct TTemplateShape {
  const char* title;
  unsigned formulas;         // one line in this many has a formula (0: none)
  unsigned imprecise;        // one field in this many is too narrow for full precision (0: none)
  unsigned many;             // one line in this many has 70 placeholders (0: none)
  std::size_t unknown_at;    // the line of a placeholder naming no parameter (0: none)
  std::size_t unmatched_at;  // the line of a lone delimiter (0: none)
  // In the PVAL file: more than there are kept texts (131,072), so that lines are substituted
  // apart; 300,000 make the file large enough to be read in parts.
  std::size_t parameters;
  std::size_t duplicate_at;  // the PVAL line that names an earlier parameter again (0: none)
  const char* line_end;
  bool last_line_end = true;  // false: the template's last line has none
};

std::string Name(std::size_t k) { return "Par" + std::to_string(k); }

std::string PvalFile(const TTemplateShape& shape, std::mt19937& random) {
  std::string text = std::to_string(shape.parameters) + "\n";
  for (std::size_t k = 0; k < shape.parameters; ++k) {
    const std::size_t named = k == shape.duplicate_at ? k / 2 : k;
    // Short values, long ones, and large and small ones.
    std::string value = std::to_string(random() % 100000);
    if (random() % 3 == 0) value.append(1, '.').append(std::to_string(random() % 10000000));
    if (random() % 5 == 0) value.append(1, 'E').append(std::to_string(static_cast<int>(random() % 40) - 20));
    text.append(Name(named)).append("  ").append(value).append("\n");
  }
  return text;
}

std::string Template(const TTemplateShape& shape, std::mt19937& random) {
  std::string text = "ptf $";
  text.append(shape.line_end).append("etf %").append(shape.line_end);
  const auto field = [&](std::size_t line) {
    const std::size_t k = random() % std::min<std::size_t>(shape.parameters, 2000);
    const std::string name = line == shape.unknown_at ? "nowhere" : Name(k);
    // A narrow field holds the name alone, too few characters for many values.
    const std::size_t width = shape.imprecise && random() % shape.imprecise == 0 ? 0 : 14 + random() % 8;
    std::string placeholder(1, '$');
    placeholder += name;
    placeholder.append(std::max(width, name.size() + 2) - name.size() - 2, ' ');
    placeholder += '$';
    return placeholder;
  };
  for (std::size_t line = 1; text.size() < (std::size_t{5} << 20); ++line) {
    std::string row(2, ' ');
    row += std::to_string(line);
    const std::size_t fields = shape.many && line % shape.many == 0 ? 70 : random() % 8;
    for (std::size_t f = 0; f < fields; ++f) {
      row += ' ';
      row += field(line);
      row += " x";
    }
    if (shape.formulas && line % shape.formulas == 0) {
      // A formula of a placeholder, which inside it is left-justified; the formula's field is
      // its delimiter and the blanks before it.
      const std::string name = Name(random() % 100);
      row += " %              2*$";
      row += name;
      row.append(20 - name.size(), ' ');
      row += "$%";
    }
    if (line == shape.unmatched_at) row += " $Par1";
    text.append(row).append(shape.line_end);
  }
  return text;
}

TEST_F(LinesApart, OneAndFourThreadsLeaveTheSame) {
  const TTemplateShape shapes[] = {
      {"placeholders only", 0, 0, 0, 0, 0, 200000, 0, "\n"},
      {"now and then a formula, a narrow field, many placeholders", 997, 5000, 1999, 0, 0, 200000, 0, "\r\n"},
      {"everywhere formulas and narrow fields", 3, 7, 0, 0, 0, 200000, 0, "\r"},
      {"an unknown parameter late", 0, 0, 0, 30011, 0, 200000, 0, "\n"},
      {"an unmatched delimiter late", 0, 0, 0, 0, 25013, 200000, 0, "\r\n"},
      {"a large PVAL file", 1999, 9973, 0, 0, 0, 300000, 0, "\n"},
      {"a large PVAL file naming a parameter twice", 0, 0, 0, 0, 0, 300000, 280000, "\n"},
      {"a last line without a line end", 0, 0, 0, 0, 0, 200000, 0, "\r\n", false},
  };
  std::mt19937 random(20261221);
  for (const TTemplateShape& shape : shapes) {
    SCOPED_TRACE(shape.title);
    Write("params.pval", PvalFile(shape, random));
    std::string text = Template(shape, random);
    if (!shape.last_line_end) text.resize(text.size() - std::string_view(shape.line_end).size());
    Write("model.tpl", text);
    ExpectTheSameOnOneAndFourThreads();
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace varnock
