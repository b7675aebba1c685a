#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vellparser/VellParser.h"

namespace vellparser {

/// Evaluates formulas that differ only in their numbers without compiling each one.
///
/// A template writes the same formula many times with other parameter values put in, so the
/// formulas of a run fall into a few patterns: the text with its number literals taken out and
/// their types (Integer or Real) kept. A pattern is compiled once, with a variable in the place
/// of each number; a formula of that pattern is evaluated by putting its numbers into those
/// places. Every node is evaluated, as folding the formula's own tree evaluates every node, so
/// a formula gets a value here exactly when compiling it gets that value, and the same value.
class TFormulaPatterns {
 public:
  TFormulaPatterns();
  ~TFormulaPatterns();
  TFormulaPatterns(const TFormulaPatterns&) = delete;
  TFormulaPatterns& operator=(const TFormulaPatterns&) = delete;

  /// The value of the formula as a real, or nullopt when the formula has to be compiled as it
  /// stands: its text holds what patterns do not handle (string literals, characters outside
  /// the formula syntax, very long formulas), its pattern does not compile, or evaluating it
  /// raises an error. nullopt never hides a value: compiling the formula then gives the error
  /// or the value, with the engine's own messages.
  std::optional<double> TryEvaluate(std::string_view formula);

  /// The number of patterns compiled so far (for tests and benchmarks).
  std::size_t PatternCount() const { return patterns_.size(); }

 private:
  struct TPattern;
  struct TNumber {
    bool integer;
    std::int32_t integer_value;
    double real_value;
  };

  bool ReadPattern(std::string_view formula);
  std::unique_ptr<TPattern> CompilePattern();
  static std::optional<double> Evaluate(TPattern& pattern, std::span<const TNumber> numbers);
  std::string_view Key() const { return {key_buffer_.data(), key_size_}; }

  static constexpr std::size_t kMostNumbers = 64;

  TVellParser parser_;
  // Characters that end a name or number and stand for themselves in the pattern.
  bool separator_[256] = {};
  // The kind of each character for reading a formula.
  std::uint8_t kind_[256] = {};
  bool usable_ = true;
  // The pattern of the formula being read and its numbers in the order of the text.
  std::string key_buffer_;
  std::size_t key_size_ = 0;
  std::array<TNumber, kMostNumbers> numbers_{};
  std::size_t number_count_ = 0;
  std::vector<std::unique_ptr<TPattern>> patterns_;
  // The patterns by the hash of their keys, in open addressing: (high half of the hash) << 32 |
  // (index + 1), 0 for an empty slot; at most half full.
  std::vector<std::uint64_t> slots_;
  TPattern& FindOrCompile();
};

}  // namespace vellparser
