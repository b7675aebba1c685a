#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <random>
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

// Names of 0 to 40 characters (letters of either case, digits, blanks, quotes and bytes above
// 127), many of them the same but for the case of their letters.
std::string RandomName(std::mt19937& random) {
  static const char kCharacters[] = "abcxyzABCXYZ_019 \"@[`{\xC9\xE9";
  std::string name(random() % 4 == 0 ? random() % 41 : random() % 12, 'a');
  for (char& c : name) c = kCharacters[random() % (sizeof kCharacters - 1)];
  return name;
}

std::string UpperCased(std::string name) {
  for (char& c : name) c = common::UpCase(c);
  return name;
}

// The name with the case of some of its letters turned.
std::string CaseChanged(std::string name, std::mt19937& random) {
  for (char& c : name) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letter && random() % 2 == 0) c = static_cast<char>(c ^ 0x20);
  }
  return name;
}

// The index against a map by upper-cased name: every name added or refused as the map says,
// found under every case, absent names not found, and every name given back as written; the
// table grows from nothing, and a text written for a parameter changes none of it.
TEST(ParameterIndex, RandomNamesAsAMapByUpperCasedName) {
  std::mt19937 random(20261223);
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(round);
    TParameterIndex index;
    if (round % 2 == 1) index.Reserve(3000);
    std::map<std::string, std::pair<std::string, double>> expected;
    for (int i = 0; i < 30000; ++i) {
      const std::string name = RandomName(random);
      const bool is_new = expected.try_emplace(UpperCased(name), name, static_cast<double>(i)).second;
      ASSERT_EQ(is_new, index.Add(name, static_cast<double>(i))) << name;
      if (i % 7 == 0) index.KeepsText(random() % index.Size());
    }
    ASSERT_EQ(expected.size(), index.Size());
    for (const auto& [key, parameter] : expected) {
      const std::string asked = CaseChanged(parameter.first, random);
      EXPECT_EQ(parameter.second, ValueOf(index, asked)) << asked;
      EXPECT_EQ(-1.0, ValueOf(index, asked + "q")) << asked;
    }
    std::map<std::string, std::pair<std::string, double>> given;
    index.ForEach([&](std::string_view name, double value) {
      EXPECT_TRUE(given.try_emplace(UpperCased(std::string(name)), std::string(name), value).second);
    });
    EXPECT_TRUE(expected == given);
  }
}

// While every parameter has a kept text of its own, each text is kept; in a larger table only
// from a parameter's second text on, marked in its record, which changes neither lookups nor
// the names given back nor the duplicates found.
TEST(ParameterIndex, TextsKeptFromTheSecondOnInALargeTable) {
  TParameterIndex small;
  ASSERT_TRUE(small.Add("k", 1.0));
  EXPECT_TRUE(small.KeepsText(0));
  EXPECT_TRUE(small.KeepsText(0));
  TParameterIndex large;
  constexpr int kCount = 200000;
  large.Reserve(kCount);
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(large.Add(Numbered('p', i), static_cast<double>(i)));
  for (int i = 0; i < kCount; i += 3) {
    const std::size_t parameter = large.Find(Numbered('P', i), TParameterIndex::Key(Numbered('P', i)));
    ASSERT_NE(TParameterIndex::kNotFound, parameter);
    EXPECT_FALSE(large.KeepsText(parameter));
    EXPECT_TRUE(large.KeepsText(parameter));
  }
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(i, ValueOf(large, Numbered('P', i)));
  EXPECT_FALSE(large.Add(Numbered('P', 3), 0.5));
  int given = 0;
  large.ForEach([&](std::string_view name, double value) {
    EXPECT_EQ(Numbered('p', static_cast<int>(value)), name);
    ++given;
  });
  EXPECT_EQ(kCount, given);
}

