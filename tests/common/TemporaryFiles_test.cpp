#include "tests/support/TemporaryFolder.h"
#include "common/TemporaryFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/ReplacementFile.h"
#include "common/WindowsApi.h"

#ifndef _WIN32
#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace common {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

#ifdef _WIN32
unsigned long OwnProcess() { return GetCurrentProcessId(); }
#else
unsigned long OwnProcess() { return static_cast<unsigned long>(::getpid()); }
#endif

class TemporaryFiles : public test_support::TemporaryFolderTest {
 protected:
  TemporaryFiles() : TemporaryFolderTest("temporary") {}
  // The program tag of these tests' names, and back to the one of the other tests also when a
  // test stops at a failed assertion.
  void SetUp() override {
    TemporaryFolderTest::SetUp();
    TagTemporaryFiles("test");
  }
  void TearDown() override {
    TagTemporaryFiles("run");
    TemporaryFolderTest::TearDown();
  }
  TNativeName Native(const std::string& name) const { return (folder_ / name).native(); }
  void Put(const std::string& name) const { std::ofstream(folder_ / name, std::ios::binary) << "left"; }
  static std::string NameOf(const TNativeName& path) { return fs::path(path).filename().string(); }
};

// The suffix has one length; a name too long for it is cut to leave room, so that the longest
// name a folder takes (255 here) still has a temporary name, and a new text can be committed.
TEST_F(TemporaryFiles, NamesHaveAFixedSuffixWithinTheLongestName) {
  const std::string suffix_pattern = ".test-";
  for (const std::size_t length : {std::size_t{1}, std::size_t{100}, std::size_t{226}, std::size_t{240},
                                   std::size_t{253}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string own(length, 'm');
    const std::string name = NameOf(NextTemporaryName(Native(own)));
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(std::min(length, std::size_t{255} - 25) + 25, name.size()) << name;
    EXPECT_TRUE(name.starts_with(own.substr(0, std::min(length, std::size_t{230})))) << name;
    EXPECT_EQ(OwnProcess(), TemporaryNameProcess(name, "test").value_or(0)) << name;

    TReplacementFile file((folder_ / own).string());
    std::fputs("new", file.File());
    file.Commit();
    EXPECT_EQ((Names{own}), FolderNames());
    fs::remove(folder_ / own);
  }
}

TEST_F(TemporaryFiles, TheProcessOfATemporaryName) {
  struct Case {
    std::string_view name;
    std::optional<unsigned long> process;
  };
  const Case cases[] = {
      {"model.out.test-0000012345-00af.tmp", 12345},
      {".test-4294967295-0000.tmp", 4294967295},
      {"model.out.other-0000012345-00af.tmp", std::nullopt},  // another program's
      {"model.out.test-000001234-00af.tmp", std::nullopt},    // nine digits
      {"model.out.test-0000012345-00AF.tmp", std::nullopt},
      {"model.out.test-0000012345-00af.txt", std::nullopt},
      {"model.out.test-00000x2345-00af.tmp", std::nullopt},
      {"model.outtest-0000012345-00af.tmp", std::nullopt},
      {"model.out.12345-1.tmp", std::nullopt},  // the names of earlier versions
      {"test-0000012345-00af.tmp", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.process, TemporaryNameProcess(c.name, "test"));
  }
}

#ifndef _WIN32

// The process number of a process that has ended.
unsigned long EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return static_cast<unsigned long>(child);
}

std::string TemporaryOf(std::string_view program, unsigned long process, std::string_view output = "model.out") {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010lu", process);
  return std::string(output) + "." + std::string(program) + "-" + digits + "-0001.tmp";
}

// Only the temporary files of this program whose process has ended and that no process holds
// locked go: those of running processes, of this process, of other programs and other files
// stay, and each folder is cleaned once.
TEST_F(TemporaryFiles, StaleFilesOfEndedProcessesAreRemoved) {
  const unsigned long ended = EndedProcess();
  const unsigned long parent = static_cast<unsigned long>(::getppid());
  const std::string stale = TemporaryOf("test", ended);
  const std::string stale_other_output = TemporaryOf("test", ended, "listing.lst");
  const std::string running = TemporaryOf("test", parent);
  const std::string own = TemporaryOf("test", OwnProcess());
  const std::string other_program = TemporaryOf("othr", ended);
  const std::string locked = TemporaryOf("test", EndedProcess(), "locked.out");
  for (const std::string& name : {stale, stale_other_output, running, own, other_program, locked, std::string("a.tmp")}) {
    Put(name);
  }
  // A process that holds the file locked (on a machine that shares the folder, say) is running.
  const int held = ::open((folder_ / locked).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_LE(0, held);
  ASSERT_EQ(0, ::flock(held, LOCK_EX));
  const pid_t holder = ::fork();
  if (holder == 0) {
    const std::string out = (folder_ / "model.out").string();
    RemoveStaleTemporaryFiles(out);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(holder, &status, 0);
  Names expected = {"a.tmp", locked, other_program, own, running};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, FolderNames());
  ::close(held);

  // Once per folder in a process: a file left later waits for the next run.
  RemoveStaleTemporaryFiles((folder_ / "model.out").string());
  EXPECT_FALSE(fs::exists(folder_ / locked));
  Put(stale);
  RemoveStaleTemporaryFiles((folder_ / "other.out").string());
  EXPECT_TRUE(fs::exists(folder_ / stale));
}

// A new text in the making is held locked, also once closed and until it is in place: a run
// beside it, in a process that cannot see this one, leaves it.
TEST_F(TemporaryFiles, ANewTextIsHeldUntilItIsInPlace) {
  TReplacementFile file((folder_ / "model.out").string());
  std::fputs("new", file.File());
  const TNativeName temporary = file.TemporaryName();
  for (const bool closed : {false, true}) {
    if (closed) file.Close();
    const int probe = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_LE(0, probe);
    EXPECT_NE(0, ::flock(probe, LOCK_EX | LOCK_NB)) << (closed ? "closed" : "open");
    ::close(probe);
  }
  file.Commit();
  EXPECT_EQ((Names{"model.out"}), FolderNames());
}

#else

// On Windows a temporary file that no process holds open goes; one held open stays.
TEST_F(TemporaryFiles, StaleFilesThatNoProcessHoldsAreRemoved) {
  const std::string stale = "model.out.test-0000000001-0001.tmp";
  const std::string held = "model.out.test-0000000002-0001.tmp";
  Put(stale);
  Put(held);
  const HANDLE handle = CreateFileW(Native(held).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, handle);
  RemoveStaleTemporaryFiles((folder_ / "model.out").native());
  EXPECT_EQ((Names{held}), FolderNames());
  CloseHandle(handle);
}

#endif

}  // namespace
}  // namespace common
