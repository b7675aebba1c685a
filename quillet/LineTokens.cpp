// The splitting of a line into tokens (TLineTokens, SplitLineTokens of ReadNameFile.h).
#include "quillet/ReadNameFile.h"

#include <string>
#include <string_view>

#include "common/FindByte.h"
#include "common/Text.h"

namespace quillet {

std::string& TLineTokens::AppendUnquoted() {
  unquoted_at_.emplace_back(tokens_.size(), unquoted_.size());
  tokens_.emplace_back();
  return unquoted_;
}

void TLineTokens::Finish() {
  for (std::size_t k = 0; k < unquoted_at_.size(); ++k) {
    const std::size_t begin = unquoted_at_[k].second;
    const std::size_t end = k + 1 < unquoted_at_.size() ? unquoted_at_[k + 1].second : unquoted_.size();
    tokens_[unquoted_at_[k].first] = std::string_view(unquoted_).substr(begin, end - begin);
  }
}

namespace {

// Reads the quoted token that starts after the quote at `pos`, and moves `pos` past it. A
// doubled quote inside stands for one quote; a token without one is a view into the line.
void AppendQuotedToken(std::string_view line, std::size_t& pos, TLineTokens& tokens) {
  const std::size_t size = line.size();
  const std::size_t begin = pos;
  std::size_t quote = line.find('"', pos);
  if (quote == std::string_view::npos) {
    tokens.Append(line.substr(begin));
    pos = size;
    return;
  }
  if (quote + 1 >= size || line[quote + 1] != '"') {
    tokens.Append(line.substr(begin, quote - begin));
    pos = quote + 1;
    return;
  }
  std::string& token = tokens.AppendUnquoted();
  while (pos < size) {
    quote = line.find('"', pos);
    if (quote == std::string_view::npos) {
      token.append(line.substr(pos));
      pos = size;
      break;
    }
    token.append(line.substr(pos, quote - pos));
    pos = quote + 1;
    if (pos < size && line[pos] == '"') {
      token += '"';
      ++pos;
      continue;
    }
    break;
  }
}

}  // namespace

void SplitLineTokens(std::string_view line, TLineTokens& tokens, char delimiter) {
  tokens.Clear();
  const std::size_t size = line.size();
  std::size_t pos = 0;
  bool produced = false;
  // A blank delimiter ends a token as any blank does.
  const bool blank_delimiter = common::IsBlank(delimiter);
  const char* const text = line.data();
  auto skip_blanks = [&] { pos = static_cast<std::size_t>(common::FindNonBlank(text + pos, text + size) - text); };
  while (pos < size) {
    if (produced && line[pos] == delimiter) ++pos;
    skip_blanks();
    if (pos < size) {
      if (line[pos] == '"') {
        ++pos;
        AppendQuotedToken(line, pos, tokens);
      } else {
        const std::size_t begin = pos;
        // A blank delimiter is found as the blank it is.
        pos = static_cast<std::size_t>(common::FindBlankOr(text + pos, text + size, blank_delimiter ? ' ' : delimiter) - text);
        tokens.Append(std::string_view(text + begin, pos - begin));
      }
      produced = true;
    } else if (produced) {
      // Only a delimiter other than a blank gets here: a trailing one ends an empty token.
      tokens.Append(std::string_view());
    }
    skip_blanks();
  }
  tokens.Finish();
}

}  // namespace quillet
