#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "VarnockFixture.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "varnock/PvalReader.h"
#include "varnock/SplitValues.h"

namespace varnock {
namespace {

class PvalFile : public ProcessorTest {
 protected:
  /// Reads a PVAL file of that content; returns the error message or "".
  std::string Read(const std::string& content) {
    NewProcessor();
    processor_->OpenPvalFile(Write("p.pval", content));
    return ErrorOf([&] { processor_->ReadPvalFile(); });
  }
  double Value(const std::string& key) { return processor_->Parameters().at(key).Value; }
  bool ReadsAsTheRulesRead(const std::string& text);

};

TEST_F(PvalFile, SeparatorsAndExponentLetters) {
  ASSERT_EQ("", Read("# header\n3\nA 1.0\nb,2\nC , 3.5D-2\n"));
  EXPECT_EQ(3u, processor_->Parameters().size());
  EXPECT_EQ(1.0, Value("A"));
  EXPECT_EQ(2.0, Value("B"));
  EXPECT_DOUBLE_EQ(0.035, Value("C"));
  EXPECT_EQ("b", processor_->Parameters().at("B").Name);
  ASSERT_EQ("", Read("1\nX 1.5d3\n"));
  EXPECT_EQ(1500.0, Value("X"));
}

TEST_F(PvalFile, HiddenLinesAndComments) {
  ASSERT_EQ("", Read("#-- Z 9\n0\n#--K 5\n"));
  EXPECT_EQ(5.0, Value("K"));
  EXPECT_EQ(0u, processor_->Parameters().count("Z"));
  ASSERT_EQ("", Read("\r\n  \n1\n# not a parameter 1\n#-- H 2\nP 3\n"));
  EXPECT_EQ(2u, processor_->Parameters().size());
}

TEST_F(PvalFile, QuotedNameKeepsItsBlank) {
  ASSERT_EQ("", Read("1\n\"my par\" 4\n"));
  EXPECT_EQ("my par", processor_->Parameters().at("MY PAR").Name);
  // A second quoted value on the line leaves the first as it was.
  ASSERT_EQ("", Read("2\n\"my par\" \"4.5\"\n\"b\"\"q\" , 7\n"));
  EXPECT_EQ("my par", processor_->Parameters().at("MY PAR").Name);
  EXPECT_EQ(4.5, Value("MY PAR"));
  EXPECT_EQ(7.0, Value("B\"Q"));
  EXPECT_EQ("In the PVAL file, the value \"x y\" in \"\"my par\" \"x y\"\" could not be converted to a real number.",
            Read("1\n\"my par\" \"x y\"\n"));
}

struct PvalErrorCase {
  const char* content;
  const char* message;
};

TEST_F(PvalFile, Errors) {
  const PvalErrorCase cases[] = {
      {"", "Unable to read the number of parameters from the PVAL file"},
      {"# only a comment\n\n", "Unable to read the number of parameters from the PVAL file"},
      {"two\nA 1\n", "Unable to read the number of parameters from the PVAL file"},
      {"1.0\nA 1\n", "Unable to read the number of parameters from the PVAL file"},
      {"99999999999\n", "Unable to read the number of parameters from the PVAL file"},
      {"-1\n", "Argument out of range"},
      {"2\nA 1\na 2\n", "Duplicates not allowed in dictionary"},
      {"1\nA 1 ,\n",
       "In the PVAL file, \"A 1 ,\" does not have exactly two values separated by commas or whitespace."},
      {"1\n#-- A\n", "In the PVAL file, \"A\" does not have exactly two values separated by commas or whitespace."},
      {"1\nA 1.5x\n", "In the PVAL file, the value \"1.5x\" in \"A 1.5x\" could not be converted to a real number."},
      {"1\nA 1.5D3D\n",
       "In the PVAL file, the value \"1.5D3D\" in \"A 1.5D3D\" could not be converted to a real number."},
      {"2\nA 1\nB 2\nC 3\n", "Error reading PVAL file. Only 3 read instead of 2."},
      {"2\nA 1\nB 2\nC x\n", "In the PVAL file, the value \"x\" in \"C x\" could not be converted to a real number."},
      {"3\nA 1\n", "Error reading PVAL file. Only 1 read instead of 3."},
  };
  for (const PvalErrorCase& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(c.message, Read(c.content));
  }
}

// A PVAL file read line by line as the rules read, into a map by upper-cased name: the message
// of the first error ("" when there is none) and the parameters of the lines before it.
struct TRulesReading {
  std::string message;
  std::map<std::string, TParameter> parameters;
};

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", p), text.size());
    lines.push_back(text.substr(p, end - p));
    p = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

std::optional<double> ValueAsTheRulesRead(std::string text) {
  if (auto d = text.find('D'); d != std::string::npos) text[d] = 'E';
  if (auto d = text.find('d'); d != std::string::npos) text[d] = 'e';
  return common::ParseReal(text);
}

TRulesReading ReadAsTheRulesRead(const std::string& text) {
  TRulesReading reading;
  const std::vector<std::string> lines = LinesOf(text);
  std::size_t at = 0;
  std::vector<std::string> values;
  long long count = -1;
  for (; at < lines.size() && count < 0; ++at) {
    const std::string_view line = common::Trim(lines[at]);
    if (line.empty() || line.front() == '#') continue;
    SplitValues(line, values);
    const std::optional<std::int64_t> number = values.empty() ? std::nullopt : common::ParseInteger(values[0]);
    if (!number || *number < INT32_MIN || *number > INT32_MAX) {
      reading.message = "Unable to read the number of parameters from the PVAL file";
      return reading;
    }
    if (*number < 0) {
      reading.message = "Argument out of range";
      return reading;
    }
    count = *number;
  }
  if (count < 0) {
    reading.message = "Unable to read the number of parameters from the PVAL file";
    return reading;
  }
  long long ordinary = 0;
  for (; at < lines.size(); ++at) {
    std::string_view line = common::Trim(lines[at]);
    if (line.empty()) continue;
    const bool hidden = line.substr(0, 3) == "#--";
    if (line.front() == '#' && !hidden) continue;
    if (hidden) line = common::Trim(line.substr(3));
    SplitValues(line, values);
    if (values.size() != 2) {
      reading.message = "In the PVAL file, \"" + std::string(line) +
                        "\" does not have exactly two values separated by commas or whitespace.";
      return reading;
    }
    const std::optional<double> value = ValueAsTheRulesRead(values[1]);
    if (!value) {
      reading.message = "In the PVAL file, the value \"" + values[1] + "\" in \"" + std::string(line) +
                        "\" could not be converted to a real number.";
      return reading;
    }
    const bool add = hidden || ordinary < count;
    if (!hidden) ++ordinary;
    if (!add) continue;
    if (!reading.parameters.try_emplace(common::UpperCase(values[0]), TParameter{values[0], *value}).second) {
      reading.message = "Duplicates not allowed in dictionary";
      return reading;
    }
  }
  if (ordinary != count) {
    reading.message = "Error reading PVAL file. Only " + std::to_string(ordinary) + " read instead of " +
                      std::to_string(count) + ".";
  }
  return reading;
}

// A random PVAL file: mostly plain lines of a name and a number, and now and then every other
// form a line can take, with every line end; some files exceed the reader's buffer, and a few
// lines are longer than it. Names are unique but for a duplicate at a random distance in half
// the files (with its letters' case changed), and a bad line at a random place in a third.
// `lines` (0: a random number) are written, of which one in `other_forms` / 8 takes another
// form than a name, blanks and a number, and one in `long_names` has a long name.
std::string RandomPvalFile(std::mt19937& random, std::size_t lines = 0, unsigned other_forms = 40,
                           unsigned long_names = 30) {
  const auto pick = [&](std::initializer_list<const char*> texts) {
    return *(texts.begin() + random() % texts.size());
  };
  const auto number = [&]() {
    std::string text = pick({"", "", "-", "+"});
    text += std::to_string(random() % 100000);
    if (random() % 2 == 0) text += "." + std::to_string(random() % 1000000);
    // Among rare forms of lines, numbers in double-precision notation or quotes are rare too.
    const bool rare = other_forms > 40 && random() % 1000 != 0;
    if (random() % 5 == 0) {
      const char* letter = rare ? pick({"E", "e"}) : pick({"E", "e", "D", "d"});
      text += std::string(letter) + pick({"", "-", "+"}) + std::to_string(random() % 30);
    }
    if (!rare && random() % 20 == 0) text = "\"" + text + "\"";
    return text;
  };
  if (lines == 0) lines = random() % 4 == 0 ? 4000 + random() % 4000 : 1 + random() % 40;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < lines; ++i) {
    std::string name = pick({"p", "P", "hk_", "Sy", "kx_l1_pp"}) + std::to_string(i);
    if (random() % long_names == 0) name += std::string(random() % 30, 'q');
    names.push_back(name);
  }
  if (random() % 2 == 0 && lines > 1) {
    const std::size_t at = 1 + random() % (lines - 1);
    names[at] = names[random() % at];
    for (char& c : names[at]) c = static_cast<char>(std::isalpha(static_cast<unsigned char>(c)) ? c ^ 0x20 : c);
  }
  const std::size_t bad_at = random() % 3 == 0 ? random() % lines : lines;
  const auto blanks = [&]() { return std::string(1 + random() % 3, "  \t"[random() % 3]); };
  std::string body;
  std::size_t ordinary = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    const std::string& name = names[i];
    std::string line;
    const unsigned form = i == bad_at ? 40 + random() % 4 : std::min(8u, static_cast<unsigned>(random() % other_forms));
    if (form != 0 && form != 1 && form != 43) ++ordinary;
    switch (form) {
      case 0: line = "# a comment " + name; break;
      case 1: line = "#--" + blanks() + name + blanks() + number(); break;
      case 2: line = blanks() + "\r\n" + name + blanks() + number(); break;
      case 3: line = name + "," + number(); break;
      case 4: line = name + " , " + number(); break;
      case 5: line = "\"" + name + " x\"" + blanks() + number(); break;
      case 6: line = blanks() + name + blanks() + number() + blanks(); break;
      case 7: line = name + std::string(random() % 4 == 0 ? 70000 : 40, ' ') + number(); break;
      case 40: line = name + blanks() + pick({"1.5x", "abc", "1e400", "--1", "1.5D3D", "0x10", ".", "1,5"}); break;
      case 41: line = name + blanks() + number() + pick({",", " 7", " , "}); break;
      case 42: line = name; break;
      case 43: line = "#--" + name; break;
      default: line = name + blanks() + number();
    }
    body += line + pick({"\n", "\n", "\n", "\r\n", "\r"});
  }
  // Mostly the count of ordinary lines, now and then one more or fewer.
  std::string text = random() % 10 == 0 ? "# header\n" : "";
  text += std::to_string(random() % 5 == 0 ? ordinary + random() % 3 - 1 : ordinary) + "\n";
  return text + body;
}

