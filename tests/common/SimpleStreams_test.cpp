#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TemporaryFolder.h"
#include "common/FileErrors.h"
#include "common/SimpleStreamReader.h"
#include "common/SimpleTextWriter.h"

namespace common {
namespace {

namespace fs = std::filesystem;

class SimpleStreams : public test_support::TemporaryFolderTest {
 protected:
  SimpleStreams() : TemporaryFolderTest("streams") {}

  std::string Write(const std::string& content) {
    std::string name = (folder_ / "file.txt").string();
    std::ofstream(name, std::ios::binary) << content;
    return name;
  }

  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> ReadAll(const std::string& content) {
    TSimpleStreamReader reader(Write(content));
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    return lines;
  }

};

TEST_F(SimpleStreams, EveryLineEndAndALastLineWithoutOne) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ((Lines{"a", "b", "c", "d"}), ReadAll("a\nb\rc\r\nd"));
  EXPECT_EQ((Lines{"a", "", "b"}), ReadAll("a\n\nb\n"));
  EXPECT_EQ((Lines{"a", "", "b"}), ReadAll("a\r\rb\r"));
  EXPECT_EQ((Lines{}), ReadAll(""));
  EXPECT_EQ((Lines{""}), ReadAll("\r\n"));
  EXPECT_EQ((Lines{std::string("x\0y", 3)}), ReadAll(std::string("x\0y\n", 4)));
}

// A file written line by line whose last line has no line end was cut while it was written:
// that line is refused, also when it spans the buffer; whole lines before it are given.
TEST_F(SimpleStreams, ACutLastLineIsRefusedWhenAsked) {
  struct Case {
    std::string content;
    std::size_t whole_lines;  // given before the cut line; npos for none cut
  };
  const std::size_t kNone = std::string::npos;
  const Case cases[] = {
      {"a\nb\n", kNone},
      {"a\r\nb\r\n", kNone},
      {"a\rb\r", kNone},
      {"", kNone},
      {"a\n5.3", 1},
      {"a\r\nb\r\n5", 2},
      {"5", 0},
      {"head\n" + std::string(200000, '7'), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content.substr(0, 20));
    TSimpleStreamReader reader(Write(c.content));
    reader.RefuseCutLastLine();
    std::size_t given = 0;
    std::string line;
    try {
      while (reader.ReadLine(line)) ++given;
      EXPECT_EQ(kNone, c.whole_lines);
    } catch (const EFileError& error) {
      EXPECT_EQ(c.whole_lines, given);
      EXPECT_EQ("\"" + (folder_ / "file.txt").string() + "\" ends inside a line (line " + std::to_string(given + 1) +
                    "); the model may have stopped while writing it.",
                error.what());
    }
  }
}

TEST_F(SimpleStreams, LinesAcrossBufferBoundaries) {
  // A CR at the end of one buffer and its LF at the start of the next make one line end.
  for (std::size_t first : {65535u, 65536u, 65537u, 200000u}) {
    SCOPED_TRACE(first);
    std::string content(first - 1, 'x');
    content += "\r\nnext\n";
    std::vector<std::string> lines = ReadAll(content);
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(first - 1, lines[0].size());
    EXPECT_EQ("next", lines[1]);
  }
  std::string huge(10 * 1024 * 1024, 'v');
  EXPECT_EQ(huge, ReadAll(huge).at(0));
}

// A text of lines of every length (some longer than the reader's buffer) and every line end;
// on odd rounds its last line has no end.
std::string RandomLines(std::mt19937& random, int round) {
  const std::string_view ends[] = {"\n", "\r", "\r\n", "\n\n", "\r\r\n"};
  std::string content;
  while (content.size() < 300000) {
    const std::size_t length = random() % 8 == 0 ? random() % 150000 : random() % 200;
    content.append(length, static_cast<char>('a' + random() % 26));
    content += ends[random() % std::size(ends)];
  }
  if (round % 2 == 1) content.append(random() % 1000, 'z');
  return content;
}

// Lines in batches are the lines one at a time, whatever the line ends and wherever the
// buffer's boundaries fall (a CR at the end of one buffer, its LF at the start of the next,
// lines longer than the buffer); every view of a batch holds its line until the next call.
TEST_F(SimpleStreams, LinesInBatchesAreTheLinesOneAtATime) {
  std::mt19937 random(20261221);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const std::string content = RandomLines(random, round);
    const std::vector<std::string> expected = ReadAll(content);
    for (const bool from_memory : {false, true}) {
      std::unique_ptr<TSimpleStreamReader> reader =
          from_memory ? TSimpleStreamReader::FromText(content, "memory.txt")
                      : std::make_unique<TSimpleStreamReader>(Write(content));
      std::vector<std::string> lines;
      std::vector<std::string_view> batch;
      while (reader->ReadLines(batch)) {
        EXPECT_FALSE(batch.empty());
        lines.insert(lines.end(), batch.begin(), batch.end());
      }
      EXPECT_TRUE(batch.empty());
      ASSERT_EQ(expected.size(), lines.size());
      EXPECT_TRUE(expected == lines);
    }
  }
}

