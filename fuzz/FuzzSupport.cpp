/*
 * Splits a fuzzer's input into a main text and named sections, writes files into a folder of the
 * process, and turns exceptions that are not expected into an abort with a stack trace. Enter has
 * to run before files are written, because paths are built on the folder it records; for each
 * input, Clear then comes before the new writes. The sections are views into the fuzzer's buffer
 * and hold only as long as it does. Exceptions are judged at the throw by the replaced
 * __cxa_throw, with the same IsOwnError that ExpectOwnErrors applies to what leaves a reader.
 */
#include "fuzz/FuzzSupport.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <stdexcept>

namespace fuzz {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Whether a handler of `handler` would catch an exception of type `thrown`.
bool Catches(const std::type_info& handler, const std::type_info& thrown) {
  void* ignored = nullptr;
  // The runtime's own matching for catch clauses, so a handler for a base class matches too. No
  // object is at hand, so the pointer it may adjust starts out null and is dropped.
  return handler.__do_catch(&thrown, &ignored, 1);
}

std::string Demangled(const std::type_info* type) {
  if (type == nullptr) return "(not a std::exception)";
  int status = 0;
  // The demangler returns a buffer from malloc, hence free as the deleter; when it fails, the
  // mangled name is returned instead.
  std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type->name());
}

// The what() of a thrown object, when it is a std::exception.
std::string_view WhatOf(void* object, const std::type_info& type) {
  // The match moves this pointer to the std::exception part, which need not lie at the start of
  // the object when a class has several bases. The text returned belongs to the exception and
  // lives no longer than it.
  void* adjusted = object;
  if (!typeid(std::exception).__do_catch(&type, &adjusted, 1)) return {};
  return static_cast<const std::exception*>(adjusted)->what();
}

// Exceptions the code base throws on purpose and turns into its own errors at once: a failed
// allocation of a size read from the input, and the library's refusal of such a size.
bool IsHandledResourceError(const std::type_info& type) {
  return Catches(typeid(std::bad_alloc), type) || Catches(typeid(std::length_error), type);
}

bool IsPlainName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    // Without the cast, bytes from 128 up would be negative where char is signed and would count
    // as control characters.
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code == 127 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

}  // namespace

bool IsOwnError(const std::type_info& type) {
  // The standard library's classes (std::range_error, std::system_error, ...) are mangled
  // under "St"; the system's own live in its namespaces.
  const std::string_view name = type.name();
  // A std::runtime_error itself is mangled as "St13runtime_error" and so is refused, while a class
  // derived from it in another namespace starts with "N" and a length and passes.
  return Catches(typeid(std::runtime_error), type) && !StartsWith(name, "St") && !StartsWith(name, "NSt");
}

void ReportForeignException(std::string_view when, const std::type_info* type, std::string_view text) {
  std::fprintf(stderr, "==%d== FUZZ DEFECT: exception of type %s %.*s: \"%.*s\"\n", static_cast<int>(getpid()),
               Demangled(type).c_str(), static_cast<int>(when.size()), when.data(), static_cast<int>(text.size()),
               text.data());
  __sanitizer_print_stack_trace();
  std::fflush(stderr);
  std::abort();
}

void ReportValueThatIsNoNumber(double value) {
  std::fprintf(stderr, "==%d== FUZZ DEFECT: a simulated value that is no number: %g\n", static_cast<int>(getpid()),
               value);
  __sanitizer_print_stack_trace();
  std::fflush(stderr);
  std::abort();
}

const TSection* TInput::Find(std::string_view name) const {
  for (const TSection& section : sections) {
    if (section.name == name) return &section;
  }
  return nullptr;
}

const TSection* TInput::FindSuffix(std::string_view suffix) const {
  for (const TSection& section : sections) {
    // The size check comes first, as the subtraction would wrap around for a name shorter than the
    // suffix.
    if (section.name.size() >= suffix.size() && section.name.substr(section.name.size() - suffix.size()) == suffix) {
      return &section;
    }
  }
  return nullptr;
}

TInput SplitInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = AsText(data, size);
  TInput input;
  std::size_t at = text.find(kSectionSeparator);
  input.main = text.substr(0, at);
  // Text after the last section allowed is dropped.
  while (at != std::string_view::npos && input.sections.size() < TInput::kMaxSections) {
    // The separator is 8 characters, its newlines included. In "a\n--8<--\nb.txt\nxy" it is found
    // at 1, so the part starts at 9 and gives the name "b.txt" and the content "xy"; the main text
    // is "a", without the newline.
    const std::size_t start = at + kSectionSeparator.size();
    at = text.find(kSectionSeparator, start);
    const std::string_view part = text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
    const std::size_t line_end = part.find('\n');
    TSection section;
    section.name = part.substr(0, line_end);
    if (!section.name.empty() && section.name.back() == '\r') section.name.remove_suffix(1);
    // A part without a newline is all name and has empty content.
    section.content = line_end == std::string_view::npos ? std::string_view() : part.substr(line_end + 1);
    input.sections.push_back(section);
  }
  return input;
}