// The names are added a batch of lines after they are read: a duplicate is found at any
// distance from the name it repeats, and a bad line after it still comes second, a bad line
// before it first.
TEST_F(PvalFile, DuplicatesAtEveryDistanceAndBadLinesAroundThem) {
  const std::string bad_line = "P_bad 1.5x";
  for (const int distance : {1, 2, 15, 16, 17, 255, 256, 257, 1000, 4999}) {
    for (const int bad_at : {-1, 2, 4998, 5001}) {
      SCOPED_TRACE(std::to_string(distance) + ", bad line at " + std::to_string(bad_at));
      std::string text = "6000\n";
      for (int i = 0; i < 6000; ++i) {
        if (i == bad_at) text += bad_line + "\n";
        text += i == 4999 ? 'p' : 'P';
        text += std::to_string(i == 4999 ? 4999 - distance : i);
        text += ' ';
        text += std::to_string(i);
        text += ".25\n";
      }
      ::testing::internal::CaptureStdout();
      const std::string message = Read(text);
      ::testing::internal::GetCapturedStdout();
      if (bad_at >= 0 && bad_at <= 4999) {
        EXPECT_EQ("In the PVAL file, the value \"1.5x\" in \"P_bad 1.5x\" could not be converted to a real number.",
                  message);
        EXPECT_EQ(static_cast<std::size_t>(bad_at), processor_->Parameters().size());
      } else {
        EXPECT_EQ("Duplicates not allowed in dictionary", message);
        EXPECT_EQ(4999u, processor_->Parameters().size());
      }
    }
  }
}

