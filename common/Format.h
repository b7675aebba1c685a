#pragma once

#include <cstddef>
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

/// Fills a message text whose placeholders are only known while the program runs; Format
/// checks them when it is compiled, and is the one to use.
std::string FormatText(std::string_view fmt, std::initializer_list<FormatArg> args);

namespace format_detail {

// The placeholder type an argument of type T fills: 's' a text or a character, 'd' an
// integer (also 'g'), 'g' a real; 0 for a type that fills none.
template <typename T>
consteval char KindOf() {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, char>) {
    return 's';
  } else if constexpr (std::is_same_v<U, bool>) {
    return 0;
  } else if constexpr (std::is_integral_v<U>) {
    return 'd';
  } else if constexpr (std::is_floating_point_v<U>) {
    return 'g';
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    return 's';
  } else {
    return 0;
  }
}

// Whether every placeholder of the text takes an argument of its type, and every argument is
// taken: the grammar of FormatText, "%" [index ":"] ["-"] [width] ["." precision] type, and
// "%%"; a "%" that begins no placeholder is written as it stands.
consteval bool Fits(std::string_view fmt, const char* kinds, std::size_t count) {
  bool used[64] = {};
  if (count > 64) return false;
  std::size_t next = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    if (fmt[i] != '%') continue;
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      ++i;
      continue;
    }
    std::size_t p = i + 1;
    std::size_t index = next;
    std::size_t number = 0;
    std::size_t digits_end = p;
    while (digits_end < fmt.size() && fmt[digits_end] >= '0' && fmt[digits_end] <= '9') {
      number = number * 10 + static_cast<std::size_t>(fmt[digits_end] - '0');
      ++digits_end;
    }
    if (digits_end > p && digits_end < fmt.size() && fmt[digits_end] == ':') {
      index = number;
      p = digits_end + 1;
    }
    if (p < fmt.size() && fmt[p] == '-') ++p;
    while (p < fmt.size() && fmt[p] >= '0' && fmt[p] <= '9') ++p;
    if (p < fmt.size() && fmt[p] == '.') {
      ++p;
      while (p < fmt.size() && fmt[p] >= '0' && fmt[p] <= '9') ++p;
    }
    if (p >= fmt.size()) continue;
    char type = fmt[p];
    if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
    if (type != 's' && type != 'd' && type != 'g') continue;
    if (index >= count) return false;
    const char kind = kinds[index];
    if (type == 's' ? kind != 's' : type == 'd' ? kind != 'd' : kind != 'g' && kind != 'd') return false;
    used[index] = true;
    next = index + 1;
    i = p;
  }
  for (std::size_t k = 0; k < count; ++k) {
    if (!used[k]) return false;
  }
  return true;
}

}  // namespace format_detail

namespace format_detail {
template <typename... Args>
consteval bool FitsArguments(std::string_view text) {
  constexpr char kinds[] = {KindOf<Args>()..., 0};
  return Fits(text, kinds, sizeof...(Args));
}
}  // namespace format_detail

/// A message text whose placeholders fit the arguments Args: their count and their types, or
/// the program does not compile.
template <typename... Args>
class TFormatText {
 public:
  template <typename S>
  requires std::is_convertible_v<const S&, std::string_view>
  consteval TFormatText(const S& text) : text_(text) {
    if (!format_detail::FitsArguments<Args...>(text_)) {
      // Reached only while compiling: the message and its arguments do not fit.
      throw "the placeholders of the message do not fit its arguments";
    }
  }
  std::string_view text() const { return text_; }

 private:
  std::string_view text_;
};

/// Fills a message text: %s (a text or a character), %d (an integer) and %g (a real, general
/// format, 15 digits, or an integer), each optionally with an argument index ("%1:s"), a "-" for
/// left alignment and a minimum width ("%0:1s"); "%%" is "%".
template <typename... Args>
std::string Format(TFormatText<std::type_identity_t<Args>...> fmt, const Args&... args) {
  return FormatText(fmt.text(), {FormatArg(args)...});
}

/// Format with the first or the second text, chosen while the program runs; both fit the
/// arguments.
template <typename... Args>
std::string FormatEither(bool first, TFormatText<std::type_identity_t<Args>...> if_first,
                         TFormatText<std::type_identity_t<Args>...> otherwise, const Args&... args) {
  return FormatText((first ? if_first : otherwise).text(), {FormatArg(args)...});
}

}  // namespace common
