#include "quillet/LineList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/FileErrors.h"
#include "common/Platform.h"
#include "common/SimpleStreamReader.h"
#include "TestSupport.h"

namespace quillet {
namespace {

using LineListFile = testing::ScratchFolder;

std::vector<std::string> LinesOf(const TLineList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < list.Count(); ++i) lines.emplace_back(list[i]);
  return lines;
}

TEST(TLineList, AddAndRead) {
  TLineList list;
  EXPECT_TRUE(list.Empty());
  list.Add("first");
  list.Add("");
  list.Add("third line");
  EXPECT_EQ((std::vector<std::string>{"first", "", "third line"}), LinesOf(list));
  list.Clear();
  EXPECT_EQ(0u, list.Count());
}

TEST(TLineList, AddingOneOfItsOwnLines) {
  TLineList list;
  list.Add("a line long enough to be moved when the buffer grows");
  for (int i = 0; i < 200; ++i) list.Add(list[0]);
  EXPECT_EQ(201u, list.Count());
  EXPECT_EQ(list[0], list[200]);
}

TEST(TLineList, ReserveKeepsTheLinesAndGrowingPastItStillWorks) {
  TLineList list;
  list.Add("before");
  list.Reserve(16, 2);
  EXPECT_EQ((std::vector<std::string>{"before"}), LinesOf(list));
  for (int i = 0; i < 100; ++i) list.Add(list[0]);
  EXPECT_EQ(101u, list.Count());
  EXPECT_EQ("before", list[100]);
}

TEST_F(LineListFile, LoadAcceptsEveryLineEndAndSkipsAByteOrderMark) {
  struct Case {
    std::string_view name;
    std::string_view content;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"mixed", "a\r\n\nb\rc", {"a", "", "b", "c"}},
      {"no_last_end", "a\nb", {"a", "b"}},
      {"empty", "", {}},
      {"nul_bytes", std::string_view("a\0b\n\0\n", 6), {std::string("a\0b", 3), std::string("\0", 1)}},
      {"cr_at_end", "a\r", {"a"}},
      {"lone_lf", "\n", {""}},
      {"crlf_then_no_last_end", "a\r\nb", {"a", "b"}},
      {"lf_then_cr", "a\n\rb", {"a", "", "b"}},
      {"crs_only", "\r\r", {"", ""}},
      // A UTF-8 byte-order mark is skipped at the start of the file only.
      {"byte_order_mark", "\xEF\xBB\xBF" "BEGIN\r\nEND", {"BEGIN", "END"}},
      {"byte_order_mark_only", "\xEF\xBB\xBF", {}},
      {"byte_order_mark_twice", "\xEF\xBB\xBF\xEF\xBB\xBF" "a", {"\xEF\xBB\xBF" "a"}},
      {"byte_order_mark_on_line_2", "a\n\xEF\xBB\xBF" "b", {"a", "\xEF\xBB\xBF" "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLineList list;
    list.LoadFromFile(WriteFile(c.name, c.content));
    EXPECT_EQ(c.lines, LinesOf(list));
  }
}

// Random texts of line ends, NUL bytes and runs of letters, long enough to span the blocks the
// file is read in: the list holds the lines the line reader gives.
TEST_F(LineListFile, LoadGivesTheLinesTheReaderGives) {
  std::mt19937_64 random(11);
  for (int round = 0; round < 60; ++round) {
    std::string content;
    const std::size_t pieces = random() % 2 == 0 ? random() % 40 : 20000 + random() % 20000;
    for (std::size_t i = 0; i < pieces; ++i) {
      switch (random() % 6) {
        case 0:
          content += '\n';
          break;
        case 1:
          content += '\r';
          break;
        case 2:
          content += "\r\n";
          break;
        case 3:
          content += '\0';
          break;
        default:
          content.append(random() % 12, static_cast<char>('a' + random() % 26));
      }
    }
    SCOPED_TRACE(round);
    const std::string name = WriteFile("random" + std::to_string(round), content);
    std::vector<std::string> expected;
    common::TSimpleStreamReader reader(name);
    std::string line;
    while (reader.ReadLine(line)) expected.push_back(line);
    TLineList list;
    list.LoadFromFile(name);
    ASSERT_EQ(expected, LinesOf(list));
  }
}

TEST_F(LineListFile, LoadOfALongLine) {
  const std::string long_line(300000, 'x');
  TLineList list;
  list.LoadFromFile(WriteFile("long", long_line + "\nshort"));
  ASSERT_EQ(2u, list.Count());
  EXPECT_EQ(long_line, list[0]);
  EXPECT_EQ("short", list[1]);
}

TEST_F(LineListFile, SaveWritesThePlatformLineBreak) {
  TLineList list;
  list.Add("one");
  list.Add("two");
  list.SaveToFile(PathOf("out.txt"));
  const std::string line_break(common::PlatformLineBreak());
  EXPECT_EQ("one" + line_break + "two" + line_break, ReadFile("out.txt"));
  TLineList empty;
  empty.SaveToFile(PathOf("out.txt"));
  EXPECT_EQ("", ReadFile("out.txt"));
}

TEST_F(LineListFile, WrittenAsItGrows) {
  // Enough lines for several pieces: the file gets every line once, in order, and the list
  // keeps counting the lines it no longer holds.
  TLineList list;
  list.Add("before");
  ASSERT_TRUE(list.WriteAsItGrows(PathOf("out.txt")));
  EXPECT_TRUE(list.WritingAsItGrows());
  const std::string line_break(common::PlatformLineBreak());
  std::string expected = "before" + line_break;
  constexpr int kLines = 200000;
  for (int i = 0; i < kLines; ++i) {
    const std::string line = "line " + std::to_string(i);
    list.Add(line);
    expected += line + line_break;
  }
  EXPECT_EQ(kLines + 1u, list.Count());
  EXPECT_LT(list.Text().size(), expected.size() / 4);
  EXPECT_EQ("line " + std::to_string(kLines - 1), list[list.Count() - 1]);
  list.SaveToFile(PathOf("out.txt"));
  EXPECT_FALSE(list.WritingAsItGrows());
  EXPECT_EQ(expected, ReadFile("out.txt"));
}

// The file of an earlier run keeps its old text while the list grows and is replaced at
// saving; a list dropped without saving leaves the old text.
TEST_F(LineListFile, WrittenAsItGrowsOverALongerFile) {
  const std::string old_text(2000000, 'o');
  for (const bool save : {true, false}) {
    SCOPED_TRACE(save);
    WriteFile("out.txt", old_text);
    {
      TLineList list;
      ASSERT_TRUE(list.WriteAsItGrows(PathOf("out.txt")));
      for (int i = 0; i < 100000; ++i) list.Add("a line that fills more than one piece");
      EXPECT_TRUE(old_text == ReadFile("out.txt"));
      list.Clear();
      list.Add("only line");
      if (save) list.SaveToFile(PathOf("out.txt"));
    }
    const std::string content = ReadFile("out.txt");
    EXPECT_TRUE((save ? "a line that fills" : old_text.substr(0, 17)) == content.substr(0, 17));
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()));
  }
}

