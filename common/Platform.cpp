#include "common/Platform.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "common/FileErrors.h"

#ifdef _WIN32
#include <share.h>
#endif

namespace common {
namespace fs = std::filesystem;

namespace {

fs::path PathOf(const std::string& file_name) {
#ifdef _WIN32
  return fs::u8path(file_name);
#else
  return fs::path(file_name);
#endif
}

}  // namespace

std::FILE* OpenForSharedReading(const std::string& file_name) {
  std::error_code error;
  if (fs::is_directory(PathOf(file_name), error)) ThrowOpenError(file_name, EISDIR);
#ifdef _WIN32
  std::FILE* file = _wfsopen(PathOf(file_name).c_str(), L"rb", _SH_DENYWR);
#else
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
#endif
  if (!file) ThrowOpenError(file_name, errno);
  return file;
}

std::FILE* CreateForWriting(const std::string& file_name) {
  std::error_code error;
  if (fs::is_directory(PathOf(file_name), error)) ThrowCreateError(file_name, EISDIR);
#ifdef _WIN32
  std::FILE* file = _wfsopen(PathOf(file_name).c_str(), L"wb", _SH_DENYWR);
#else
  std::FILE* file = std::fopen(file_name.c_str(), "wb");
#endif
  if (!file) ThrowCreateError(file_name, errno);
  return file;
}

bool FileExists(const std::string& file_name) {
  std::error_code error;
  return fs::is_regular_file(PathOf(file_name), error);
}

std::string ExpandFileName(const std::string& file_name) {
  std::error_code error;
  fs::path absolute = fs::absolute(PathOf(file_name), error);
  if (error) absolute = PathOf(file_name);
  absolute = absolute.lexically_normal();
  absolute.make_preferred();
#ifdef _WIN32
  auto text = absolute.u8string();
  return std::string(text.begin(), text.end());
#else
  return absolute.string();
#endif
}

std::string_view ExtractFileExt(std::string_view file_name) {
  std::size_t i = file_name.size();
  while (i > 0) {
    char c = file_name[i - 1];
    if (c == '/' || c == '\\' || c == ':') return {};
    if (c == '.') {
      bool leads_component = i == 1 || file_name[i - 2] == '/' || file_name[i - 2] == '\\' ||
                             file_name[i - 2] == ':';
      if (leads_component) return {};
      return file_name.substr(i - 1);
    }
    --i;
  }
  return {};
}

std::string_view RemoveFileExt(std::string_view file_name) {
  return file_name.substr(0, file_name.size() - ExtractFileExt(file_name).size());
}

std::string_view PlatformLineBreak() {
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

}  // namespace common
