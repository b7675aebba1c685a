/*
 * Pins down how one surrounding pair of quotes is taken off a text, how observation records are
 * filed and found by name without regard to ASCII case, and how an extractor fills the records it
 * refers to. Dictionary and extractor both work on pointers to records owned by the test, so the
 * records are declared first and must stay at their address while they are in use. The dictionary
 * tests go from two names to names of 40 lengths and then to 20000 entries, which covers
 * comparison, hashing and growth in turn.
 */
#include "quillet/ObExtractorTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quillet/CheckFailure.h"
#include "TestSupport.h"

namespace quillet {
namespace {

// Quotes come off only when the first and last characters are the same quote character. What lies
// between is left as it is, so ''x'' becomes 'x' and 'a"b' keeps its inner double quote.
TEST(ExtractQuotedText, RemovesOnePairOfQuotes) {
  struct Case {
    std::string_view text;
    std::string_view expected;
  };
  const Case cases[] = {
      {"\"abc\"", "abc"},
      {"'abc'", "abc"},
      {"\"abc'", "\"abc'"},      // different quotes: unchanged
      {"\"", ""},                // one double quote alone
      {"'", ""},
      {"\"\"", ""},
      {"''x''", "'x'"},          // only one pair is removed
      {"'a\"b'", "a\"b"},
      {"abc", "abc"},
      {"a\"b\"", "a\"b\""},
      {"C:\\run\\lake 1.gag", "C:\\run\\lake 1.gag"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, ExtractQuotedText(c.text));
  }
}

// An empty text has no first character to look at, so it is refused with a check failure. The
// expected words are those that a check without a text of its own gives, once the location is cut
// off.
TEST(ExtractQuotedText, EmptyTextIsACheckFailure) {
  try {
    ExtractQuotedText("");
    FAIL() << "no failure";
  } catch (const ECheckFailure& failure) {
    EXPECT_EQ("Assertion failed", testing::WithoutLocation(failure.what(), "obextractortypes"));
  }
}

// A record under its own name.
TCustomWeightedObsValue Named(std::string name) {
  // The record is returned by value. Callers keep it in a variable before adding it, because the
  // dictionary takes its address.
  TCustomWeightedObsValue observation;
  observation.ObsName = std::move(name);
  return observation;
}

TEST(TObservationDictionary, NamesMatchWithoutRegardToCase) {
  TObservationDictionary dictionary;
  TCustomWeightedObsValue h1 = Named("H1");
  TCustomWeightedObsValue other = Named("h1");
  EXPECT_TRUE(dictionary.Add(&h1));
  // A refused name leaves the first record in place: the count stays 1 and both spellings still
  // find h1.
  EXPECT_FALSE(dictionary.Add(&other));
  EXPECT_EQ(&h1, dictionary.Find("h1"));
  EXPECT_EQ(&h1, dictionary.Find("H1"));
  EXPECT_EQ(nullptr, dictionary.Find("H2"));
  EXPECT_EQ(1u, dictionary.Count());
  dictionary.Clear();
  EXPECT_EQ(nullptr, dictionary.Find("H1"));
}

TEST(TObservationDictionary, OnlyAsciiLettersAreUpperCased) {
  TObservationDictionary dictionary;
  // The bytes E9 and C9 differ by hex 20, as the two cases of an ASCII letter do. Case folding
  // that went by that bit alone would take these two names for one.
  TCustomWeightedObsValue a = Named("well_\xe9");
  TCustomWeightedObsValue b = Named("WELL_\xc9");
  EXPECT_TRUE(dictionary.Add(&a));
  EXPECT_TRUE(dictionary.Add(&b));  // another byte, another name
  EXPECT_EQ(&a, dictionary.Find("WELL_\xe9"));
}

// Names of every length around the words the hash reads them in, with the characters next
// to the letters in code: each is found in the other case, and only in it.
TEST(TObservationDictionary, NamesOfEveryLengthMatchInTheOtherCase) {
  // The neighbours of the letter ranges are here: @ and [ around the capitals, ` and { around the
  // small letters. The step of 7 shares no factor with the 13 characters, so a name of 13 or more
  // uses them all. No two names have the same length, so no Add can meet a duplicate.
  const std::string pattern = "`aZ{@zA[mQ_9~";
  std::vector<std::string> names;
  for (std::size_t length = 1; length <= 40; ++length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += pattern[(i * 7 + length) % pattern.size()];
    names.push_back(name);
  }
  // Sized once and never grown, since the dictionary hands back the addresses of these elements.
  std::vector<TCustomWeightedObsValue> observations(names.size());
  TObservationDictionary dictionary;
  for (std::size_t i = 0; i < names.size(); ++i) {
    observations[i].ObsName = names[i];
    ASSERT_TRUE(dictionary.Add(&observations[i]));
  }
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    std::string swapped = names[i];
    for (char& c : swapped) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    EXPECT_EQ(&observations[i], dictionary.Find(swapped));
    std::string other = names[i];
    // The characters ^ and ~ also differ by hex 20. The name of length 4 ends in pattern[(3 * 7 +
    // 4) % 13], which is pattern[12] or ~, so it is looked up with ^ and must not be found.
    other.back() = other.back() == '~' ? '^' : '~';  // '^' and '~' are no letters
    EXPECT_EQ(nullptr, dictionary.Find(other));
  }
}

// The table grows many times over; every name must stay found, and taken, through each growth.
TEST(TObservationDictionary, NamesSurviveGrowthAndClear) {
  std::vector<TCustomWeightedObsValue> observations(20000);
  auto name_of = [](std::size_t i, bool upper) {
    std::string name = upper ? "HEAD_" : "head_";
    name += std::to_string(i);
    return name;
  };
  TObservationDictionary dictionary;
  for (std::size_t i = 0; i < observations.size(); ++i) {
    // Even indexes are stored as HEAD_ and odd ones as head_, so the lookups below always ask in
    // the case that was not stored.
    observations[i].ObsName = name_of(i, i % 2 == 0);
    ASSERT_TRUE(dictionary.Add(&observations[i]));
  }
  EXPECT_EQ(observations.size(), dictionary.Count());
  // An odd step makes the sample alternate between even and odd indexes (0, 97, 194), so both
  // spellings are tried.
  for (std::size_t i = 0; i < observations.size(); i += 97) {
    const std::string other_case = name_of(i, i % 2 != 0);
    EXPECT_EQ(&observations[i], dictionary.Find(other_case));
    TCustomWeightedObsValue again = Named(other_case);
    EXPECT_FALSE(dictionary.Add(&again));
  }
  EXPECT_EQ(nullptr, dictionary.Find(name_of(observations.size(), true)));
  dictionary.Clear();
  EXPECT_EQ(0u, dictionary.Count());
  EXPECT_EQ(nullptr, dictionary.Find("HEAD_0"));
  // After Clear a name is free again, and the lookup must give the new record rather than the one
  // held before.
  TCustomWeightedObsValue head = Named("HEAD_0");
  EXPECT_TRUE(dictionary.Add(&head));
  EXPECT_EQ(&head, dictionary.Find("head_0"));
}

TEST(TCustomObsExtractor, RefersToTheObservationsInOrder) {
  struct Extractor : TCustomObsExtractor {
    void ReadSimulatedValues() override {
      for (TCustomWeightedObsValue* observation : Observations) observation->SimulatedValue = 7;
    }
  };
  TCustomWeightedObsValue first;
  TCustomWeightedObsValue second;
  EXPECT_EQ(0.0, first.SimulatedValue);
  EXPECT_FALSE(first.Print);
  {
    // The extractor lives only in this block, so the values are checked after it is destroyed.
    Extractor extractor;
    extractor.AddObservation(&first);
    extractor.AddObservation(&second);
    EXPECT_EQ(2, extractor.ObservationCount());
    extractor.ReadSimulatedValues();
  }
  // The records outlive their reader.
  EXPECT_EQ(7, first.SimulatedValue);
  EXPECT_EQ(7, second.SimulatedValue);
}

}  // namespace
}  // namespace quillet