// The whole lines of the buffer, split at LF, CR and CR LF by their reader, with ReadLine for
// a line that ends in no buffer, are the lines one at a time.
TEST_F(SimpleStreams, WholeLinesOfTheBufferAreTheLinesOneAtATime) {
  std::mt19937 random(20261222);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE(round);
    const std::string content = RandomLines(random, round);
    const std::vector<std::string> expected = ReadAll(content);
    TSimpleStreamReader reader(Write(content));
    std::vector<std::string> lines;
    std::string_view line;
    while (true) {
      const std::string_view text = reader.ReadWholeLines();
      if (text.empty()) {
        if (!reader.ReadLine(line)) break;
        lines.emplace_back(line);
        continue;
      }
      ASSERT_TRUE(text.back() == '\n' || text.back() == '\r');
      for (std::size_t p = 0; p < text.size();) {
        const std::size_t end = text.find_first_of("\r\n", p);
        lines.emplace_back(text.substr(p, end - p));
        p = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
      }
    }
    EXPECT_TRUE(reader.ReadWholeLines().empty());
    ASSERT_EQ(expected.size(), lines.size());
    EXPECT_TRUE(expected == lines);
  }
}

TEST_F(SimpleStreams, TextInMemoryReadsLikeAFile) {
  std::string text = std::string(70000, 'm') + "\r\nb\rc";
  auto reader = TSimpleStreamReader::FromText(text, "memory.txt");
  std::vector<std::string> lines;
  std::string line;
  while (reader->ReadLine(line)) lines.push_back(line);
  EXPECT_EQ((std::vector<std::string>{std::string(70000, 'm'), "b", "c"}), lines);
  EXPECT_EQ("memory.txt", reader->FileName());
}

