#include "common/Platform.h"

#include <gtest/gtest.h>

#include <string_view>

namespace common {
namespace {

struct ExtCase {
  std::string_view name;
  std::string_view extension;
};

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
  EXPECT_TRUE(expanded.size() > 9 && expanded.substr(expanded.size() - 9) == "model.tpl");
  EXPECT_EQ(std::string::npos, expanded.find(".."));
}

}  // namespace
}  // namespace common
