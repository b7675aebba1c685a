#include "quillet/readers/SwiObsReaderUnit.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/QuilletChecks.h"
#include "quillet/readers/BinaryTimes.h"
#include "quillet/readers/MissingValueReasons.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"

namespace quillet {
namespace {

constexpr std::string_view strswifileempty = "The SWI Observation file \"%s\" is empty.";
constexpr std::string_view strswiconvert =
    "Error converting \"%0:s\" to a real number on line %1:d of the SWI observation file \"%2:s\".";
constexpr std::string_view strswinocolumns =
    "The header of the SWI observation file \"%s\" names no value columns after the time column.";
constexpr std::string_view strswitokencount =
    "Line %0:d of the SWI observation file \"%1:s\" holds %2:s; its header names %3:d "
    "columns, the time included.";
constexpr std::string_view strswinovalues =
    "TOTAL_NUMBER_OF_OBSERVATIONS is %0:d, but each time of the binary SWI observation file "
    "\"%1:s\" needs at least one value.";
constexpr std::string_view strswiendsinrecord =
    "The binary SWI observation file \"%0:s\" ends inside a record: each time takes %1:d bytes "
    "(the time and %2:s), and only %3:s left for time number %4:d.";
constexpr std::string_view strswiframedendsinrecord =
    "The binary SWI observation file \"%0:s\" ends inside a record: each time takes %1:d bytes "
    "(the time and %2:s, each between record-length markers), and only %3:s "
    "left for time number %4:d.";
constexpr std::string_view strswimarker =
    "The binary SWI observation file \"%0:s\" frames each real by record-length markers of %1:d, "
    "but the marker %2:s %3:s of time number %4:d (at byte %5:d) is %6:d.";

constexpr std::string_view strswitimeback = "Line %0:d: the time %1:s in \"%2:s\" is earlier than the time before it, %3:s.";

constexpr std::int64_t kMarkerSize = 4;

// A token longer than this is shown shortened, so that a line of garbage does not fill the
// console.
constexpr std::size_t kMaxShownToken = 80;

std::string ShownToken(std::string_view token) {
  if (token.size() <= kMaxShownToken) return std::string(token);
  return std::string(token.substr(0, kMaxShownToken - 3)) + "...";
}

// Splits a line at blanks and other characters of code 32 or less; a double-quoted text is
// one token, a doubled quote inside standing for one. Tokens are views into the line, or into
// `unquoted` for a quoted text with doubled quotes; `unquoted` never grows past the line's
// length, so no view into it moves.
void SplitBlankTokens(std::string_view line, std::vector<std::string_view>& tokens, std::string& unquoted) {
  tokens.clear();
  unquoted.clear();
  unquoted.reserve(line.size());
  std::size_t pos = 0;
  const std::size_t size = line.size();
  while (true) {
    while (pos < size && common::IsBlank(line[pos])) ++pos;
    if (pos >= size) return;
    if (line[pos] != '"') {
      const std::size_t start = pos;
      while (pos < size && !common::IsBlank(line[pos])) ++pos;
      tokens.push_back(line.substr(start, pos - start));
      continue;
    }
    std::size_t start = ++pos;
    std::size_t copied_from = std::string::npos;
    while (true) {
      const std::size_t quote = line.find('"', pos);
      const std::size_t end = quote == std::string_view::npos ? size : quote;
      if (quote != std::string_view::npos && quote + 1 < size && line[quote + 1] == '"') {
        if (copied_from == std::string::npos) copied_from = unquoted.size();
        unquoted.append(line.substr(start, quote + 1 - start));
        pos = start = quote + 2;
        continue;
      }
      pos = quote == std::string_view::npos ? size : quote + 1;
      if (copied_from == std::string::npos) {
        tokens.push_back(line.substr(start, end - start));
      } else {
        unquoted.append(line.substr(start, end - start));
        tokens.push_back(std::string_view(unquoted).substr(copied_from));
      }
      break;
    }
  }
}

double TextValue(std::string_view token, int line_number, const std::string& file_name) {
  double value = 0.0;
  QUILLET_CHECK(TryFortranStrToFloat(token, value), checks::kSwiTextNumber,
                common::Format(strswiconvert, ShownToken(token), line_number, file_name));
  return value;
}

// A model built with sequential unformatted files writes each real as a record of its own:
// [w][real of w bytes][w]. A plain file would have to start with two reals whose bits read as
// that tiny integer, which no time or zeta value has.
bool StartsFramed(TBinaryFileStream& stream, std::int64_t width) {
  unsigned char start[kMarkerSize + 8 + kMarkerSize];
  const auto wanted = static_cast<std::size_t>(width + 2 * kMarkerSize);
  const bool long_enough = stream.Read(start, wanted) == wanted;
  stream.Seek(0);
  return long_enough && DecodeInt32(start) == width && DecodeInt32(start + kMarkerSize + width) == width;
}

// Reads `count` framed reals; `first` is the place of the first of them in its time (0 for
// the time itself, then 1, 2, ... for the values), `time_number` counts the times from 1.
// The caller made sure the bytes are in the file.
void ReadFramedReals(TBinaryFileStream& stream, TArrayPrecision precision, double* out, std::size_t count,
                     std::size_t first, int time_number) {
  const std::int64_t width = precision == TArrayPrecision::kSingle ? 4 : 8;
  const auto framed = static_cast<std::size_t>(width + 2 * kMarkerSize);
  constexpr std::size_t kChunkBytes = 16384;
  unsigned char chunk[kChunkBytes];
  const std::size_t per_chunk = kChunkBytes / framed;
  std::size_t place = first;
  while (count > 0) {
    const std::size_t n = std::min(count, per_chunk);
    const std::int64_t chunk_start = stream.Position();
    QUILLET_CHECK(stream.Read(chunk, n * framed) == n * framed, checks::kSwiFramedRead, "");
    for (std::size_t i = 0; i < n; ++i, ++place) {
      const unsigned char* real = chunk + i * framed;
      for (const std::int64_t offset : {std::int64_t{0}, kMarkerSize + width}) {
        const std::int32_t marker = DecodeInt32(real + offset);
        if (marker == width) continue;
        const std::string what = place == 0 ? "the time" : "value " + std::to_string(place);
        throw ESwiFileError(common::Format(strswimarker, stream.FileName(), width, offset == 0 ? "before" : "after",
                                           what, time_number,
                                           chunk_start + static_cast<std::int64_t>(i * framed) + offset, marker));
      }
      out[i] = precision == TArrayPrecision::kSingle ? DecodeSingle(real + kMarkerSize) : DecodeDouble(real + kMarkerSize);
    }
    out += n;
    count -= n;
  }
}

}  // namespace

bool IsFramedSwiFile(TBinaryFileStream& stream, int width) { return StartsFramed(stream, width); }

bool TryFortranStrToFloat(std::string_view text, double& value) {
  const std::string_view trimmed = common::Trim(text);
  // Numbers are short; the rare long one goes through a string of its own.
  char local[64];
  std::string heap;
  char* out = local;
  if (trimmed.size() + 1 > sizeof local) {
    heap.resize(trimmed.size() + 1);
    out = heap.data();
  }
  std::size_t length = 0;
  std::size_t minus = std::string_view::npos;
  std::size_t plus = std::string_view::npos;
  for (std::size_t i = 0; i < trimmed.size(); ++i) {
    char c = trimmed[i];
    if (c == ',') c = '.';
    if (c == 'd' || c == 'D') c = 'e';
    // Signs are looked for from the second character on: a leading sign is the number's own.
    if (i >= 1 && c == '-' && minus == std::string_view::npos) minus = i;
    if (i >= 1 && c == '+' && plus == std::string_view::npos) plus = i;
    out[length++] = c;
  }
  std::size_t sign = std::string_view::npos;
  if (minus != std::string_view::npos) sign = minus;
  if (plus != std::string_view::npos && (sign == std::string_view::npos || plus > sign)) sign = plus;
  if (sign != std::string_view::npos && out[sign - 1] != 'E' && out[sign - 1] != 'e') {
    for (std::size_t i = length; i > sign; --i) out[i] = out[i - 1];
    out[sign] = 'E';
    ++length;
  }
  const std::optional<double> parsed = common::ParseReal(std::string_view(out, length));
  if (!parsed) return false;
  value = *parsed;
  return true;
}

void TSwiObs::ReadTextFile(const std::string& file_name, const TSwiRowHandler& on_row) {
  times_ = TRealList();
  column_names_.clear();
  file_format_ = 0;
  common::TSimpleStreamReader reader(file_name);
  reader.RefuseCutLastLine();
  std::string_view line;
  const bool has_header = reader.ReadLine(line);
  QUILLET_CHECK(has_header && !common::Trim(line).empty(), checks::kSwiFileEmpty,
                common::Format(strswifileempty, file_name));
  std::vector<std::string_view> tokens;
  std::string unquoted;
  SplitBlankTokens(line, tokens, unquoted);
  // The first name heads the time column.
  for (std::size_t i = 1; i < tokens.size(); ++i) column_names_.emplace_back(tokens[i]);
  QUILLET_CHECK(!column_names_.empty(), checks::kSwiNoColumns, common::Format(strswinocolumns, file_name));
  value_count_ = static_cast<int>(column_names_.size());

  std::vector<double> values(column_names_.size());
  std::vector<double> previous;
  int line_number = 1;
  while (reader.ReadLine(line)) {
    ++line_number;
    if (common::Trim(line).empty()) break;
    SplitBlankTokens(line, tokens, unquoted);
    QUILLET_CHECK(tokens.size() == column_names_.size() + 1, checks::kSwiTokenCount,
                  common::Format(strswitokencount, line_number, file_name,
                                 common::CountOf(static_cast<std::int64_t>(tokens.size()), "number", "numbers"),
                                 column_names_.size() + 1));
    const double time = TextValue(tokens[0], line_number, file_name);
    // A time before the one of the line before would take the values of another time.
    QUILLET_CHECK(times_.Count() == 0 || time >= times_.Items(times_.Count() - 1), checks::kSwiTimeBack,
                  common::Format(strswitimeback, line_number, reasons::ShortestText(time), file_name,
                                 reasons::ShortestText(times_.Items(times_.Count() - 1))));
    for (std::size_t i = 1; i < tokens.size(); ++i) values[i - 1] = TextValue(tokens[i], line_number, file_name);
    times_.Add(time);
    on_row(times_.Count() - 1, values, previous);
    previous.swap(values);
    values.resize(column_names_.size());
  }
}

void TSwiObs::ReadBinaryFile(const std::string& file_name, std::uint8_t file_format, int values_per_time,
                             const TSwiRowHandler& on_row) {
  QUILLET_CHECK(file_format == 1 || file_format == 2, checks::kSwiBinaryFormat, "");
  times_ = TRealList();
  column_names_.clear();
  file_format_ = file_format;
  TBinaryFileStream stream(file_name);
  if (values_per_time < 1) throw ESwiFileError(common::Format(strswinovalues, values_per_time, file_name));
  value_count_ = values_per_time;
  const TArrayPrecision precision = file_format == 1 ? TArrayPrecision::kSingle : TArrayPrecision::kDouble;
  const std::int64_t width = file_format == 1 ? 4 : 8;
  const bool framed = StartsFramed(stream, width);
  TBinaryTimes binary_times(file_name, precision);
  const std::int64_t real_bytes = framed ? width + 2 * kMarkerSize : width;
  const std::int64_t record_bytes = (std::int64_t{1} + values_per_time) * real_bytes;

  std::vector<double> values;
  std::vector<double> previous;
  while (stream.Position() < stream.Size()) {
    const int time_number = times_.Count() + 1;
    // Checked before anything is allocated, so a huge count cannot exhaust memory.
    if (stream.Remaining() < record_bytes) {
      throw ESwiFileError(common::FormatEither(framed, strswiframedendsinrecord, strswiendsinrecord, file_name,
                                               record_bytes, common::CountOf(values_per_time, "value", "values"),
                                               common::CountOf(stream.Remaining(), "byte is", "bytes are"),
                                               time_number));
    }
    values.resize(static_cast<std::size_t>(values_per_time));
    double time = 0.0;
    if (framed) {
      ReadFramedReals(stream, precision, &time, 1, 0, time_number);
      ReadFramedReals(stream, precision, values.data(), values.size(), 1, time_number);
    } else {
      ReadRealValues(stream, precision, &time, 1);
      ReadRealValues(stream, precision, values.data(), values.size());
    }
    // A time that is no number has no nearest time, and a time that goes back (as the reals
    // of a file read with the wrong precision do) gives the values of another time.
    const std::string fault = binary_times.Take(time_number, time);
    QUILLET_CHECK(fault.empty(), checks::kSwiTimesNotAscending, fault);
    times_.Add(time);
    on_row(times_.Count() - 1, values, previous);
    previous.swap(values);
  }
}

}  // namespace quillet
