/*
 * Fills message texts while the program runs: FormatText copies plain characters through and, at a
 * percent sign, lets ParsePlaceholder read the placeholder and AppendArg write the chosen
 * argument, then pads the result to the width. Fits in the header walks the same grammar at
 * compile time, so a change to the parsing here must be made there too. Text arguments are only
 * views, so their characters must live until FormatText returns.
 */
#include "common/Format.h"

#include <charconv>

#include "common/GeneralFormat.h"

namespace common {

FormatArg::FormatArg(const FormatArg& other)
    : kind_(other.kind_), text_(other.text_), char_(other.char_), integer_(other.integer_),
      real_(other.real_) {
  // A character argument points at its own storage, which a copy must not share.
  if (other.text_.data() == &other.char_) text_ = std::string_view(&char_, 1);
}

namespace {

struct Placeholder {
  bool has_index = false;
  std::size_t index = 0;
  bool left = false;
  std::size_t width = 0;
  char type = 0;
};

// placeholder = "%" [index ":"] ["-"] [width] ["." precision] type
bool ParsePlaceholder(std::string_view fmt, std::size_t& pos, Placeholder& placeholder) {
  // Parsing moves a copy, so pos changes only when a whole placeholder was read.
  std::size_t p = pos;
  auto read_number = [&](std::size_t& value) {
    std::size_t start = p;
    value = 0;
    while (p < fmt.size() && fmt[p] >= '0' && fmt[p] <= '9') {
      value = value * 10 + static_cast<std::size_t>(fmt[p] - '0');
      ++p;
    }
    return p > start;
  };
  std::size_t number = 0;
  // Leading digits are an index only if a colon follows, else they are read again as the width:
  // "%1:5d" is argument 1 in width 5, "%5d" the next argument in width 5.
  std::size_t save = p;
  if (read_number(number) && p < fmt.size() && fmt[p] == ':') {
    placeholder.has_index = true;
    placeholder.index = number;
    ++p;
  } else {
    p = save;
  }
  if (p < fmt.size() && fmt[p] == '-') {
    placeholder.left = true;
    ++p;
  }
  read_number(placeholder.width);
  if (p < fmt.size() && fmt[p] == '.') {
    ++p;
    // The precision is accepted but dropped; AppendArg writes reals with 15 digits.
    std::size_t ignored = 0;
    read_number(ignored);
  }
  if (p >= fmt.size()) return false;
  char type = fmt[p];
  if (type >= 'A' && type <= 'Z') type = static_cast<char>(type - 'A' + 'a');
  if (type != 's' && type != 'd' && type != 'g') return false;
  placeholder.type = type;
  pos = p + 1;
  return true;
}

void AppendArg(std::string& out, const FormatArg& arg) {
  // The argument's kind decides, not the type letter, so an integer under %g is written as an
  // integer.
  switch (arg.kind()) {
    case FormatArg::Kind::kText:
      out.append(arg.text());
      break;
    case FormatArg::Kind::kInteger: {
      char buffer[24];
      auto result = std::to_chars(buffer, buffer + sizeof buffer, arg.integer());
      out.append(buffer, result.ptr);
      break;
    }
    case FormatArg::Kind::kReal:
      AppendGeneral(out, arg.real(), 15);
      break;
  }
}

}  // namespace

std::string FormatText(std::string_view fmt, std::initializer_list<FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 32);
  std::size_t next = 0;
  std::size_t i = 0;
  while (i < fmt.size()) {
    char c = fmt[i];
    if (c != '%') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
      out.push_back('%');
      i += 2;
      continue;
    }
    std::size_t pos = i + 1;
    Placeholder placeholder;
    if (!ParsePlaceholder(fmt, pos, placeholder)) {
      // Only the percent sign is copied; what follows it is scanned again as ordinary text.
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t index = placeholder.has_index ? placeholder.index : next;
    // An explicit index also resets the sequence: after "%0:s" a plain "%s" takes argument 1.
    next = index + 1;
    std::string piece;
    // An index past the last argument leaves the piece empty, though it is still padded.
    if (index < args.size()) AppendArg(piece, *(args.begin() + index));
    if (piece.size() < placeholder.width) {
      std::string pad(placeholder.width - piece.size(), ' ');
      piece = placeholder.left ? piece + pad : pad + piece;
    }
    out += piece;
    i = pos;
  }
  return out;
}

}  // namespace common