// The message and the parameters read are those of the rules; true when there is no message.
bool PvalFile::ReadsAsTheRulesRead(const std::string& text) {
  const TRulesReading expected = ReadAsTheRulesRead(text);
  ::testing::internal::CaptureStdout();  // the release notice of every processor
  const std::string message = Read(text);
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(expected.message, message);
  std::map<std::string, TParameter> read;
  for (const auto& [key, parameter] : processor_->Parameters()) read.emplace(key, parameter);
  EXPECT_EQ(expected.parameters.size(), read.size());
  for (const auto& [key, parameter] : expected.parameters) {
    const auto other = read.find(key);
    if (other == read.end()) {
      ADD_FAILURE() << "no parameter " << key;
      break;
    }
    EXPECT_EQ(parameter.Name, other->second.Name) << key;
    EXPECT_EQ(0, std::memcmp(&parameter.Value, &other->second.Value, sizeof(double))) << key;
  }
  return message.empty();
}

TEST_F(PvalFile, RandomFilesReadAsTheRulesRead) {
  std::mt19937 random(20261224);
  int without_error = 0;
  for (int round = 0; round < 400 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    if (ReadsAsTheRulesRead(RandomPvalFile(random))) ++without_error;
  }
  EXPECT_GT(without_error, 100);
}

