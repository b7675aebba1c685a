#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "VarnockFixture.h"
#include "varnock/ParameterIndex.h"

namespace varnock {
namespace {

std::vector<TParameter> Parameters(std::initializer_list<const char*> names) {
  std::vector<TParameter> parameters;
  double value = 1.0;
  for (const char* name : names) parameters.push_back({name, value++});
  return parameters;
}

double ValueOf(const TParameterIndex& index, std::string_view name) {
  const std::size_t slot = index.Find(name, TParameterIndex::Key(name));
  return slot == TParameterIndex::kNotFound ? -1.0 : index.Value(slot);
}

// Adds the parameters in order until one is refused; returns its position, or the count.
std::size_t AddAll(TParameterIndex& index, const std::vector<TParameter>& parameters) {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (!index.Add(parameters[i].Name, parameters[i].Value)) return i;
  }
  return parameters.size();
}

TEST(ParameterIndex, FindsShortAndLongNamesWithoutRegardToCase) {
  const std::vector<TParameter> parameters =
      Parameters({"hk_1", "HK_2", "a_name_longer_than_twelve", "A_NAME_LONGER_THAN_TWELVE_2", "", "my par"});
  TParameterIndex index;
  ASSERT_EQ(parameters.size(), AddAll(index, parameters));
  struct Case {
    const char* name;
    double value;
  };
  const Case cases[] = {{"HK_1", 1}, {"hk_2", 2}, {"A_Name_Longer_Than_Twelve", 3}, {"a_name_longer_than_twelve_2", 4},
                        {"", 5},     {"MY PAR", 6}, {"HK_3", -1},                 {"a_name_longer_than_twelv", -1},
                        {"HK_", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, ValueOf(index, c.name));
  }
}

// A name read as two words from a longer line must give the key of the name alone, whatever
// follows it and whatever its length around the word boundaries.
TEST(ParameterIndex, KeyOfANameInsideALineIsTheKeyOfTheName) {
  const char* const names[] = {"", "a", "p000000", "hk_layer", "hk_layer_zone_1", "hk_layer_zone_12",
                               "hk_layer_zone_123", "z\xE9ro", "[`{@~"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const std::string line = std::string(name) + "$ more text of the same line";
    const TParameterKey alone = TParameterIndex::Key(name);
    const TParameterKey inside = TParameterIndex::KeyAt(line.data(), std::strlen(name), line.size());
    EXPECT_EQ(alone.hash, inside.hash);
    EXPECT_EQ(alone.words[0], inside.words[0]);
    EXPECT_EQ(alone.words[1], inside.words[1]);
  }
  // Only the letters a to z count as their upper case.
  EXPECT_EQ(TParameterIndex::Key("HK_LAYER_ZONE_12").hash, TParameterIndex::Key("hk_layer_Zone_12").hash);
  EXPECT_NE(TParameterIndex::Key("Z\xC9RO").hash, TParameterIndex::Key("z\xE9ro").hash);
  EXPECT_NE(TParameterIndex::Key("{").hash, TParameterIndex::Key("[").hash);
}

TEST(ParameterIndex, NamesAroundTheWordBoundariesAreTold) {
  const std::vector<TParameter> parameters =
      Parameters({"abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmno", "abcdefghijklmnop", "abcdefghijklmnopq",
                  "abc\xE9", "abc"});
  TParameterIndex index;
  ASSERT_EQ(parameters.size(), AddAll(index, parameters));
  struct Case {
    const char* name;
    double value;
  };
  const Case cases[] = {{"ABCDEFG", 1},          {"ABCDEFGH", 2},          {"abcdefgHI", 3},
                        {"ABCDEFGHIJKLMNO", 4},  {"ABCDEFGHIJKLMNOP", 5},  {"abcdefghijklmnoPQ", 6},
                        {"ABC\xE9", 7},          {"ABC", 8},               {"ABC\xC9", -1},
                        {"ABCDEFGHIJKLMNOPQR", -1}, {"ABCDEFGHIJ", -1},    {"ABC ", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value, ValueOf(index, c.name));
  }
}

std::string Numbered(char letter, int number) {
  std::string name(1, letter);
  name += std::to_string(number);
  return name;
}

TEST(ParameterIndex, ManyParametersAreAllFound) {
  std::vector<TParameter> parameters;
  for (int i = 0; i < 50000; ++i) parameters.push_back({Numbered('p', i), static_cast<double>(i)});
  TParameterIndex index;
  ASSERT_EQ(parameters.size(), AddAll(index, parameters));
  for (int i = 0; i < 50000; i += 7) EXPECT_EQ(i, ValueOf(index, Numbered('P', i)));
  EXPECT_EQ(-1.0, ValueOf(index, "P50000"));
}

TEST(ParameterIndex, FirstDuplicateInFileOrder) {
  struct Case {
    std::vector<TParameter> parameters;
    std::size_t first_duplicate;
  };
  const Case cases[] = {
      {Parameters({"A", "B", "C"}), 3},
      {Parameters({"A", "B", "a", "b"}), 2},
      {Parameters({"X", "Y", "Z", "y", "x"}), 3},
      {Parameters({"Q", "R", "S", "q", "Q"}), 3},
      {Parameters({"a_name_longer_than_twelve", "k", "A_NAME_LONGER_THAN_TWELVE"}), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameters.size());
    TParameterIndex index;
    EXPECT_EQ(c.first_duplicate, AddAll(index, c.parameters));
  }
  // Duplicates far apart among many names, as the table is built while later keys are
  // computed ahead; the earliest of equal names keeps its value.
  std::vector<TParameter> many;
  for (int i = 0; i < 40; ++i) many.push_back({Numbered('v', i), static_cast<double>(i)});
  many.push_back({"V35", 100.0});
  many.push_back({"v3", 101.0});
  TParameterIndex index;
  EXPECT_EQ(40u, AddAll(index, many));
  EXPECT_EQ(35.0, ValueOf(index, "V35"));
  EXPECT_EQ(3.0, ValueOf(index, "v3"));
}

class IndexedRun : public ProcessorTest {
 protected:
  std::string ReadPval(const std::string& content) {
    NewProcessor();
    processor_->OpenPvalFile(Write("p.pval", content));
    return ErrorOf([&] { processor_->ReadPvalFile(); });
  }
};

// Only the first error in the order of the lines counts, and the parameters read are those
// before it.
TEST_F(IndexedRun, DuplicateAndBadLineInTheirOrder) {
  EXPECT_EQ("Duplicates not allowed in dictionary", ReadPval("3\nA 1\na 2\nB x\n"));
  EXPECT_EQ(1u, processor_->Parameters().size());
  EXPECT_EQ(1.0, processor_->Parameters().at("A").Value);
  EXPECT_EQ("In the PVAL file, the value \"x\" in \"B x\" could not be converted to a real number.",
            ReadPval("3\nA 1\nB x\na 2\n"));
  EXPECT_EQ(1u, processor_->Parameters().size());
  EXPECT_EQ("Duplicates not allowed in dictionary", ReadPval("2\nA 1\nB 2\n#-- b 3\nC 4\n"));
  EXPECT_EQ(2u, processor_->Parameters().size());
}

// A parameter keeps the text of its last field; another width or a place inside a formula
// needs a text of its own.
TEST_F(IndexedRun, KeptTextFollowsWidthAndJustification) {
  ASSERT_EQ("", ReadPval("2\nK 1.25\nL 0.000123456789\n"));
  processor_->SetDelimiters('$', '%');
  struct Case {
    const char* line;
    const char* output;
  };
  const Case cases[] = {
      {"$  K  $ $  K  $", "   1.25    1.25"},
      {"$ K $", " 1.25"},
      {"$  K  $", "   1.25"},
      {"%   $ K  $*2%", " 2.5"},
      {"$ K  $ %   $ K  $*2% $ K  $", "  1.25  2.5   1.25"},
      {"$   L   $ $ L $ $   L   $", "0.0001234 1.E-4 0.0001234"},
  };
  std::string output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    processor_->ProcessLine(c.line, output);
    EXPECT_EQ(c.output, output);
  }
}

}  // namespace
}  // namespace varnock
