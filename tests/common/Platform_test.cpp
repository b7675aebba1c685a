/*
 * Checks the file and command-line helpers against the real system, with the expected results
 * chosen by platform where Windows and POSIX differ. The tests of file names mostly work on text
 * alone. Those built on PlatformFiles create files in a scratch folder, open them through
 * OpenForSharedReading and compare what is read, or the error thrown, with what is expected. Names
 * are passed as UTF-8 throughout, and Utf8 and Utf8Path convert them to and from filesystem paths.
 */
#include "tests/support/TemporaryFolder.h"
#include "common/Platform.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileErrors.h"
#include "common/ReplacementFile.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace common {
namespace {

struct ExtCase {
  std::string_view name;
  std::string_view extension;
};

// Only a dot that is the first character of the last name part is passed over: ".hidden" has no
// extension, but in "dir/..tpl" the second dot starts ".tpl". A drive colon ends a folder part
// just as a slash does, and a dot at the very end is an extension by itself.
constexpr ExtCase kExtCases[] = {
    {"model.tpl", ".tpl"},       {"a.b.c", ".c"},        {"/data/run.1/model", ""},
    {".hidden", ""},             {"/data/.tpl", ""},     {"C:\\runs\\model.tpl", ".tpl"},
    {"C:\\run.d\\model", ""},    {"C:model", ""},        {"dir/..tpl", ".tpl"},
    {"model.", "."},
};

TEST(ExtractFileExt, StopsAtSeparatorsAndIgnoresLeadingDot) {
  for (const ExtCase& c : kExtCases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(c.extension, ExtractFileExt(c.name));
  }
  EXPECT_EQ("a.b", RemoveFileExt("a.b.c"));
  EXPECT_EQ("/x/model", RemoveFileExt("/x/model.tpl"));
}

TEST(ExpandFileName, ResolvesRelativeParts) {
  std::string expanded = ExpandFileName("sub/../model.tpl");
  // The length is tested first because size() - 9 is unsigned: for a shorter text it would wrap
  // round and substr would throw.
  EXPECT_TRUE(expanded.size() > 9 && expanded.substr(expanded.size() - 9) == "model.tpl");
  EXPECT_EQ(std::string::npos, expanded.find(".."));
}

// On Windows path::string() would give the narrow code page, so the text goes through u8string(),
// whose char8_t characters are then copied to char.
std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// Building the path from char8_t marks the bytes as UTF-8; from plain char Windows would read them
// in its narrow code page.
std::filesystem::path Utf8Path(const std::string& utf8) { return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())); }

struct ExpandCase {
  const char* name;
  const char* expanded;
};

#ifdef _WIN32
// Drive letters, "/" written "\", relative parts resolved also above the folder given.
constexpr ExpandCase kExpandCases[] = {
    {"C:\\runs\\sub\\..\\model.tpl", "C:\\runs\\model.tpl"},
    {"C:/runs/./model.tpl", "C:\\runs\\model.tpl"},
    {"D:\\runs\\a\\b\\..\\..\\model", "D:\\runs\\model"},
    {"\\\\server\\share\\run\\..\\model.tpl", "\\\\server\\share\\model.tpl"},
};
#else
// No test creates these folders; the dots are resolved from the text of the name.
constexpr ExpandCase kExpandCases[] = {
    {"/runs/sub/../model.tpl", "/runs/model.tpl"},
    {"/runs/./model.tpl", "/runs/model.tpl"},
    {"/runs/a/b/../../model", "/runs/model"},
};
#endif

TEST(ExpandFileName, AbsoluteNamesInThePlatformsForm) {
  for (const ExpandCase& c : kExpandCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expanded, ExpandFileName(c.name));
  }
}

TEST(ExpandFileName, RelativeNamesStartAtTheCurrentFolder) {
  const std::string folder = Utf8(std::filesystem::current_path());
  const std::string expanded = ExpandFileName("sub/../model.tpl");
#ifdef _WIN32
  // Stops here if the name is too short to hold a drive, colon and backslash, as the lines below
  // index into it.
  ASSERT_GE(expanded.size(), 3u);
  EXPECT_EQ(":\\", expanded.substr(1, 2));
  EXPECT_EQ(std::string::npos, expanded.find('/'));
  EXPECT_EQ(folder + "\\model.tpl", expanded);
#else
  EXPECT_EQ('/', expanded.front());
  EXPECT_EQ(folder + "/model.tpl", expanded);
#endif
}

// Gives each test a scratch folder, folder_, from the base class, along with helpers to name and
// write files in it.
class PlatformFiles : public test_support::TemporaryFolderTest {
 protected:
  PlatformFiles() : TemporaryFolderTest("platform") {}
  /// The UTF-8 name of a file in the scratch folder.
  std::string NameOf(const std::string& utf8_name) const { return Utf8(folder_ / Utf8Path(utf8_name)); }

