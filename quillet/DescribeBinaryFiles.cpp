// The descriptions of the model's binary output: array files of SUB and SWT, and binary SWI
// observation files. Both are read as streams: record headers, with the values skipped.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "common/Format.h"
#include "common/Text.h"
#include "quillet/DescribeOutput.h"
#include "quillet/QuilletMessages.h"
#include "quillet/TimeSummary.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"
#include "quillet/readers/SwiObsReaderUnit.h"

namespace quillet {
namespace {

using namespace messages;

// A candidate layout of a binary SWI file is checked on this many of its first times; the
// description then reads them all.
constexpr std::int64_t kCheckedTimes = 100;

constexpr std::int64_t kMarkerBytes = 4;

struct TLabelSummary {
  std::string label;
  std::set<std::int64_t> layers;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
  bool one_size = true;
  TTimeSummary times;
};

void WriteLines(const std::vector<std::string>& lines, const TDescriptionSink& write) {
  for (const std::string& line : lines) write(line);
}

TLabelSummary& SummaryOf(std::vector<TLabelSummary>& labels, const std::string& label, bool all_times) {
  // Records of one label mostly follow each other, and a file has few labels.
  for (auto it = labels.rbegin(); it != labels.rend(); ++it) {
    if (it->label == label) return *it;
  }
  labels.push_back(TLabelSummary{label, {}, 0, 0, true, TTimeSummary(all_times)});
  return labels.back();
}

// "1-3, 5": the layer numbers as runs.
std::string LayerRuns(const std::set<std::int64_t>& layers) {
  std::string text;
  for (auto it = layers.begin(); it != layers.end();) {
    const std::int64_t first = *it;
    std::int64_t last = first;
    while (++it != layers.end() && *it == last + 1) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(first);
    if (last > first) text += '-' + std::to_string(last);
  }
  return text;
}

std::string_view ArrayKindText(std::string_view keyword) {
  if (common::SameText(keyword, "sub")) return "binary array file (SUB)";
  if (common::SameText(keyword, "swt")) return "binary array file (SWT)";
  return "binary array file (SUB, SWT)";
}

std::string_view PrecisionText(bool single) { return single ? "single" : "double"; }
std::string_view LayoutText(bool framed) { return framed ? "framed" : "plain"; }

// Reads the real of a 0-based index of the file: `unit` bytes per real, the real itself
// `offset` bytes into its unit.
double RealAt(TBinaryFileStream& stream, int width, std::int64_t unit, std::int64_t offset, std::int64_t index) {
  unsigned char bytes[8];
  stream.Seek(index * unit + offset);
  stream.Read(bytes, static_cast<std::size_t>(width));
  return width == 4 ? DecodeSingle(bytes) : DecodeDouble(bytes);
}

// A simulation time: zero or a positive number of normal size. Values of another layout read
// as times are often negative zeta values, or integers whose bits read as tiny reals.
// The size is that of the file's reals: a float's bits widened to double are always normal.
bool IsSimulationTime(double time, int width) {
  if (time == 0.0) return true;
  return time > 0.0 && (width == 4 ? std::isnormal(static_cast<float>(time)) : std::isnormal(time));
}

// Whether the times of the first times of a layout are simulation times that ascend strictly.
bool TimesAscend(TBinaryFileStream& stream, int width, std::int64_t unit, std::int64_t offset,
                 std::int64_t reals_per_time, std::int64_t time_count) {
  double previous = 0.0;
  for (std::int64_t k = 0; k < std::min(time_count, kCheckedTimes); ++k) {
    const double time = RealAt(stream, width, unit, offset, k * reals_per_time);
    if (!IsSimulationTime(time, width) || (k > 0 && time <= previous)) return false;
    previous = time;
  }
  return true;
}

// The numbers of reals per time that divide the file into at least two times, ascending;
// found up to the square root, so that a file of gigabytes takes no long count.
std::vector<std::int64_t> RealsPerTimeThatFit(std::int64_t reals) {
  std::vector<std::int64_t> fitting;
  for (std::int64_t d = 1; d * d <= reals; ++d) {
    if (reals % d != 0) continue;
    for (const std::int64_t per_time : {d, reals / d}) {
      // A time and at least one value, at least two times, and a count of values that the
      // reader takes.
      if (per_time >= 2 && reals / per_time >= 2 && per_time - 1 <= INT32_MAX) fitting.push_back(per_time);
    }
  }
  std::sort(fitting.begin(), fitting.end());
  fitting.erase(std::unique(fitting.begin(), fitting.end()), fitting.end());
  return fitting;
}

// The fewest values per time that make the file a whole number of at least two times whose
// times ascend; 0 when none does.
int FewestValuesPerTime(TBinaryFileStream& stream, int width, bool framed) {
  const std::int64_t unit = framed ? width + 2 * kMarkerBytes : width;
  const std::int64_t offset = framed ? kMarkerBytes : 0;
  if (stream.Size() % unit != 0) return 0;
  const std::int64_t reals = stream.Size() / unit;
  for (const std::int64_t per_time : RealsPerTimeThatFit(reals)) {
    if (TimesAscend(stream, width, unit, offset, per_time, reals / per_time)) return static_cast<int>(per_time - 1);
  }
  return 0;
}

}  // namespace

void DescribeArrayFile(const std::string& file_name, std::string_view keyword, const TDescriptionSink& write,
                       bool all_times) {
  TBinaryFileStream stream(file_name);
  const TArrayFileLayout layout = CheckArrayPrecision(stream);
  std::vector<TLabelSummary> labels;
  TAquavexArrayHeader header;
  std::int64_t records = 0;
  while (stream.Position() < stream.Size()) {
    ReadArrayRecordHeader(stream, layout, header);
    SkipArrayRecordValues(stream, layout, header);
    ++records;
    TLabelSummary& summary = SummaryOf(labels, ShownArrayLabel(common::Trim(header.Label())), all_times);
    // The readers match layers by the absolute value; 64 bits hold that of every 32-bit number.
    summary.layers.insert(std::abs(static_cast<std::int64_t>(header.LayerNumber)));
    if (summary.times.Count() == 0) {
      summary.columns = header.ColumnCount;
      summary.rows = header.RowCount;
    } else if (summary.columns != header.ColumnCount || summary.rows != header.RowCount) {
      summary.one_size = false;
    }
    summary.times.Add(header.TotalTime);
  }
  write("Kind: " + std::string(ArrayKindText(keyword)));
  write("Precision: " + std::string(PrecisionText(layout.Precision == TArrayPrecision::kSingle)));
  write("Layout: " + std::string(LayoutText(layout.Framed)));
  write("Records: " + std::to_string(records));
  for (const TLabelSummary& summary : labels) {
    write("Label \"" + summary.label + "\"");
    write((CarriesInterbedSystem(summary.label) ? "  Systems: " : "  Layers: ") + LayerRuns(summary.layers));
    const std::string size = std::to_string(summary.columns) + " columns, " + std::to_string(summary.rows) + " rows";
    write(summary.one_size ? "  Array: " + size : "  Arrays: of several sizes, the first " + size);
    WriteLines(TimeSummaryLines(summary.times, "Records", "  "), write);
  }
}

std::optional<TSwiBinaryLayout> FindSwiBinaryLayout(const std::string& file_name) {
  TBinaryFileStream stream(file_name);
  std::optional<TSwiBinaryLayout> found;
  std::int64_t found_bytes_per_time = 0;
  for (const bool framed : {true, false}) {
    for (const int width : {4, 8}) {
      if (framed && !IsFramedSwiFile(stream, width)) continue;
      const int values = FewestValuesPerTime(stream, width, framed);
      if (values == 0) continue;
      // A layout of another width can fit a file of few times by chance; the more times a
      // layout fits, the less likely that is, and the right one fits them all.
      const std::int64_t bytes_per_time = (values + std::int64_t{1}) * (framed ? width + 2 * kMarkerBytes : width);
      if (found && bytes_per_time >= found_bytes_per_time) continue;
      found = TSwiBinaryLayout{static_cast<std::uint8_t>(width == 4 ? 1 : 2), framed, values};
      found_bytes_per_time = bytes_per_time;
    }
  }
  return found;
}

void DescribeSwiBinaryFile(const std::string& file_name, const TDescriptionSink& write, bool all_times) {
  const std::optional<TSwiBinaryLayout> layout = FindSwiBinaryLayout(file_name);
  if (!layout) throw EDescribeError(common::Format(rsSwiLayoutNotFound, file_name));
  TSwiObs file;
  file.ReadBinaryFile(file_name, layout->file_format, layout->values_per_time,
                      [](int, const std::vector<double>&, const std::vector<double>&) {});
  write("Kind: SWI observation file (SWI), binary");
  write("Precision: " + std::string(PrecisionText(layout->file_format == 1)));
  write("Layout: " + std::string(LayoutText(layout->framed)));
  write("Values per time: " + std::to_string(layout->values_per_time) +
        " (TOTAL_NUMBER_OF_OBSERVATIONS; found from the times, since the file holds no names)");
  TTimeSummary times(all_times);
  for (int i = 0; i < file.TimeCount(); ++i) times.Add(file.Time(i));
  WriteLines(TimeSummaryLines(times, "Times", ""), write);
}

}  // namespace quillet
