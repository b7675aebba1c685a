#include "tests/support/TemporaryFolder.h"
#include "common/ReplacementFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileErrors.h"
#include "common/WindowsApi.h"

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace common {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

class ReplacementFile : public test_support::TemporaryFolderTest {
 protected:
  ReplacementFile() : TemporaryFolderTest("replace") {}
  void SetUp() override {
    TemporaryFolderTest::SetUp();
    name_ = PathOf("model.out");
  }

  static void Put(const std::string& name, std::string_view text) {
    std::ofstream(name, std::ios::binary) << text;
  }
  static std::string Contents(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static void Write(TReplacementFile& file, std::string_view text) {
    ASSERT_EQ(text.size(), std::fwrite(text.data(), 1, text.size(), file.File()));
    ASSERT_EQ(0, std::fflush(file.File()));
  }

  std::string name_;
};

// Until the new text is committed the file keeps its old text, whatever is written; the new
// text waits beside it under a name of its own, which is gone afterwards.
TEST_F(ReplacementFile, TheOldTextStaysUntilTheNewOneIsCommitted) {
  const std::string old_text = std::string(100000, 'o') + "\r\n";
  for (const std::string& new_text : {std::string("short"), std::string(), std::string(300000, 'n')}) {
    SCOPED_TRACE(new_text.size());
    Put(name_, old_text);
    TReplacementFile file(name_);
    Write(file, new_text);
    EXPECT_EQ(old_text, Contents(name_));
    const Names during = FolderNames();
    ASSERT_EQ(2u, during.size());
    EXPECT_EQ("model.out", during[0]);
    EXPECT_TRUE(during[1].starts_with("model.out.") && during[1].ends_with(".tmp")) << during[1];
    file.Commit();
    EXPECT_TRUE(new_text == Contents(name_));
    EXPECT_EQ((Names{"model.out"}), FolderNames());
    EXPECT_EQ(nullptr, file.File());
  }
}

// Discarded, or dropped without a commit, the new text leaves no trace: an earlier file is
// byte for byte as it was, and a file that did not exist still does not.
TEST_F(ReplacementFile, ADiscardedTextLeavesTheFileAsItWas) {
  for (const bool existed : {true, false}) {
    for (const bool discard : {true, false}) {
      SCOPED_TRACE(std::string(existed ? "earlier file" : "no file") + (discard ? ", discarded" : ", dropped"));
      std::error_code ignored;
      fs::remove(name_, ignored);
      if (existed) Put(name_, "old\r\n");
      {
        TReplacementFile file(name_);
        Write(file, std::string(70000, 'n'));
        if (discard) file.Discard();
      }
      EXPECT_EQ(existed ? Names{"model.out"} : Names{}, FolderNames());
      if (existed) {
        EXPECT_EQ("old\r\n", Contents(name_));
      }
    }
  }
}

// Two new texts of one name, committed one after the other: the file is the last one whole.
TEST_F(ReplacementFile, TwoTextsOfOneNameLeaveTheLastWhole) {
  Put(name_, "old");
  TReplacementFile first(name_);
  TReplacementFile second(name_);
  EXPECT_NE(first.TemporaryName(), second.TemporaryName());
  Write(first, std::string(50000, '1'));
  Write(second, std::string(20000, '2'));
  first.Commit();
  EXPECT_EQ(std::string(50000, '1'), Contents(name_));
  second.Commit();
  EXPECT_EQ(std::string(20000, '2'), Contents(name_));
  EXPECT_EQ((Names{"model.out"}), FolderNames());
}

TEST_F(ReplacementFile, CreateErrorsNameTheFile) {
  const std::string nowhere = (folder_ / "no" / "model.out").string();
  struct Case {
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {nowhere, "Unable to create file \"" + nowhere + "\": No such file or directory"},
      {folder_.string(), "Unable to create file \"" + folder_.string() + "\": Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      TReplacementFile file(c.name);
      ADD_FAILURE() << "no error";
    } catch (const EFileError& error) {
      EXPECT_EQ(c.message, std::string(error.what()));
    }
  }
}

#ifdef _WIN32

// A file held open by a program that lets nobody remove it cannot be replaced: told when the
// new text is begun, or when it is committed if the program opened the file in between; the
// file keeps its old text and no temporary file is left.
TEST_F(ReplacementFile, AFileHeldOpenByAnotherProgramIsAClearError) {
  Put(name_, "old");
  const std::wstring wide = fs::path(name_).wstring();
  const auto hold = [&] {
    return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
  };
  HANDLE held = hold();
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  try {
    TReplacementFile file(name_);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("Unable to create file \"" + name_ + "\": ")) << error.what();
  }
  CloseHandle(held);
  TReplacementFile file(name_);
  Write(file, "new");
  held = hold();
  ASSERT_NE(INVALID_HANDLE_VALUE, held);
  try {
    file.Commit();
    ADD_FAILURE() << "no error";
  } catch (const EFileError& error) {
    EXPECT_TRUE(std::string(error.what()).starts_with("Unable to write file \"" + name_ + "\": ")) << error.what();
  }
  CloseHandle(held);
  EXPECT_EQ("old", Contents(name_));
  EXPECT_EQ((Names{"model.out"}), FolderNames());
}

#else

// The new text keeps the old file's permissions, a link keeps naming its file, which gets the
// new text, and a device is written as it is.
TEST_F(ReplacementFile, PermissionsLinksAndDevicesStay) {
  Put(name_, "old");
  ASSERT_EQ(0, ::chmod(name_.c_str(), 0640));
  const std::string link = (folder_ / "link.out").string();
  fs::create_symlink("model.out", link);
  TReplacementFile file(link);
  Write(file, "new");
  file.Commit();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ("new", Contents(name_));
  struct stat status {};
  ASSERT_EQ(0, ::stat(name_.c_str(), &status));
  EXPECT_EQ(0640u, status.st_mode & 07777);
  EXPECT_EQ((Names{"link.out", "model.out"}), FolderNames());

  TReplacementFile device("/dev/null");
  EXPECT_TRUE(device.TemporaryName().empty());
  Write(device, "nothing");
  device.Commit();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A link whose file does not exist yet (a dangling link) names the file to write, as a link
// whose file exists does: the file is created where the link points, through a chain of links
// and relative to each link's folder, and the link stays. Links that name each other are an
// error naming the file.
TEST_F(ReplacementFile, ALinkWhoseFileIsMissingGetsItsFile) {
  fs::create_directories(folder_ / "runs");
  fs::create_symlink("runs/model.out", folder_ / "link.out");
  fs::create_symlink("../link.out", folder_ / "runs" / "chain.out");
  for (const std::string name : {"link.out", "runs/chain.out"}) {
    SCOPED_TRACE(name);
    std::error_code ignored;
    fs::remove(folder_ / "runs" / "model.out", ignored);
    TReplacementFile file((folder_ / name).string());
    Write(file, "new " + name);
    file.Commit();
    EXPECT_TRUE(fs::is_symlink(folder_ / name));
    EXPECT_EQ("new " + name, Contents((folder_ / "runs" / "model.out").string()));
    EXPECT_EQ((Names{"link.out", "runs"}), FolderNames());
  }
  fs::create_symlink("loop2", folder_ / "loop1");
  fs::create_symlink("loop1", folder_ / "loop2");
  const std::string loop = (folder_ / "loop1").string();
  try {
    TReplacementFile file(loop);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to create file \"" + loop + "\": Too many levels of symbolic links", std::string(error.what()));
  }
  EXPECT_TRUE(fs::is_symlink(folder_ / "loop1"));
}

// A file the user may not write is not replaced, even where the folder would allow it.
TEST_F(ReplacementFile, AReadOnlyFileIsNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write every file";
  Put(name_, "old");
  ASSERT_EQ(0, ::chmod(name_.c_str(), 0444));
  try {
    TReplacementFile file(name_);
    ADD_FAILURE() << "no error";
  } catch (const EFileError& error) {
    EXPECT_EQ("Unable to create file \"" + name_ + "\": Permission denied", std::string(error.what()));
  }
  EXPECT_EQ("old", Contents(name_));
}

// A process stopped while its new text is pending: SIGTERM and SIGINT remove the temporary
// file and still end the process by the signal; SIGKILL cannot be caught, so the temporary
// file stays, but the file itself keeps its old text in every case. A signal the starter
// ignores stays ignored.
TEST_F(ReplacementFile, AStoppedProcessLeavesTheOldTextAndNoTemporaryFile) {
  struct Case {
    int signal_number;
    bool ignored;
    Names left;
  };
  const Case cases[] = {
      {SIGTERM, false, {"model.out"}},
      {SIGINT, false, {"model.out"}},
      {SIGKILL, false, {"model.out", "temporary"}},
      {SIGTERM, true, {"model.out"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.signal_number) + (c.ignored ? " ignored" : ""));
    Put(name_, "old text\r\n");
    const pid_t child = ::fork();
    ASSERT_LE(0, child);
    if (child == 0) {
      // The case decides whether the signal is ignored, not the starter of the tests: a test
      // run started in the background or under nohup has SIGINT ignored. A handler that an
      // earlier test of this process installed stays.
      struct sigaction current {};
      ::sigaction(c.signal_number, nullptr, &current);
      if (c.ignored) {
        std::signal(c.signal_number, SIG_IGN);
      } else if (current.sa_handler == SIG_IGN) {
        std::signal(c.signal_number, SIG_DFL);
      }
      TReplacementFile file(name_);
      std::fputs("new text\r\n", file.File());
      std::fflush(file.File());
      ::raise(c.signal_number);
      file.Commit();
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3);
      EXPECT_EQ("new text\r\n", Contents(name_));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal_number);
      EXPECT_EQ("old text\r\n", Contents(name_));
    }
    Names left = FolderNames();
    for (std::string& name : left) {
      if (name != "model.out" && name.ends_with(".tmp")) name = "temporary";
    }
    EXPECT_EQ(c.left, left);
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (entry.path().filename() != "model.out") fs::remove(entry.path());
    }
  }
}

#endif

}  // namespace
}  // namespace common