  // Lets unique_ptr close the stream on every way out of a test, also after a failed ASSERT. It is
  // not called for a null pointer.
  struct Closer {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  using File = std::unique_ptr<std::FILE, Closer>;

  /// Creates or replaces a file with the text.
  static void Write(const std::string& name, std::string_view text) {
    // The text has to be written before Commit; the tests read the file under its final name right
    // after this returns.
    TReplacementFile file(name);
    std::fwrite(text.data(), 1, text.size(), file.File());
    file.Commit();
  }

};

TEST_F(PlatformFiles, NamesBeyondAsciiAreTheSystemsOwn) {
  // Umlauts and a Greek capital delta: UTF-8 names reach the system as the same letters.
  const std::string name = NameOf("Grundwasser \xC3\x96l \xC3\x84rger \xCE\x94.txt");
  Write(name, "head\r\n");
  EXPECT_TRUE(FileExists(name));
  // Asks the standard library as well, so that a wrong conversion shared by Write and FileExists
  // would still show.
  EXPECT_TRUE(std::filesystem::exists(Utf8Path(name)));
  File file(OpenForSharedReading(name));
  // Eight zeroed bytes for six characters: the rest stays zero and ends the text for std::string.
  // Reading six also shows that "\r\n" is not shortened to one character.
  char text[8] = {};
  EXPECT_EQ(6u, std::fread(text, 1, sizeof text, file.get()));
  EXPECT_EQ("head\r\n", std::string(text));
  EXPECT_EQ(name, ExpandFileName(name));
}

TEST_F(PlatformFiles, ReadersShareTheFileWithReadersOnly) {
  const std::string name = NameOf("shared.txt");
  Write(name, "");
  // Stays open while the second reader opens the file; closing it earlier would leave no sharing
  // to test.
  File first(OpenForSharedReading(name));
  File second(OpenForSharedReading(name));
  EXPECT_NE(nullptr, second);
#ifdef _WIN32
  // Nobody may replace a file while it is being read.
  try {
    TReplacementFile replacement(name);
    ADD_FAILURE() << "the file was opened for writing while it was being read";
  } catch (const EFileError& error) {
    // Only the start is compared, as the reason after the colon comes from the system.
    EXPECT_TRUE(std::string(error.what()).starts_with("Unable to create file \"" + name + "\": ")) << error.what();
  }
#endif
}

TEST_F(PlatformFiles, MissingFilesAndFoldersAreOpenErrors) {
  const std::string missing = NameOf("missing.txt");
  // An empty name joined to the scratch folder gives the folder itself, with a separator at its
  // end that the message repeats.
  const std::string folder = NameOf("");
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {missing, "Unable to open file \"" + missing + "\": No such file or directory"},
      {folder, "Unable to open file \"" + folder + "\": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // If the open succeeds against expectation, the stream is closed at once and the failure is
      // recorded on the next line.
      File(OpenForSharedReading(c.name)).reset();
      ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
      EXPECT_EQ(c.message, std::string(error.what()));
    }
  }
  EXPECT_FALSE(FileExists(missing));
  EXPECT_FALSE(FileExists(folder));
}

// A device is no file of the model's: reading /dev/zero would never end and a console waits for
// a person. A pipe is read like a file.
TEST_F(PlatformFiles, DevicesAreRefusedAndPipesRead) {
#ifdef _WIN32
  const std::string device = "NUL";
#else
  const std::string device = "/dev/zero";
  // Existing is not enough to be readable: the same name is refused when it is opened below.
  EXPECT_TRUE(FileExists(device));
#endif
  try {
    File(OpenForSharedReading(device)).reset();
    ADD_FAILURE() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to open file \"" + device + "\": it is a device, not a file", std::string(error.what()));
  }
#ifndef _WIN32
  const std::string pipe = NameOf("pipe");
  ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
  EXPECT_TRUE(FileExists(pipe));
  // Opening a pipe for reading normally waits until someone opens it for writing, so the two ends
  // need two processes. The child writes and the parent reads.
  const pid_t writer = ::fork();
  ASSERT_LE(0, writer);
  if (writer == 0) {
    std::FILE* out = std::fopen(pipe.c_str(), "wb");
    std::fputs("through a pipe\n", out);
    // Closing flushes the text into the pipe, which _exit would not do. The child leaves by _exit
    // so that it runs neither the remaining tests nor the parent's clean-up.
    std::fclose(out);
    ::_exit(0);
  }
  File in(OpenForSharedReading(pipe));
  char text[32] = {};
  // Asks for 32 bytes, so the read ends only when the writer has closed its end; 15 is the length
  // of the line with its break.
  EXPECT_EQ(15u, std::fread(text, 1, sizeof text, in.get()));
  EXPECT_EQ("through a pipe\n", std::string(text));
  int status = 0;
  ::waitpid(writer, &status, 0);
