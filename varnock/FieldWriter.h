#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "common/FitNumber.h"
#include "varnock/ErrorPlace.h"
#include "varnock/PrecisionNotes.h"
#include "varnock/PvalReader.h"

namespace varnock {

/// A text of at most 32 characters (a kept text, or a number and its blanks) copied by two
/// overlapping moves of a fixed size instead of a call for every placeholder.
inline void CopyShortText(char* field, const char* text, std::size_t width) {
  static_assert(TKeptText::kSize <= 32, "two moves of 16 cover a kept text");
  if (width >= 16) {
    std::memcpy(field, text, 16);
    std::memcpy(field + width - 16, text + width - 16, 16);
  } else if (width >= 8) {
    std::memcpy(field, text, 8);
    std::memcpy(field + width - 8, text + width - 8, 8);
  } else if (width >= 4) {
    std::memcpy(field, text, 4);
    std::memcpy(field + width - 4, text + width - 4, 4);
  } else {
    for (std::size_t i = 0; i < width; ++i) field[i] = text[i];
  }
}

/// Writes the values of parameters into the fields of their placeholders: every template line
/// that a run or a check substitutes takes its parameters' texts from here.
class TFieldWriter {
 public:
  TFieldWriter(TPvalReader& pval, TPrecisionNotes& precision, const TTemplatePlace& place)
      : pval_(pval), index_(pval.Index()), precision_(precision), place_(place) {}

  /// The parameter the placeholder's name names (`likely` as TParameterIndex::PrefetchRecord
  /// returned it); throws for a name of no parameter.
  std::size_t Find(std::string_view name, const TParameterKey& key, std::size_t likely) const {
    const std::size_t parameter = index_.Find(name, key, likely);
    if (parameter == TParameterIndex::kNotFound) ThrowUnknown(name);
    return parameter;
  }
  /// Writes the parameter's text into the field from s to e of `working`, padded with blanks
  /// on the right when `left` (inside a formula), else on the left. The field stands `shift`
  /// characters right of where the line had it, which messages leave out. Returns false,
  /// writing nothing, for a negative value that `enclose` says must be enclosed in
  /// parentheses, which WriteEnclosed writes.
  /// A parameter used again in a field of the same width takes the text checked before. A
  /// negative value inside a formula is never kept, since its text is enclosed.
  bool Write(std::size_t parameter, std::string_view name, std::string_view line, char* working, std::size_t s,
             std::size_t e, bool left, bool enclose, std::size_t shift) {
    const std::size_t width = e - s + 1;
    const bool keep = index_.KeepsText(parameter);
    const TKeptText& kept = index_.KeptText(parameter);
    if (keep && kept.Holds(parameter, width, left)) {
      CopyShortText(working + s, kept.text, width);
      return true;
    }
    if (enclose && index_.Value(parameter) < 0.0) return false;
    WriteText(parameter, name, line, working, s, e, left, shift, keep);
    return true;
  }
  /// Writes a negative value inside a formula, enclosed in parentheses, into the field from s
  /// to e (`shift` as above); returns the length written, which can exceed the field's.
  std::size_t WriteEnclosed(std::size_t parameter, std::string_view name, std::string_view line,
                            std::string& working, std::size_t s, std::size_t e, std::size_t shift);

 private:
  [[noreturn]] void ThrowUnknown(std::string_view name) const;
  // The parameter's text for a field whose delimiters messages place at at_s and at_e
  // (0-based), checked and counted as every written value is.
  common::TFittedNumber Fit(double value, std::string_view name, std::string_view line, std::string_view raw,
                            std::size_t at_s, std::size_t at_e);
  void WriteText(std::size_t parameter, std::string_view name, std::string_view line, char* working,
                 std::size_t s, std::size_t e, bool left, std::size_t shift, bool keep);

  const TPvalReader& pval_;
  TParameterIndex& index_;
  TPrecisionNotes& precision_;
  const TTemplatePlace& place_;
};

/// Whether the trimmed text of a value is a number as written by FitNumber; throws otherwise.
/// FitNumber writes one for every finite value, so only the texts of the others are read.
void CheckReadsBack(double value, std::string_view text, std::string_view line);

}  // namespace varnock