// Large files of mostly plain lines, read in batches from the reader's buffer: lines of other
// forms, long names, duplicates and bad lines anywhere, among 300,000 lines (5 MB), come out as
// the rules say.
TEST_F(PvalFile, LargeRandomFilesReadAsTheRulesRead) {
  std::mt19937 random(20261221);
  int without_error = 0;
  for (int round = 0; round < 8 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const unsigned other_forms = round < 4 ? 8000000 : round < 6 ? 400000 : 2000;
    std::string text = RandomPvalFile(random, 300000, other_forms, round < 4 ? 2000000 : 50000);
    // Now and then the last line has no line end.
    if (round % 3 == 1) text.resize(text.find_last_not_of("\r\n") + 1);
    if (ReadsAsTheRulesRead(text)) ++without_error;
  }
  EXPECT_GT(without_error, 0);
}

// The lines of a name and a number alone are read from the reader's buffer, their numbers by
// the short reader; read the general way instead, large files give the same parameters, the
// same message and the same line of it.
TEST_F(PvalFile, PlainLinesReadAsTheGeneralWayReads) {
  struct TReading {
    std::string message;
    std::string line;
    std::map<std::string, TParameter> parameters;
    std::size_t plain = 0;
  };
  std::mt19937 random(20270105);
  std::size_t plain_lines = 0;
  for (int round = 0; round < 6 && !HasFailure(); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string text = RandomPvalFile(random, 100000, round < 3 ? 8000000 : 2000, round < 3 ? 2000000 : 50000);
    if (round % 2 == 1) text.resize(text.find_last_not_of("\r\n") + 1);
    const std::string path = Write("p.pval", text);
    const auto read = [&path](bool plain) {
      TErrorPlace errors;
      TPvalReader reader(errors);
      reader.SetPlainLines(plain);
      reader.Open(path);
      TReading reading;
      reading.message = ErrorOf([&] { reader.Read(); });
      reading.line = errors.Text();
      for (const auto& [key, parameter] : reader.Parameters()) reading.parameters.emplace(key, parameter);
      reading.plain = reader.LinesReadPlain();
      return reading;
    };
    const TReading plain = read(true);
    const TReading general = read(false);
    EXPECT_EQ(general.message, plain.message);
    EXPECT_EQ(general.line, plain.line);
    ASSERT_EQ(general.parameters.size(), plain.parameters.size());
    for (auto a = general.parameters.begin(), b = plain.parameters.begin(); a != general.parameters.end(); ++a, ++b) {
      ASSERT_EQ(a->first, b->first);
      EXPECT_EQ(a->second.Name, b->second.Name);
      EXPECT_EQ(0, std::memcmp(&a->second.Value, &b->second.Value, sizeof(double))) << a->first;
    }
    EXPECT_EQ(0u, general.plain);
    plain_lines += plain.plain;
  }
  // The plain way ran: most of the lines of the rounds without an early error took it.
  EXPECT_GT(plain_lines, 100000u);
}

}  // namespace
}  // namespace varnock