#endif
}

TEST_F(PlatformFiles, PositionsBeyondTwoGibibytes) {
  const std::string name = NameOf("small.bin");
  Write(name, "");
  File file(OpenForSharedReading(name));
  // This is 4294967301; an offset cut to 32 bits would become 5, and TellFile would show it.
  const std::int64_t far = (std::int64_t{1} << 32) + 5;
  ASSERT_EQ(0, SeekFile(file.get(), far, SEEK_SET));
  EXPECT_EQ(far, TellFile(file.get()));
  // Seeking past the end of a file opened for reading does not lengthen it, so the end is still at
  // 0.
  ASSERT_EQ(0, SeekFile(file.get(), 0, SEEK_END));
  EXPECT_EQ(0, TellFile(file.get()));
}

TEST_F(PlatformFiles, SameFileByAnyNameOrLink) {
  const std::string file = NameOf("a.txt");
  const std::string copy = NameOf("b.txt");
  // Both files are empty, so comparing contents could not tell them apart; only their identity
  // can.
  for (const std::string& name : {file, copy}) Write(name, "");
  const std::string hard_link = NameOf("hard");
  std::filesystem::create_hard_link(Utf8Path(file), Utf8Path(hard_link));
  EXPECT_TRUE(IsSameFile(file, file));
  EXPECT_TRUE(IsSameFile(file, NameOf("./a.txt")));
  EXPECT_TRUE(IsSameFile(hard_link, file));
  EXPECT_FALSE(IsSameFile(file, copy));  // the same bytes, another file
  EXPECT_FALSE(IsSameFile(file, NameOf("missing.txt")));
  // Without a file there is nothing to identify, so even equal names give false.
  EXPECT_FALSE(IsSameFile(NameOf("missing.txt"), NameOf("missing.txt")));
  EXPECT_FALSE(IsSameFile("", ""));
#ifdef _WIN32
  EXPECT_TRUE(IsSameFile(file, NameOf("A.TXT")));  // names differ in case only
  // A file held open by a program that lets nobody write it is told all the same.
  File held(OpenForSharedReading(file));
  EXPECT_TRUE(IsSameFile(hard_link, file));
#else
  // Symbolic links are made only with rights that Windows gives to few accounts.
  const std::string symbolic_link = NameOf("symbolic");
  // The link is a file of its own in the folder, so a match means that it was followed to its
  // target.
  std::filesystem::create_symlink(Utf8Path(file), Utf8Path(symbolic_link));
  EXPECT_TRUE(IsSameFile(symbolic_link, file));
#endif
}

TEST(PlatformLineBreak, IsThePlatformsOwn) {
#ifdef _WIN32
  EXPECT_EQ("\r\n", PlatformLineBreak());
#else
  EXPECT_EQ("\n", PlatformLineBreak());
#endif
}

TEST(CommandLineArguments, OneTextPerArgumentProgramFirst) {
  char program[] = "varnock";
  char first[] = "model.tpl";
  char second[] = "with blank.pval";
  // Ends with a null pointer, as the argv of main does; the count of 3 leaves it out.
  char* argv[] = {program, first, second, nullptr};
  const std::vector<std::string> arguments = CommandLineArguments(3, argv);
#ifdef _WIN32
  // The system's own command line wins over argv; it is this test program's.
  ASSERT_FALSE(arguments.empty());
  EXPECT_FALSE(arguments[0].empty());
#else
  EXPECT_EQ((std::vector<std::string>{"varnock", "model.tpl", "with blank.pval"}), arguments);
#endif
}

#ifdef _WIN32
TEST(WidenText, Utf8AndAnsiTexts) {
  // Eight bytes become six wide characters, as the two letters beyond ASCII take two bytes each;
  // NarrowText has to restore the same bytes.
  EXPECT_EQ(L"Gr\u00FCn \u0394", WidenText("Gr\xC3\xBCn \xCE\x94"));
  EXPECT_EQ("Gr\xC3\xBCn \xCE\x94", NarrowText(L"Gr\u00FCn \u0394"));
  // A text that is not UTF-8 comes from the ANSI code page: one character per byte.
  EXPECT_EQ(4u, WidenText("caf\xE9").size());
  EXPECT_EQ(L"", WidenText(""));
}
#endif

}  // namespace
}  // namespace common
