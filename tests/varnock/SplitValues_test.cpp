#include "varnock/SplitValues.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnock {
namespace {

struct SplitCase {
  std::string line;
  std::vector<std::string> values;
};

TEST(SplitValues, Table) {
  const SplitCase cases[] = {
      {"A 1.0", {"A", "1.0"}},
      {"b,2", {"b", "2"}},
      {"C , 3.5D-2", {"C", "3.5D-2"}},
      {"a,,b", {"a", "", "b"}},
      {"a, ,b", {"a", "", "b"}},
      {"K 5,", {"K", "5", ""}},
      {",a", {"", "a"}},
      {"\"two words\" 7", {"two words", "7"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"open", {"open"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"  \t", {}},
      {"", {}},
      {"1\t2\x01" "3", {"1", "2", "3"}},
  };
  std::vector<std::string> values;
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    SplitValues(c.line, values);
    EXPECT_EQ(c.values, values);
  }
}

}  // namespace
}  // namespace varnock
