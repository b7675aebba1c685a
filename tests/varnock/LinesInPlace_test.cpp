// A line of placeholders only is substituted where it is written, its names found two lines
// ahead. Each run here is made twice, so and with every line taken the general way, and the two
// must leave the same output file, message and warning, whatever the lines hold and wherever
// an error stands.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "VarnockFixture.h"

namespace varnock {
namespace {

class LinesInPlace : public VarnockTest {
 protected:
  struct TRunLeft {
    std::string message;
    std::string warning;
    std::string output;
    std::size_t in_place = 0;
  };
  TRunLeft RunWith(bool in_place) {
    std::filesystem::remove(folder_ / "model");
    TRunLeft left;
    {
      ::testing::internal::CaptureStdout();  // the release notice
      TParameterProcessor processor;
      processor.SetLinesInPlace(in_place);
      left.message = ErrorOf([&] { processor.Run({"varnock", "model.tpl", "params.pval"}); });
      left.warning = processor.PrecisionWarning();
      left.in_place = processor.LinesSubstitutedInPlace();
      ::testing::internal::GetCapturedStdout();
    }
    std::ifstream in(folder_ / "model", std::ios::binary);
    left.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return left;
  }
  void ExpectTheSameBothWays() {
    const TRunLeft in_place = RunWith(true);
    const TRunLeft general = RunWith(false);
    EXPECT_EQ(general.message, in_place.message);
    EXPECT_EQ(general.warning, in_place.warning);
    EXPECT_EQ(general.output.size(), in_place.output.size());
    EXPECT_TRUE(general.output == in_place.output);
    // The way under test ran, and the other did not.
    EXPECT_GT(in_place.in_place, 100u);
    EXPECT_EQ(0u, general.in_place);
  }
};

// What the lines of a generated template hold besides placeholders of parameters.
struct TTemplateShape {
  const char* title;
  unsigned formulas;         // one line in this many has a formula (0: none)
  unsigned narrow;           // one field in this many is too narrow for full precision (0: none)
  unsigned many;             // one line in this many has 70 placeholders (0: none)
  std::size_t unknown_at;    // the line of a placeholder naming no parameter (0: none)
  std::size_t unmatched_at;  // the line of a lone delimiter (0: none)
  // In the PVAL file: more than there are kept texts (131,072), so that a text is kept only
  // from a parameter's second use on, or fewer, so that every one is kept.
  std::size_t parameters;
  const char* line_end;
  bool last_line_end = true;  // false: the template's last line has none
};

std::string Name(std::size_t k) { return "Par" + std::to_string(k); }

std::string PvalFile(const TTemplateShape& shape, std::mt19937& random) {
  std::string text = std::to_string(shape.parameters) + "\n";
  for (std::size_t k = 0; k < shape.parameters; ++k) {
    // Short values, long ones, negative ones, and large and small ones.
    std::string value = random() % 7 == 0 ? "-" : "";
    value += std::to_string(random() % 100000);
    if (random() % 3 == 0) value.append(1, '.').append(std::to_string(random() % 10000000));
    if (random() % 5 == 0) value.append(1, 'E').append(std::to_string(static_cast<int>(random() % 40) - 20));
    text.append(Name(k)).append("  ").append(value).append("\n");
  }
  return text;
}

std::string Template(const TTemplateShape& shape, std::mt19937& random) {
  std::string text = "ptf $";
  text.append(shape.line_end).append("etf %").append(shape.line_end);
  const auto field = [&](std::size_t line) {
    const std::size_t k = random() % std::min<std::size_t>(shape.parameters, 3000);
    const std::string name = line == shape.unknown_at ? "nowhere" : Name(k);
    // A narrow field holds the name alone, too few characters for many values.
    const std::size_t width = shape.narrow && random() % shape.narrow == 0 ? 0 : 12 + random() % 10;
    std::string placeholder(1, '$');
    placeholder += name;
    placeholder.append(std::max(width, name.size() + 2) - name.size() - 2, ' ');
    placeholder += '$';
    return placeholder;
  };
  for (std::size_t line = 1; text.size() < (std::size_t{1} << 20); ++line) {
    std::string row(2, ' ');
    row += std::to_string(line);
    const std::size_t fields = shape.many && line % shape.many == 0 ? 70 : random() % 8;
    for (std::size_t f = 0; f < fields; ++f) {
      row += ' ';
      row += field(line);
      row += " x";
    }
    if (shape.formulas && line % shape.formulas == 0) {
      // A formula of a placeholder, which inside it is left-justified.
      const std::string name = Name(random() % 100);
      row += " %              2*$";
      row += name;
      row.append(20 - name.size(), ' ');
      row += "$%";
    }
    if (line == shape.unmatched_at) row += " $Par1";
    text.append(row).append(shape.line_end);
  }
  if (!shape.last_line_end) text.resize(text.size() - std::string_view(shape.line_end).size());
  return text;
}

TEST_F(LinesInPlace, AndTheGeneralWayLeaveTheSame) {
  const TTemplateShape shapes[] = {
      {"placeholders only, every text kept", 0, 0, 0, 0, 0, 5000, "\n"},
      {"placeholders only, texts kept from their second use", 0, 0, 0, 0, 0, 200000, "\n"},
      {"now and then a formula, a narrow field, many placeholders", 97, 500, 199, 0, 0, 5000, "\r\n"},
      {"everywhere formulas and narrow fields", 3, 7, 0, 0, 0, 5000, "\r"},
      {"an unknown parameter late", 0, 0, 0, 9011, 0, 5000, "\n"},
      {"an unmatched delimiter late", 0, 0, 0, 0, 7013, 5000, "\r\n"},
      {"a last line without a line end", 0, 0, 0, 0, 0, 5000, "\r\n", false},
  };
  std::mt19937 random(20270105);
  for (const TTemplateShape& shape : shapes) {
    SCOPED_TRACE(shape.title);
    Write("params.pval", PvalFile(shape, random));
    Write("model.tpl", Template(shape, random));
    ExpectTheSameBothWays();
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace varnock