// The look-ahead of the line loop: the record PrefetchRecord names for a key, one line ahead,
// is the parameter's own for nine names in ten or more, so that Find compares that record alone; and
// Find given any number at all, right, wrong or none, answers as Find without one.
TEST(ParameterIndex, LookAheadNamesTheRecordAndNeverChangesTheAnswer) {
  for (const int count : {1, 16, 1000, 300000}) {
    SCOPED_TRACE(count);
    TParameterIndex index;
    index.Reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ASSERT_TRUE(index.Add(Numbered('p', i), static_cast<double>(i)));
    std::mt19937 random(static_cast<unsigned>(count));
    int named = 0;
    int asked = 0;
    for (int i = 0; i < 2 * count + 10; ++i) {
      // Every second name is of no parameter.
      const std::string name = i % 2 == 0 ? Numbered('P', i / 2 % count) : Numbered('q', i);
      const TParameterKey key = TParameterIndex::Key(name);
      const std::size_t expected = index.Find(name, key);
      const std::size_t likely = index.PrefetchRecord(key);
      if (expected != TParameterIndex::kNotFound) {
        ++asked;
        if (likely == expected) ++named;
      }
      const std::size_t wrong = static_cast<std::size_t>(random() % static_cast<unsigned>(count));
      for (const std::size_t given : {likely, wrong, TParameterIndex::kNotFound}) {
        ASSERT_EQ(expected, index.Find(name, key, given)) << name << " given " << given;
      }
    }
    EXPECT_GE(named, asked * 9 / 10);
  }
}

// Parameters appended and added in batches: the first duplicate is found at any distance from
// the name it repeats, within a batch or across batches, and ends the adding there.
TEST(ParameterIndex, FirstDuplicateOfABatchAtEveryDistance) {
  for (const std::size_t distance : {1u, 2u, 15u, 16u, 17u, 255u, 256u, 257u, 1000u, 4999u}) {
    SCOPED_TRACE(distance);
    TParameterIndex index;
    index.Reserve(5000);
    std::vector<std::uint64_t> hashes;
    for (std::size_t i = 0; i < 5000; ++i) {
      std::string name = Numbered('p', static_cast<int>(i));
      if (i == 4999) name = Numbered('P', static_cast<int>(4999 - distance));
      hashes.push_back(index.Append(name.data(), name.size(), name.size(), static_cast<double>(i)));
    }
    std::size_t added = 0;
    for (std::size_t at = 0; at < hashes.size() && added == at; at += 256) {
      const std::size_t count = std::min<std::size_t>(256, hashes.size() - at);
      added += index.AddAppended(hashes.data() + at, count);
    }
    EXPECT_EQ(4999u, added);
    EXPECT_EQ(4999u, index.Size());
    EXPECT_EQ(static_cast<double>(4999 - distance), ValueOf(index, Numbered('p', static_cast<int>(4999 - distance))));
  }
}

class IndexedRun : public ProcessorTest {
 protected:
  std::string ReadPval(const std::string& content) {
    NewProcessor();
    processor_->OpenPvalFile(Write("p.pval", content));
    return ErrorOf([&] { processor_->ReadPvalFile(); });
  }
  void ExpectKeptTextFollowsWidthAndJustification(const std::string& pval);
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
// needs a text of its own. So also among more parameters than have a kept text each, where a
// text is kept from the second on.
TEST_F(IndexedRun, KeptTextFollowsWidthAndJustification) {
  std::string many = "200002\nK 1.25\nL 0.000123456789\n";
  for (int i = 0; i < 200000; ++i) many += Numbered('f', i) + " 2\n";
  for (const std::string& pval : {std::string("2\nK 1.25\nL 0.000123456789\n"), many}) {
    SCOPED_TRACE(pval.size());
    ExpectKeptTextFollowsWidthAndJustification(pval);
  }
}

void IndexedRun::ExpectKeptTextFollowsWidthAndJustification(const std::string& pval) {
  ASSERT_EQ("", ReadPval(pval));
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
