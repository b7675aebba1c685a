#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnock {

/// The parameters templates use, in the order of their first use, matched without regard to
/// case.
class TParameterUses {
 public:
  struct TUse {
    /// The name as first written.
    std::string Name;
    std::size_t Placeholders = 0;
    /// The template line of the first placeholder, counted from 1.
    std::size_t FirstLine = 0;
    /// The template of the first placeholder, counted from 0 in the order given.
    std::size_t FirstTemplate = 0;
  };

  /// Counts one placeholder of the name in the template line.
  void Note(std::string_view name, std::size_t line);
  /// The template whose placeholders Note counts from now on.
  void SetTemplate(std::size_t index) { template_ = index; }
  /// Whether a placeholder has the name.
  bool Uses(std::string_view name) const;
  const std::vector<TUse>& InOrder() const { return uses_; }

 private:
  std::vector<TUse> uses_;
  std::unordered_map<std::string, std::size_t> by_key_;
  std::size_t template_ = 0;
};

}  // namespace varnock