// A file read whole may not be longer than the most a list takes, so that an endless input
// cannot take all memory.
TEST_F(LineListFile, ALoadedFileHasALimit) {
  const std::string name = WriteFile("big.txt", std::string(5000, 'x') + "\n" + std::string(5000, 'y'));
  TLineList list;
  list.LoadFromFile(name, 10001);
  EXPECT_EQ(2u, list.Count());
  try {
    list.LoadFromFile(name, 10000);
    FAIL() << "no failure";
  } catch (const common::EFileError& error) {
    EXPECT_EQ("Unable to read file \"" + name + "\": it is longer than 10000 bytes, the most a file read whole may be",
              std::string(error.what()));
  }
  EXPECT_EQ(0u, list.Count());
}

TEST_F(LineListFile, WritingAsItGrowsFailures) {
  // A file that cannot be created leaves the list as it was: the failure comes at saving.
  TLineList list;
  list.Add("kept");
  EXPECT_FALSE(list.WriteAsItGrows(folder_.string()));
  EXPECT_FALSE(list.WritingAsItGrows());
  EXPECT_EQ((std::vector<std::string>{"kept"}), LinesOf(list));
#if defined(__linux__)
  // A write that fails on the way is reported when the list is saved.
  TLineList full;
  ASSERT_TRUE(full.WriteAsItGrows("/dev/full"));
  for (int i = 0; i < 100000; ++i) full.Add("a line of a disk that is full");
  try {
    full.SaveToFile("/dev/full");
    FAIL() << "no failure";
  } catch (const common::EFileError& error) {
    EXPECT_EQ("Unable to write file \"/dev/full\": No space left on device", std::string(error.what()));
  }
#endif
}

TEST_F(LineListFile, FileErrors) {
  TLineList list;
  try {
    list.LoadFromFile(PathOf("missing.txt"));
    FAIL() << "no failure";
  } catch (const common::EFileError& error) {
    EXPECT_EQ("Unable to open file \"" + PathOf("missing.txt") + "\": No such file or directory",
              error.what());
  }
  try {
    list.LoadFromFile(folder_.string());
    FAIL() << "no failure";
  } catch (const common::EFileError& error) {
    EXPECT_EQ("Unable to open file \"" + folder_.string() + "\": Is a directory", error.what());
  }
  try {
    list.SaveToFile("");
    FAIL() << "no failure";
  } catch (const common::EFileError& error) {
    EXPECT_EQ("Unable to create file \"\": No such file or directory", std::string(error.what()));
  }
}

}  // namespace
}  // namespace quillet
