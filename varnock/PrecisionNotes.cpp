/*
 * Counts the values that lost digits and keeps a formatted description of the first alone, from
 * which the texts of Loss and Warning are built.
 */
#include "varnock/PrecisionNotes.h"

#include "common/Format.h"
#include "common/Text.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

void TPrecisionNotes::Note(const TFieldText& what, std::string_view name, const TTemplatePlace& place, double value,
                           std::string_view text) {
  // The count rises on every call, but only the call that finds it at 0 formats a description.
  if (count_++ != 0) return;
  first_ = Format(msg::strfewerdigitsfirst, Format(what, name), place.line, place.file, value, common::Trim(text));
}

std::string TPrecisionNotes::Loss() const {
  if (count_ == 0) return std::string();
  if (count_ == 1) return Format(msg::strfewerdigitsone, first_);
  return Format(msg::strfewerdigits, count_, first_);
}

std::string TPrecisionNotes::Warning() const {
  if (count_ == 0) return std::string();
  return Format(msg::strwarning, Loss());
}

}  // namespace varnock
