#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace common {

/// One argument of Format: a text, an integer, a real or a character.
class FormatArg {
 public:
  enum class Kind { kText, kInteger, kReal };

  FormatArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
  FormatArg(const std::string& text) : kind_(Kind::kText), text_(text) {}
  FormatArg(const char* text) : kind_(Kind::kText), text_(text) {}
  FormatArg(char c) : kind_(Kind::kText), text_(&char_, 1), char_(c) {}
  template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, char> &&
                                             !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T value) : kind_(Kind::kInteger), integer_(static_cast<std::int64_t>(value)) {}
  FormatArg(double value) : kind_(Kind::kReal), real_(value) {}

  Kind kind() const { return kind_; }
  std::string_view text() const { return text_; }
  std::int64_t integer() const { return integer_; }
  double real() const { return real_; }

  FormatArg(const FormatArg& other);
  FormatArg& operator=(const FormatArg&) = delete;

 private:
  Kind kind_;
  std::string_view text_;
  char char_ = 0;
  std::int64_t integer_ = 0;
  double real_ = 0.0;
};

/// Fills a message text: %s, %d and %g (general format, 15 digits), each optionally with an
/// argument index ("%1:s"), a "-" for left alignment and a minimum width ("%0:1s"); "%%" is "%".
std::string Format(std::string_view fmt, std::initializer_list<FormatArg> args);

}  // namespace common
