#include "quillet/ObExtractorTypes.h"

#include "quillet/CheckFailure.h"

namespace quillet {

std::string ExtractQuotedText(std::string_view text) {
  QUILLET_CHECK(!text.empty(), "obextractortypes", "");
  for (char quote : {'"', '\''}) {
    if (text.front() == quote && text.back() == quote) {
      if (text.size() == 1) return {};
      return std::string(text.substr(1, text.size() - 2));
    }
  }
  return std::string(text);
}

}  // namespace quillet
