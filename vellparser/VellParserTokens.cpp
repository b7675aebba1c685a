/*
 * Cuts a formula into a linked list of tokens. TokenizeFormula splits the text at double quotes,
 * adds string literals whole and passes the other stretches to a scanner, which adds names,
 * numbers, operators and punctuation in text order. Tokens are linked by index, and their text is
 * a chain of pieces that view either the caller's formula or strings the list owns, so the formula
 * has to outlive the list's use. CheckParentheses walks the finished list.
 */
#include "vellparser/VellParserTokens.h"

#include "common/Text.h"
#include "vellparser/VellParserMessages.h"

namespace vellparser {
namespace {

// White space of an 8-bit (Latin-1) text: the control characters 9 to 13, the blank, NEL and
// the no-break space.
bool IsWhiteSpace(char c) {
  // Where char is signed, 0x85 and 0xA0 would be negative and fail the comparisons without this
  // cast.
  const auto code = static_cast<unsigned char>(c);
  return (code >= 9 && code <= 13) || code == 32 || code == 0x85 || code == 0xA0;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Compares without regard to case, but the word itself must be upper-cased and not empty, since
// its first character is held against a raised one as a quick filter.
bool MatchesAt(std::string_view segment, std::size_t pos, std::string_view word) {
  return segment.size() - pos >= word.size() && common::UpCase(segment[pos]) == word.front() &&
         common::SameText(segment.substr(pos, word.size()), word);
}

// A word operator made of letters counts only between separators, so that names such as
// XAND or ANDY stay names.
bool WordBoundsHold(std::string_view segment, std::size_t pos, std::size_t length) {
  // Of white space only the blank counts here: after a tab, AND is not taken as an operator. The
  // segment's edges count as bounds too, so the word may stand directly against a string literal.
  const bool before = pos == 0 || segment[pos - 1] == ' ' || segment[pos - 1] == ')' || segment[pos - 1] == ',';
  const std::size_t after_pos = pos + length;
  const bool after = after_pos == segment.size() || segment[after_pos] == ' ' || segment[after_pos] == '(' ||
                     segment[after_pos] == ',';
  return before && after;
}

// Walks one unquoted segment and cuts it at separators. The pending token runs from start_ + 1 to
// the current position. In A AND B, the blank at 1 emits A; AND at 2 is added whole and skip_
// becomes 2, which carries start_ to 4; the next blank finds nothing pending, and B is added after
// the loop.
class TSegmentScanner {
 public:
  TSegmentScanner(std::string_view segment, bool first_segment, const std::vector<std::string>& word_operators,
                  const std::vector<std::string>& operator_symbols, TTokenStringList& tokens)
      : segment_(segment),
        first_segment_(first_segment),
        word_operators_(word_operators),
        operator_symbols_(operator_symbols),
        tokens_(tokens) {
    // Most characters begin no operator; these tables let them pass without a look at each.
    for (const std::string& word : word_operators_) {
      if (!word.empty()) word_start_[static_cast<unsigned char>(word.front())] = true;
    }
    for (const std::string& symbol : operator_symbols_) {
      if (symbol.size() == 1) symbol_[static_cast<unsigned char>(symbol.front())] = true;
    }
  }

  void Scan() {
    for (std::size_t pos = 0; pos < segment_.size(); ++pos) {
      if (skip_ > 0) {
        --skip_;
        start_ = static_cast<std::ptrdiff_t>(pos);
        continue;
      }
      ScanCharacter(pos);
    }
    // When the segment ends in a separator this is an empty text, which Add ignores.
    tokens_.Add(segment_.substr(static_cast<std::size_t>(start_ + 1)));
  }

 private:
  void Emit(std::size_t pos) {
    const auto begin = static_cast<std::size_t>(start_ + 1);
    if (pos > begin) tokens_.Add(segment_.substr(begin, pos - begin));
  }

  void EmitSeparator(std::size_t pos, std::size_t length) {
    Emit(pos);
    tokens_.Add(segment_.substr(pos, length));
    start_ = static_cast<std::ptrdiff_t>(pos);
  }

  void ScanCharacter(std::size_t pos) {
    const char c = segment_[pos];
    if (IsWhiteSpace(c)) {
      if (!previous_white_) Emit(pos);
      previous_white_ = true;
      start_ = static_cast<std::ptrdiff_t>(pos);
      return;
    }
    previous_white_ = false;
    if (c == '(' || c == ')') {
      EmitSeparator(pos, 1);
      return;
    }
    // Word operators come before single symbols, so that one made of several symbols is taken
    // whole and not cut after its first character.
    if (ScanWordOperator(pos)) return;
    if (ScanOperatorSymbol(pos)) return;
    if (c == ',') {
      // Only the formula's very beginning is refused; a later segment may start with a comma, as
      // it follows a string literal.
      if (first_segment_ && pos == 0) throw EVellParserError(std::string(messages::kLeadingComma));
      EmitSeparator(pos, 1);
    }
  }

  bool ScanWordOperator(std::size_t pos) {
    if (!word_start_[static_cast<unsigned char>(common::UpCase(segment_[pos]))]) return false;
    // The first match in list order wins, so an operator that begins with another one has to stand
    // before it.
    for (const std::string& word : word_operators_) {
      if (!MatchesAt(segment_, pos, word)) continue;
      if (IsLetter(word.front()) && !WordBoundsHold(segment_, pos, word.size())) continue;
      EmitSeparator(pos, word.size());
      skip_ = word.size() - 1;
      return true;
    }
    return false;
  }

  bool ScanOperatorSymbol(std::size_t pos) {
    const char c = segment_[pos];
    if (!symbol_[static_cast<unsigned char>(c)]) return false;
    for (const std::string& symbol : operator_symbols_) {
      if (symbol.size() != 1 || symbol.front() != c) continue;
      if ((c == '+' || c == '-') && pos > 0 && (segment_[pos - 1] == 'E' || segment_[pos - 1] == 'e')) {
        // The sign of an exponent belongs to the number: 1.5E-3 is one token.
        const auto begin = static_cast<std::size_t>(start_ + 1);
        // Returning without moving start_ leaves the sign in the pending token. In RATE-3 the text
        // RATE- is no number, so there the minus becomes an operator.
        if (ConvertReal(segment_.substr(begin, pos + 1 - begin), false, true)) return true;
      }
      EmitSeparator(pos, 1);
      return true;
    }
    return false;
  }

  std::string_view segment_;
  bool first_segment_;
  const std::vector<std::string>& word_operators_;
  const std::vector<std::string>& operator_symbols_;
  TTokenStringList& tokens_;
  std::ptrdiff_t start_ = -1;
  bool previous_white_ = true;
  std::size_t skip_ = 0;
  bool word_start_[256] = {};
  bool symbol_[256] = {};
};

}  // namespace

void TTokenStringList::Reset() {
  tokens_.clear();
  pieces_.clear();
  segments_.clear();
  first_ = -1;
  last_ = -1;
}

std::string_view TTokenStringList::AddSegment(std::string text) {
  // Each string has its own allocation, so views into it stay valid when the vector grows; Reset
  // ends them.
  segments_.push_back(std::make_unique<std::string>(std::move(text)));
  return *segments_.back();
}

// Returns the index of the new token, or -1 when nothing is left after trimming. A leading plus is
// dropped from a longer text, while a lone + stays as the operator.
int TTokenStringList::Add(std::string_view text) {
  text = common::Trim(text);
  if (text.size() > 1 && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return -1;
  const int index = static_cast<int>(tokens_.size());
  const int piece = static_cast<int>(pieces_.size());
  pieces_.push_back({text, -1});
  TToken token;
  token.previous = last_;
  token.text_head = piece;
  token.text_tail = piece;
  tokens_.push_back(std::move(token));
  if (last_ >= 0) tokens_[static_cast<std::size_t>(last_)].next = index;
  if (first_ < 0) first_ = index;
  last_ = index;
  return index;
}

std::string_view TTokenStringList::PlainText(int index) const {
  const TToken& token = (*this)[index];
  // A text of several pieces has no single view, so it also gives an empty result; Text puts such
  // a chain together.
  if (token.text_head < 0 || token.text_head != token.text_tail) return {};
  return pieces_[static_cast<std::size_t>(token.text_head)].text;
}

bool TTokenStringList::IsPunctuation(int index) const {
  const std::string_view text = PlainText(index);
  return !(*this)[index].group && (text == "(" || text == ")" || text == ",");
}

std::string TTokenStringList::Text(int index) const {
  std::string text;
  for (int piece = (*this)[index].text_head; piece >= 0; piece = pieces_[static_cast<std::size_t>(piece)].next) {
    text += pieces_[static_cast<std::size_t>(piece)].text;
  }
  return text;
}

// Appends the source's text by linking its chain behind the target's, without copying characters,
// and leaves the source without text. The two must be different tokens, or the chain would be
// linked to itself.
void TTokenStringList::JoinText(int target, int source) {
  TToken& to = (*this)[target];
  TToken& from = (*this)[source];
  if (from.text_head < 0) return;
  if (to.text_head < 0) {
    to.text_head = from.text_head;
  } else {
    pieces_[static_cast<std::size_t>(to.text_tail)].next = from.text_head;
  }
  to.text_tail = from.text_tail;
  from.text_head = -1;
  from.text_tail = -1;
}

void TTokenStringList::AppendBlank(int target) {
  TToken& to = (*this)[target];
  const int piece = static_cast<int>(pieces_.size());
  pieces_.push_back({" ", -1});
  if (to.text_head < 0) {
    to.text_head = piece;
  } else {
    pieces_[static_cast<std::size_t>(to.text_tail)].next = piece;
  }
  to.text_tail = piece;
}

// Unlinks the token but keeps its entry, so the indexes of other tokens stay valid. Its own links
// become -1, so a walk has to fetch the next index before removing.
void TTokenStringList::Remove(int index) {
  TToken& token = (*this)[index];
  if (token.previous >= 0) {
    (*this)[token.previous].next = token.next;
  } else {
    first_ = token.next;
  }
  if (token.next >= 0) {
    (*this)[token.next].previous = token.previous;
  } else {
    last_ = token.previous;
  }
  token.value.reset();
  token.list.reset();
  token.previous = -1;
  token.next = -1;
}

void TokenizeFormula(std::string_view formula, const std::vector<std::string>& word_operators,
                     const std::vector<std::string>& operator_symbols, TTokenStringList& tokens) {
  // The text splits into stretches outside quotes (upper-cased before a quote) and string
  // literals with their quotes; there is no escape for a quote inside a string.
  struct TSegment {
    std::string_view text;
    bool quoted;
  };
  std::vector<TSegment> segments;
  bool inside = false;
  std::size_t stretch_start = 0;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    if (formula[i] != '"') continue;
    if (!inside) {
      if (i > 0) {
        segments.push_back({tokens.AddSegment(common::UpperCase(formula.substr(stretch_start, i - stretch_start))),
                            false});
      }
      // The stretch starts on the quote itself, so the literal keeps both quotes and cannot be
      // mistaken for punctuation or a name.
      stretch_start = i;
    } else {
      segments.push_back({formula.substr(stretch_start, i - stretch_start + 1), true});
      stretch_start = i + 1;
    }
    inside = !inside;
  }
  if (inside) throw EVellParserError(std::string(messages::kUnterminatedString));
  if (stretch_start < formula.size()) {
    // The rest after the last quote, or a whole formula without quotes, keeps its case and views
    // the caller's text.
    segments.push_back({formula.substr(stretch_start), false});
  }
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (segments[i].quoted) {
      tokens.Add(segments[i].text);
      continue;
    }
    TSegmentScanner(common::Trim(segments[i].text), i == 0, word_operators, operator_symbols, tokens).Scan();
  }
}

void CheckParentheses(const TTokenStringList& tokens) {
  int depth = 0;
  for (int i = tokens.First(); i >= 0; i = tokens.Next(i)) {
    const std::string_view text = tokens.PlainText(i);
    if (text == "(") ++depth;
    // Stopping at -1 keeps the depth from returning to 0, so that )( is refused although its
    // counts match.
    if (text == ")" && --depth < 0) break;
  }
  if (depth != 0) throw EVellParserError(std::string(messages::kUnmatchedParentheses));
}

}  // namespace vellparser