// A UTF-8 byte-order mark that a Windows editor puts first in a file is no part of its first
// line, whichever way the file is read; anywhere else, or cut short, its bytes are text.
TEST_F(SimpleStreams, ByteOrderMarkAtTheStartOfAFileIsSkipped) {
  using Lines = std::vector<std::string>;
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {bom + "ptf $\r\netf %\r\n", {"ptf $", "etf %"}},
      {bom, {}},
      {bom + "\n", {""}},
      {bom + bom + "x", {bom + "x"}},
      {"a\n" + bom + "b", {"a", bom + "b"}},
      {" " + bom, {" " + bom}},
      {"\xEF\xBBx", {"\xEF\xBBx"}},
      {bom + std::string(70000, 'l') + "\nend", {std::string(70000, 'l'), "end"}},
  };
  enum class Way { kLine, kView, kBatch, kRest };
  for (const Case& c : cases) {
    for (const Way way : {Way::kLine, Way::kView, Way::kBatch, Way::kRest}) {
      SCOPED_TRACE(::testing::PrintToString(c.content.substr(0, 12)) + " way " + std::to_string(static_cast<int>(way)));
      TSimpleStreamReader reader(Write(c.content));
      Lines lines;
      std::string line;
      std::string_view view;
      std::vector<std::string_view> batch;
      switch (way) {
        case Way::kLine:
          while (reader.ReadLine(line)) lines.push_back(line);
          break;
        case Way::kView:
          EXPECT_EQ(c.lines.empty(), reader.EndOfStream());
          while (reader.ReadLine(view)) lines.emplace_back(view);
          break;
        case Way::kBatch:
          while (reader.ReadLines(batch)) lines.insert(lines.end(), batch.begin(), batch.end());
          break;
        case Way::kRest: {
          std::string rest;
          reader.ReadRest(rest, c.content.size());
          auto text = TSimpleStreamReader::FromText(rest, "rest");
          while (text->ReadLine(line)) lines.push_back(line);
          break;
        }
      }
      EXPECT_EQ(c.lines, lines);
    }
  }
  // Text in memory is taken as it is.
  const std::string text = bom + "a";
  std::string line;
  ASSERT_TRUE(TSimpleStreamReader::FromText(text, "memory.txt")->ReadLine(line));
  EXPECT_EQ(text, line);
}

TEST_F(SimpleStreams, EndOfStreamSkipsAPendingLineFeed) {
  TSimpleStreamReader reader(Write("a\r\n"));
  std::string line;
  EXPECT_FALSE(reader.EndOfStream());
  EXPECT_TRUE(reader.ReadLine(line));
  EXPECT_TRUE(reader.EndOfStream());
  EXPECT_FALSE(reader.ReadLine(line));
}

TEST_F(SimpleStreams, OpenErrorsNameTheFile) {
  std::string missing = (folder_ / "missing.txt").string();
  try {
    TSimpleStreamReader reader(missing);
    FAIL();
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to open file \"" + missing + "\": No such file or directory", std::string(error.what()));
  }
  try {
    TSimpleStreamReader reader(folder_.string());
    FAIL();
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to open file \"" + folder_.string() + "\": Is a directory", std::string(error.what()));
  }
  std::string nowhere = (folder_ / "no" / "such.txt").string();
  try {
    TSimpleStreamWriter writer(nowhere);
    FAIL();
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to create file \"" + nowhere + "\": No such file or directory", std::string(error.what()));
  }
}

// A line is held whole, so one longer than the most a line may be (a file without line ends,
// an endless pipe) is an error naming the file and the line; a file read whole is bounded too.
TEST_F(SimpleStreams, LinesAndFilesHeldWholeHaveALimit) {
  const std::string text = "short\n" + std::string(kMaxLineLength, 'a') + "\n" + std::string(kMaxLineLength + 1, 'b');
  auto reader = TSimpleStreamReader::FromText(text, "endless.txt");
  std::string_view line;
  ASSERT_TRUE(reader->ReadLine(line));
  ASSERT_TRUE(reader->ReadLine(line));
  EXPECT_EQ(kMaxLineLength, line.size());
  try {
    reader->ReadLine(line);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to read file \"endless.txt\": line 3 is longer than 67108864 characters, the most a line may be",
              std::string(error.what()));
  }
  const std::string name = Write(std::string(100000, 'x'));
  for (const std::size_t most : {std::size_t{100000}, std::size_t{99999}}) {
    SCOPED_TRACE(most);
    TSimpleStreamReader whole(name);
    std::string read;
    try {
      whole.ReadRest(read, most);
      EXPECT_EQ(100000u, read.size());
    } catch (const EFileError& error) {
      EXPECT_EQ(99999u, most);
      EXPECT_EQ("Unable to read file \"" + name + "\": it is longer than 99999 bytes, the most a file read whole may be",
                std::string(error.what()));
    }
  }
}