TScratchFolder& TScratchFolder::Instance() {
  static TScratchFolder folder;
  return folder;
}

void TScratchFolder::Enter(std::string_view target, int* argc, char*** argv) {
  namespace fs = std::filesystem;
  // Taken before the current folder changes below, as relative arguments refer to this one.
  const fs::path started_in = fs::current_path();
  // The rewritten arguments live as long as the process, as libFuzzer expects.
  static std::vector<std::string> arguments;
  static std::vector<char*> pointers;
  bool has_artifact_prefix = false;
  for (int i = 0; i < *argc; ++i) {
    std::string argument = (*argv)[i];
    const std::size_t equals = argument.find('=');
    if (i > 0 && !argument.empty() && argument.front() != '-') {
      // Started in /work, "corpus" becomes "/work/corpus"; an absolute argument replaces the left
      // side and stays as it is.
      argument = (started_in / argument).string();
    } else if (equals != std::string::npos) {
      const std::string flag = argument.substr(0, equals + 1);
      const std::string value = argument.substr(equals + 1);
      has_artifact_prefix = has_artifact_prefix || flag == "-artifact_prefix=";
      if ((flag == "-artifact_prefix=" || flag == "-exact_artifact_path=" || flag == "-dict=" ||
           flag == "-merge_control_file=" || flag == "-features_dir=") && !value.empty() && value.front() != '/') {
        argument = flag + (started_in / value).string();
      }
    }
    arguments.push_back(std::move(argument));
  }
  if (!has_artifact_prefix) arguments.push_back("-artifact_prefix=" + started_in.string() + "/");
  // Pointers are taken only once all arguments are stored: a growing vector moves its strings, and
  // short ones keep their characters inside themselves.
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  *argc = static_cast<int>(arguments.size());
  *argv = pointers.data();

  std::error_code error;
  const fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  const fs::path folder = base / "aquavex-fuzz" / (std::string(target) + "-" + std::to_string(getpid()));
  // Clears what an earlier process with the same number may have left.
  fs::remove_all(folder, error);
  fs::create_directories(folder);
  fs::current_path(folder);
  Instance().folder_ = folder.string();
}

TScratchFolder::~TScratchFolder() {
  std::error_code error;
  // Steps out of the folder before it is removed.
  std::filesystem::current_path("/", error);
  std::filesystem::remove_all(folder_, error);
}

void TScratchFolder::Clear() {
  // A name written twice is listed twice; the second unlink merely fails.
  for (const std::string& name : written_) ::unlink(name.c_str());
  written_.clear();
}

std::string TScratchFolder::PathOf(std::string_view name) const { return folder_ + "/" + std::string(name); }

std::string TScratchFolder::Write(std::string_view name, std::string_view content) {
  if (!IsPlainName(name)) return "";
  std::string path = PathOf(name);
  // Truncating lets the last write of a name win, so a target that writes its own file after the
  // sections replaces a section of that name.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return "";
  // Listed before the content is written, so that Clear also removes a file cut short.
  written_.push_back(path);
  std::size_t done = 0;
  while (done < content.size()) {
    // One call may take fewer bytes than offered: if 4 of 10 went, the next turn offers the
    // remaining 6.
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return path;
}

void TScratchFolder::WriteSections(const TInput& input) {
  // Sections whose names Write refuses are passed over.
  for (const TSection& section : input.sections) Write(section.name, section.content);
}

void SilenceStandardOutput() {
  // Text still buffered goes to the old output before the descriptor is replaced.
  std::fflush(stdout);
  const int fd = ::open("/dev/null", O_WRONLY);
  if (fd < 0) return;
  ::dup2(fd, STDOUT_FILENO);
  ::close(fd);
}

}  // namespace fuzz

// Every throw passes here first, so that an exception of the standard library (out_of_range,
// invalid_argument, ...) is caught as a defect even where a catch-all of the code under test
// would turn it into an ordinary error message.
namespace __cxxabiv1 {
extern "C" void __cxa_throw(void* object, std::type_info* type, void (*destructor)(void*)) {
  if (!fuzz::IsOwnError(*type) && !fuzz::IsHandledResourceError(*type)) {
    fuzz::ReportForeignException("thrown", type, fuzz::WhatOf(object, *type));
  }
  using Throw = void (*)(void*, std::type_info*, void (*)(void*));
  // Looks up the next definition after this one, once; calling __cxa_throw by name would come back
  // here.
  static const auto real_throw = reinterpret_cast<Throw>(dlsym(RTLD_NEXT, "__cxa_throw"));
  // AddressSanitizer must forget the stack frames that the unwinding leaves.
  __asan_handle_no_return();
  real_throw(object, type, destructor);
  std::abort();
}
}  // namespace __cxxabiv1
