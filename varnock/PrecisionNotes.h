#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/Format.h"
#include "varnock/ErrorPlace.h"

namespace varnock {

/// The text that names a field in the precision messages, filled with the field's name.
using TFieldText = common::TFormatText<std::string_view>;

/// The values written with fewer digits than they need: how many, and the first described,
/// for the warning of a run (the error of a strict one).
class TPrecisionNotes {
 public:
  /// Counts a value whose text lost precision. `what` is the message text that names it,
  /// filled with `name`.
  void Note(const TFieldText& what, std::string_view name, const TTemplatePlace& place, double value,
            std::string_view text);
  std::size_t Count() const { return count_; }
  /// "N values ... fewer digits ...", naming the first; empty when there was none.
  std::string Loss() const;
  /// The same text after "WARNING: ".
  std::string Warning() const;

 private:
  std::size_t count_ = 0;
  std::string first_;
};

}  // namespace varnock
