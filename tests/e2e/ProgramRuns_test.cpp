// Runs of the built programs that a fixture folder cannot describe: runs stopped half way,
// runs side by side on one output name, inputs that are devices or pipes, and runs that run
// out of memory.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

class ProgramRuns : public test_support::TemporaryFolderTest {
 protected:
  ProgramRuns() : TemporaryFolderTest("runs") {}
  void SetUp() override {
    // A reader that goes away must not stop the test that feeds it.
    std::signal(SIGPIPE, SIG_IGN);
    TemporaryFolderTest::SetUp();
  }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(PathOf(name), std::ios::binary) << text;
  }
  std::string Contents(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  /// The temporary files in the folder (names ending in ".tmp").
  Names TemporaryFiles() const {
    Names found;
    for (const std::string& name : FolderNames()) {
      if (name.ends_with(".tmp")) found.push_back(name);
    }
    return found;
  }

  /// Starts the program in the folder with its standard output in `stdout_name`; with
  /// `memory_limit` its address space is limited to that many bytes.
  pid_t Start(const std::string& program, const Names& arguments, const std::string& stdout_name = "stdout.txt",
              rlim_t memory_limit = 0) const {
    const std::string out = PathOf(stdout_name);
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::chdir(folder_.c_str()) != 0) ::_exit(120);
    // A run starts as a run manager starts it: every signal at its default, no core files.
    std::signal(SIGPIPE, SIG_DFL);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int descriptor = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (descriptor < 0 || ::dup2(descriptor, STDOUT_FILENO) < 0) ::_exit(121);
    if (memory_limit != 0) {
      const rlimit limit{memory_limit, memory_limit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(122);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(123);
  }
  static int Wait(pid_t child) {
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
  }
  /// Waits, within a generous bound, until a temporary file in the folder holds text.
  bool WaitForTemporaryText() const {
    for (int i = 0; i < 3000; ++i) {
      for (const std::string& name : TemporaryFiles()) {
        std::error_code error;
        if (fs::file_size(folder_ / name, error) > 0 && !error) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

};

std::string Lines(const std::string& prefix, int count, const std::string& line_end) {
  std::string text;
  for (int i = 0; i < count; ++i) text += prefix + std::to_string(i) + line_end;
  return text;
}

// varnock stopped while it writes the model file of a template that comes through a pipe:
// the model file of the earlier run stays byte for byte, and every signal that ends a process
// but SIGKILL leaves no temporary file, while the exit status still names the signal. The
// temporary file SIGKILL leaves is removed by the next run.
TEST_F(ProgramRuns, AStoppedVarnockRunLeavesTheEarlierModelFile) {
  const std::string earlier = Lines("earlier run, line ", 20000, "\r\n");
  for (const int signal_number : {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGPIPE,
                                  SIGVTALRM, SIGRTMIN + 3}) {
    SCOPED_TRACE(signal_number);
    Put("model", earlier);
    ASSERT_EQ(0, ::mkfifo(PathOf("model.tpl").c_str(), 0600));
    const pid_t run = Start(VARNOCK_PROGRAM, {"model.tpl"});
    {
      std::ofstream pipe(PathOf("model.tpl"), std::ios::binary);
      pipe << "etf %\n" << Lines("new run, line ", 30000, "\n") << std::flush;
      // The template goes on, so varnock waits for more with half of the new text written.
      ASSERT_TRUE(WaitForTemporaryText());
      ::kill(run, signal_number);
      const int status = Wait(run);
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    }
    EXPECT_TRUE(earlier == Contents("model"));
    EXPECT_EQ(signal_number == SIGKILL ? 1u : 0u, TemporaryFiles().size());
    fs::remove(folder_ / "model.tpl");
    Put("model.tpl", "etf %\nnext run\n");
    const int status = Wait(Start(VARNOCK_PROGRAM, {"model.tpl"}));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ("next run\r\n", Contents("model"));
    EXPECT_EQ(Names{}, TemporaryFiles());
    fs::remove(folder_ / "model.tpl");
  }
}

// quillet stopped while it waits for an input (a pipe nobody writes yet), with part of the
// listing already written: both output files of the earlier run stay byte for byte.
TEST_F(ProgramRuns, AStoppedQuilletRunLeavesTheEarlierOutputFiles) {
  std::string heads = "\"SIMULATED EQUIVALENT\" \"OBSERVED VALUE\" \"OBSERVATION NAME\"\n";
  for (int i = 0; i < 30000; ++i) heads += "1.5 2.5 WELL_" + std::to_string(i) + "\n";
  Put("heads.hob", heads);
  Put("run.nam",
      "BEGIN OUTPUT_FILES\n LIST run.lst\n OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
      "BEGIN INPUT_FILES\n HOB heads.hob\n HOB later.hob\nEND INPUT_FILES\n");
  for (const int signal_number : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    Put("run.obs", "earlier observations\n");
    Put("run.lst", "earlier listing\n");
    ASSERT_EQ(0, ::mkfifo(PathOf("later.hob").c_str(), 0600));
    const pid_t run = Start(QUILLET_PROGRAM, {"run.nam"});
    ASSERT_TRUE(WaitForTemporaryText());
    ::kill(run, signal_number);
    const int status = Wait(run);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal_number);
    EXPECT_EQ("earlier observations\n", Contents("run.obs"));
    EXPECT_EQ("earlier listing\n", Contents("run.lst"));
    EXPECT_EQ(signal_number == SIGKILL ? 2u : 0u, TemporaryFiles().size());
    fs::remove(folder_ / "later.hob");
    // The next run removes what a killed one left.
    Put("later.hob", "\"SIMULATED EQUIVALENT\" \"OBSERVED VALUE\" \"OBSERVATION NAME\"\n2.5 3 LATER\n");
    const int next = Wait(Start(QUILLET_PROGRAM, {"run.nam"}));
    EXPECT_TRUE(WIFEXITED(next) && WEXITSTATUS(next) == 0);
    EXPECT_EQ(Names{}, TemporaryFiles());
    fs::remove(folder_ / "later.hob");
  }
}

// The listing takes its place first and the observations file last: a run stopped between
// the two leaves the new listing beside the observations file of the earlier run, never new
// observations beside an earlier listing. The folder's events tell the order.
TEST_F(ProgramRuns, QuilletReplacesTheListingFirstAndTheObservationsFileLast) {
  Put("heads.hob", "\"SIMULATED EQUIVALENT\" \"OBSERVED VALUE\" \"OBSERVATION NAME\"\n1.5 2.5 WELL_A\n");
  Put("run.nam", "BEGIN OUTPUT_FILES\n LIST run.lst\n OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
                 "BEGIN INPUT_FILES\n HOB heads.hob\nEND INPUT_FILES\n");
  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "over earlier files" : "new files");
    if (earlier) {
      Put("run.obs", "earlier observations\n");
      Put("run.lst", "earlier listing\n");
    }
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_LE(0, watch);
    ASSERT_LE(0, ::inotify_add_watch(watch, folder_.c_str(), IN_MOVED_TO));
    const int status = Wait(Start(QUILLET_PROGRAM, {"run.nam"}));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<std::string> placed;
    alignas(inotify_event) char events[8192];
    const ssize_t length = ::read(watch, events, sizeof events);
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(events + at);
      const std::string name = event->len > 0 ? std::string(event->name) : std::string();
      if (name == "run.lst" || name == "run.obs") placed.push_back(name);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    ::close(watch);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ("run.obs", placed.back());
    EXPECT_EQ("run.lst", placed.front());
  }
}

// Output names as long as the file system takes (255 bytes) get temporary files of their own
// and are written, by either program.
TEST_F(ProgramRuns, TheLongestOutputNamesAreWritten) {
  for (const std::size_t length : {std::size_t{244}, std::size_t{251}}) {
    SCOPED_TRACE(length);
    const std::string model(length, 'm');
    Put(model + ".tpl", "etf %\nline\n");
    const int status = Wait(Start(VARNOCK_PROGRAM, {model + ".tpl"}));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Contents("stdout.txt");
    EXPECT_EQ("line\r\n", Contents(model));
    fs::remove(folder_ / model);
    fs::remove(folder_ / (model + ".tpl"));
  }
  const std::string listing(255, 'l');
  const std::string observations(255, 'o');
  Put("heads.hob", "\"SIMULATED EQUIVALENT\" \"OBSERVED VALUE\" \"OBSERVATION NAME\"\n1.5 2.5 WELL_A\n");
  Put("run.nam", "BEGIN OUTPUT_FILES\n LIST " + listing + "\n OBSERVATIONS_FILE " + observations +
                     "\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\n HOB heads.hob\nEND INPUT_FILES\n");
  const int status = Wait(Start(QUILLET_PROGRAM, {"run.nam"}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Contents("stdout.txt");
  EXPECT_TRUE(Contents(observations).ends_with("\"WELL_A\", 1.5, 0, 1\n")) << Contents(observations);
  EXPECT_TRUE(Contents(listing).ends_with("normal termination\n"));
  EXPECT_EQ(Names{}, TemporaryFiles());
}

// An output that is a link whose file does not exist yet is written where the link points, and
// the link stays a link.
TEST_F(ProgramRuns, AnOutputLinkWhoseFileIsMissingGetsItsFile) {
  fs::create_directories(folder_ / "runs");
  fs::create_symlink("runs/model.txt", folder_ / "model");
  Put("model.tpl", "etf %\nthrough the link\n");
  const int status = Wait(Start(VARNOCK_PROGRAM, {"model.tpl"}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << Contents("stdout.txt");
  EXPECT_TRUE(fs::is_symlink(folder_ / "model"));
  EXPECT_EQ("through the link\r\n", Contents("runs/model.txt"));
}

// Ten varnock runs started at once on one template, each with parameter values of its own:
// every run ends normally, and the model file is the whole text of one of them.
TEST_F(ProgramRuns, TenVarnockRunsOnOneModelFileLeaveOneWholeText) {
  constexpr int kRuns = 10;
  constexpr int kLines = 200000;
  std::string model_template = "ptf $\netf %\n";
  for (int i = 0; i < kLines; ++i) model_template += "value $K      $ line " + std::to_string(i) + "\n";
  Put("model.tpl", model_template);
  std::vector<pid_t> runs;
  for (int run = 0; run < kRuns; ++run) {
    Put("run" + std::to_string(run) + ".pval", "1\nK " + std::to_string(run + 1) + "\n");
    runs.push_back(Start(VARNOCK_PROGRAM, {"model.tpl", "run" + std::to_string(run) + ".pval"},
                         "stdout" + std::to_string(run) + ".txt"));
  }
  for (const pid_t run : runs) {
    const int status = Wait(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string model = Contents("model");
  const std::string first_line = model.substr(0, model.find("\r\n"));
  ASSERT_TRUE(first_line.starts_with("value ")) << first_line;
  const std::string value = first_line.substr(6, 9);
  std::string expected;
  for (int i = 0; i < kLines; ++i) expected += "value " + value + " line " + std::to_string(i) + "\r\n";
  EXPECT_TRUE(expected == model) << "the model file is not the whole text of one run";
  EXPECT_EQ(0u, TemporaryFiles().size());
}

// Ten quillet runs at once, each of its own observations, on one observations file and one
// listing: each file is the whole text of one run.
TEST_F(ProgramRuns, TenQuilletRunsOnOneOutputLeaveOneWholeTextEach) {
  constexpr int kRuns = 10;
  constexpr int kObservations = 20000;
  std::vector<pid_t> runs;
  for (int run = 0; run < kRuns; ++run) {
    const std::string number = std::to_string(run);
    std::string heads = "\"SIMULATED EQUIVALENT\" \"OBSERVED VALUE\" \"OBSERVATION NAME\"\n";
    for (int i = 0; i < kObservations; ++i) heads += number + ".5 0 W" + std::to_string(i) + "\n";
    Put("heads" + number + ".hob", heads);
    Put("run" + number + ".nam", "BEGIN OUTPUT_FILES\n LIST run.lst\n OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
                                 "BEGIN INPUT_FILES\n HOB heads" + number + ".hob\nEND INPUT_FILES\n");
  }
  for (int run = 0; run < kRuns; ++run) {
    runs.push_back(Start(QUILLET_PROGRAM, {"run" + std::to_string(run) + ".nam"}, "stdout" + std::to_string(run) + ".txt"));
  }
  for (const pid_t run : runs) {
    const int status = Wait(run);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string observations = Contents("run.obs");
  const std::size_t first = observations.find("\n\"W0\", ");
  ASSERT_NE(std::string::npos, first);
  const std::string number = observations.substr(first + 7, observations.find('.', first) - first - 7);
  std::string expected = "Observation_Name, Simulated_Value, Observed_Value, Weight\n";
  for (int i = 0; i < kObservations; ++i) expected += "\"W" + std::to_string(i) + "\", " + number + ".5, 0, 1\n";
  EXPECT_TRUE(expected == observations) << "the observations file is not the whole text of one run";
  const std::string listing = Contents("run.lst");
  std::set<std::string> named;
  for (int run = 0; run < kRuns; ++run) {
    const std::string name = "\"heads" + std::to_string(run) + ".hob\"";
    if (listing.find(name) != std::string::npos) named.insert(name);
  }
  EXPECT_EQ(1u, named.size()) << "the listing mixes runs";
  EXPECT_TRUE(listing.ends_with("normal termination\n"));
  EXPECT_EQ(0u, TemporaryFiles().size());
}

// An input that is a device is refused with a message naming it, exit status 1; a PVAL file
// that comes through a pipe is read.
TEST_F(ProgramRuns, DevicesAreRefusedAndPipesRead) {
  Put("model.tpl", "ptf $\netf %\nvalue $K      $\n");
  Put("model", "earlier\r\n");
  int status = Wait(Start(VARNOCK_PROGRAM, {"model.tpl", "/dev/zero"}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(std::string::npos,
            Contents("stdout.txt").find("\nUnable to open file \"/dev/zero\": it is a device, not a file\n"));
  EXPECT_EQ("earlier\r\n", Contents("model"));

  ASSERT_EQ(0, ::mkfifo(PathOf("model.pval").c_str(), 0600));
  const pid_t run = Start(VARNOCK_PROGRAM, {"model.tpl", "model.pval"});
  std::ofstream(PathOf("model.pval"), std::ios::binary) << "1\nK 2.5\n";
  status = Wait(run);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ("value       2.5\r\n", Contents("model"));

  Put("run.nam", "BEGIN OUTPUT_FILES\n LIST run.lst\n OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
                 "BEGIN INPUT_FILES\n HOB /dev/zero\nEND INPUT_FILES\n");
  status = Wait(Start(QUILLET_PROGRAM, {"run.nam"}));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(std::string::npos,
            Contents("stdout.txt").find("\nUnable to open file \"/dev/zero\": it is a device, not a file\n"));
}

// A run that runs out of memory says which file it was reading and what it held, and ends
// with exit status 1. The address space is limited, which the sanitizers cannot live with.
TEST_F(ProgramRuns, RunningOutOfMemoryNamesTheFileAndWhatWasHeld) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
  constexpr rlim_t kLimit = rlim_t{64} << 20;
  // A sparse file of one line: the file streams by, and its one line does not fit.
  Put("big.hob", "");
  fs::resize_file(folder_ / "big.hob", std::uintmax_t{512} << 20);
  Put("run.nam", "BEGIN OUTPUT_FILES\n LIST run.lst\n OBSERVATIONS_FILE run.obs\nEND OUTPUT_FILES\n"
                 "BEGIN INPUT_FILES\n HOB big.hob\nEND INPUT_FILES\n");
  int status = Wait(Start(QUILLET_PROGRAM, {"run.nam"}, "stdout.txt", kLimit));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(std::string::npos,
            Contents("stdout.txt")
                .find("\nOut of memory while reading file \"big.hob\" and holding line 1 (33554432 characters so far)\n"))
      << Contents("stdout.txt");

  // The table takes about 30 bytes a parameter: 1,500,000 of them do not fit in 32 MiB.
  Put("model.pval", "1500000\n" + Lines("P", 1500000, " 1\n"));
  Put("model.tpl", "etf %\nline\n");
  status = Wait(Start(VARNOCK_PROGRAM, {"model.tpl", "model.pval"}, "stdout.txt", kLimit / 2));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  const std::string out = Contents("stdout.txt");
  EXPECT_NE(std::string::npos, out.find("\nOut of memory while reading file \"" + PathOf("model.pval") + "\" and holding "))
      << out;
}

}  // namespace