TEST_F(SimpleStreams, WriterEndsEveryLineWithCrLf) {
  std::string name = (folder_ / "out.txt").string();
  {
    TSimpleStreamWriter writer(name);
    writer.WriteLine("one");
    writer.WriteLine("");
    writer.WriteLine(std::string(100000, 'z'));
  }
  const std::string content = Contents(name);
  EXPECT_EQ("one\r\n\r\n" + std::string(100000, 'z') + "\r\n", content);
}

// Lines of every length across several blocks handed to the system, closed by Close and by
// the destructor.
TEST_F(SimpleStreams, WriterKeepsLinesAcrossItsBlocks) {
  std::string expected;
  for (const bool close : {true, false}) {
    SCOPED_TRACE(close);
    const std::string name = (folder_ / "blocks.txt").string();
    expected.clear();
    {
      TSimpleStreamWriter writer(name);
      for (int i = 0; i < 40000; ++i) {
        const std::string line(static_cast<std::size_t>(i % 97), static_cast<char>('a' + i % 26));
        writer.WriteLine(line);
        expected += line + "\r\n";
      }
      if (close) writer.Close();
    }
    const std::string content = Contents(name);
    EXPECT_EQ(expected.size(), content.size());
    EXPECT_TRUE(expected == content);
  }
}

// A file of an earlier run keeps its old text while the new lines are written, and is then
// replaced: only the new lines remain, whatever the old file's length and whether the writer
// was closed or dropped on an error. A discarded writer leaves the old text byte for byte.
TEST_F(SimpleStreams, WriterReplacesTheFileOfAnEarlierRun) {
  const std::string new_text = "new\r\n" + std::string(300000, 'n') + "\r\n";
  enum class End { kClose, kDrop, kDiscard };
  for (const std::size_t old_size : {std::size_t{0}, std::size_t{5}, new_text.size(), std::size_t{1000000}}) {
    for (const End end : {End::kClose, End::kDrop, End::kDiscard}) {
      SCOPED_TRACE(std::to_string(old_size) + " " + std::to_string(static_cast<int>(end)));
      const std::string old_text(old_size, 'o');
      const std::string name = Write(old_text);
      {
        TSimpleStreamWriter writer(name);
        writer.WriteLine("new");
        writer.WriteLine(std::string(300000, 'n'));
        EXPECT_TRUE(old_text == Contents(name));
        if (end == End::kClose) writer.Close();
        if (end == End::kDiscard) writer.Discard();
      }
      const std::string content = Contents(name);
      const std::string& expected = end == End::kDiscard ? old_text : new_text;
      EXPECT_EQ(expected.size(), content.size());
      EXPECT_TRUE(expected == content);
      EXPECT_EQ(1, std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }
  }
}

// A line changed in place where it is written, and a line taken back, between plain lines and
// across the blocks handed to the system.
TEST_F(SimpleStreams, WriterLinesChangedInPlaceOrTakenBack) {
  const std::string name = (folder_ / "edited.txt").string();
  std::string expected;
  {
    TSimpleStreamWriter writer(name);
    for (int i = 0; i < 30000; ++i) {
      const std::string line(static_cast<std::size_t>(i % 61), 'x');
      switch (i % 3) {
        case 0:
          writer.WriteLine(line);
          expected += line + "\r\n";
          break;
        case 1: {
          char* text = writer.BeginLine(line);
          std::string changed = line;
          if (!line.empty()) text[0] = changed[0] = 'y';
          writer.EndLine();
          expected += changed + "\r\n";
          break;
        }
        default:
          writer.BeginLine(line);
          writer.CancelLine();
      }
    }
    writer.Close();
  }
  const std::string content = Contents(name);
  EXPECT_EQ(expected.size(), content.size());
  EXPECT_TRUE(expected == content);
}

}  // namespace
}  // namespace common
