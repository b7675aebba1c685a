#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vellparser/VellParserValues.h"

namespace vellparser {

/// The values of a parenthesised group.
using TValueList = std::vector<std::unique_ptr<TConstant>>;

/// One entry of the working list of a compilation: a text with an optional value or list.
struct TToken {
  std::unique_ptr<TConstant> value;
  std::unique_ptr<TValueList> list;
  int previous = -1;
  int next = -1;
  int text_head = -1;  ///< first piece of the text
  int text_tail = -1;  ///< last piece of the text
  bool group = false;  ///< what a parenthesised group left
  bool HasObject() const { return value != nullptr || list != nullptr; }
};

/// The tokens of one compilation as a linked list, so that joining and removing tokens costs
/// constant time. A token's text is a chain of pieces, so joining texts copies nothing.
class TTokenStringList {
 public:
  /// Forgets every token and segment, keeping the storage for the next compilation.
  void Reset();

  /// Stores a segment of the formula; tokens added from it may view its text.
  std::string_view AddSegment(std::string text);
  /// Appends a token after trimming it and dropping a leading "+" of a longer text; -1 when
  /// nothing is left. The text must stay valid for the compilation (a segment or a literal).
  int Add(std::string_view text);

  int First() const { return first_; }
  int Last() const { return last_; }
  int Next(int index) const { return tokens_[static_cast<std::size_t>(index)].next; }
  int Previous(int index) const { return tokens_[static_cast<std::size_t>(index)].previous; }
  TToken& operator[](int index) { return tokens_[static_cast<std::size_t>(index)]; }
  const TToken& operator[](int index) const { return tokens_[static_cast<std::size_t>(index)]; }

  /// The text of a token that is still one piece as added ("" for a joined text).
  std::string_view PlainText(int index) const;
  /// Whether a token was added as one of the parentheses or a comma.
  bool IsPunctuation(int index) const;
  /// The whole text of a token.
  std::string Text(int index) const;
  /// Appends the text of `source` to that of `target`; `source` is then removed by the caller.
  void JoinText(int target, int source);
  /// Appends a blank to the text of a token.
  void AppendBlank(int target);
  /// Unlinks a token and frees its value or list.
  void Remove(int index);

 private:
  struct TPiece {
    std::string_view text;
    int next;
  };
  std::vector<TToken> tokens_;
  std::vector<TPiece> pieces_;
  std::vector<std::unique_ptr<std::string>> segments_;
  int first_ = -1;
  int last_ = -1;
};

/// Splits the trimmed formula at double quotes and into tokens; raises the unterminated-string
/// and the leading-comma errors. The tokens view the formula, which must outlive them.
void TokenizeFormula(std::string_view formula, const std::vector<std::string>& word_operators,
                     const std::vector<std::string>& operator_symbols, TTokenStringList& tokens);

/// Raises the unmatched-parentheses error unless the parentheses outside strings balance.
void CheckParentheses(const TTokenStringList& tokens);

}  // namespace vellparser
