#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "quillet/QuilletErrors.h"

namespace quillet {

/// Takes one line of a description.
using TDescriptionSink = std::function<void(std::string_view line)>;

/// A model output file that cannot be described: it fits no kind, or not the kind named.
class EDescribeError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// The readers whose files can be described.
enum class TOutputKind { kArrayFile, kGageFile, kWellFile, kSwiFile, kObservationOutput };

/// What a file is to be described as: the reader, and the keyword of the control file that
/// names such a file (sub, lak, drob, ...; "" when guessed and the content cannot tell it).
struct TDescribedKind {
  TOutputKind kind = TOutputKind::kArrayFile;
  std::string keyword;
};

/// The kind a KIND argument names (sub, swt, lak, sfr, mnw2, swi, hob, chob, drob, rvob, gbob,
/// stob; any letter case); EDescribeError for another word.
TDescribedKind KindNamed(std::string_view word);

/// The kind of the file, guessed from its content; EDescribeError when it fits none.
TDescribedKind GuessKind(const std::string& file_name);

/// Describes what a model output file holds, as the kind named by `kind_word` or, when that
/// is empty, as the kind its content shows. Every time and value at full precision; the
/// distinct times are listed when there are few, or with `all_times` however many there are.
void DescribeModelOutput(const std::string& file_name, std::string_view kind_word, const TDescriptionSink& write,
                         bool all_times = false);

/// A binary array file (SUB, SWT): precision, layout, and each label with its layers, array
/// size, records and times; read record header by record header.
void DescribeArrayFile(const std::string& file_name, std::string_view keyword, const TDescriptionSink& write,
                       bool all_times);
/// A lake or stream gage file: its kind (lake, stream, diversion), titles, columns and times.
void DescribeGageFile(const std::string& file_name, const TDescriptionSink& write, bool all_times);
/// A multi-node well file: each well with its times and the times it was inactive.
void DescribeWellFile(const std::string& file_name, const TDescriptionSink& write, bool all_times);
/// An SWI observation file, text or binary: its observation points or values, and its times.
void DescribeSwiFile(const std::string& file_name, const TDescriptionSink& write, bool all_times);
/// A binary SWI observation file: precision, layout, values per time (found from the times)
/// and times.
void DescribeSwiBinaryFile(const std::string& file_name, const TDescriptionSink& write, bool all_times);
/// A head (HOB) or flow observation output file: each name with its simulated and observed
/// value. `keyword` is hob or a flow keyword, or "" for a flow file of any package.
void DescribeObservationOutput(const std::string& file_name, std::string_view keyword,
                               const TDescriptionSink& write);

/// How the times of a binary SWI observation file are laid out.
struct TSwiBinaryLayout {
  std::uint8_t file_format = 1;  ///< 1 single, 2 double precision
  bool framed = false;           ///< each real between record-length markers
  int values_per_time = 0;       ///< TOTAL_NUMBER_OF_OBSERVATIONS
};

/// The layout of a binary SWI observation file, found from its times, which the file does not
/// name: of the widths, framed or plain, the one whose fewest values per time make the file a
/// whole number of the most times (at least two), with times that are zero or positive, of
/// normal size, and ascend strictly. None when no layout fits.
std::optional<TSwiBinaryLayout> FindSwiBinaryLayout(const std::string& file_name);

/// Whether the start of the file holds bytes that no text file of the model has (NUL and
/// other control characters but tab, line and page breaks).
bool LooksBinary(const std::string& file_name);

}  // namespace quillet
