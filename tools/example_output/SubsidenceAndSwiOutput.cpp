#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ExampleModelOutput.h"
#include "ModelOutputFormats.h"

namespace example_output {
namespace {

// Three yearly stress periods of four time steps on a grid of 2 rows and 3 columns, 2 layers.
constexpr int kYears = 3;
constexpr double kYear = 365.25;
constexpr std::int32_t kColumns = 3;
constexpr std::int32_t kRows = 2;

// Compaction of each cell in the first year, row after row; later years compact further.
constexpr std::array kFirstYearCompaction{
    std::array{0.010, 0.014, 0.018, 0.012, 0.017, 0.022},  // layer 1
    std::array{0.006, 0.008, 0.011, 0.007, 0.010, 0.013},  // layer 2
};
constexpr std::array kGrowth{1.0, 1.8, 2.5};

std::vector<double> Compaction(std::size_t layer, int year, double factor = 1.0) {
  std::vector<double> values;
  for (const double first_year : kFirstYearCompaction[layer]) {
    values.push_back(first_year * kGrowth[static_cast<std::size_t>(year - 1)] * factor);
  }
  return values;
}

std::vector<double> Subsidence(int year) {
  std::vector<double> values = Compaction(0, year);
  const std::vector<double> lower = Compaction(1, year);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] += lower[i];
  return values;
}

std::vector<double> VoidRatio(std::size_t layer, int year) {
  std::vector<double> values = Compaction(layer, year);
  for (double& value : values) value = 0.62 - 1.5 * value;
  return values;
}

ArrayRecord YearEndArray(int year, std::string_view label, std::int32_t layer, std::vector<double> values) {
  return {4 * year, year, kYear, kYear * year, label, kColumns, kRows, layer, std::move(values)};
}

// The records of one year: subsidence and the compaction of each layer, which both packages
// save, then the package's own.
std::vector<ArrayRecord> YearEndArrays(int year, std::vector<ArrayRecord> package_records) {
  std::vector<ArrayRecord> records{YearEndArray(year, "      SUBSIDENCE", 1, Subsidence(year)),
                                   YearEndArray(year, "LAYER COMPACTION", 1, Compaction(0, year)),
                                   YearEndArray(year, "LAYER COMPACTION", 2, Compaction(1, year))};
  for (ArrayRecord& record : package_records) records.push_back(std::move(record));
  return records;
}

// The SUB package's file, saved in single precision without record markers.
std::string SubArrays() {
  std::string file;
  for (int year = 1; year <= kYears; ++year) {
    // the no-delay interbeds of system 1, in layer 1, give most of its compaction
    for (const ArrayRecord& record :
         YearEndArrays(year, {YearEndArray(year, "NDSYS COMPACTION", 1, Compaction(0, year, 0.6))})) {
      AppendArrayRecord(file, record, Precision::kSingle, Layout::kPlain);
    }
  }
  return file;
}

// The SWT package's file, saved in double precision by a model built with sequential
// unformatted files, so every header and every array is framed by record-length markers.
std::string SwtArrays() {
  std::string file;
  for (int year = 1; year <= kYears; ++year) {
    // one interbed system in each layer
    for (const ArrayRecord& record :
         YearEndArrays(year, {YearEndArray(year, "SYSTM COMPACTION", 1, Compaction(0, year, 0.9)),
                              YearEndArray(year, "SYSTM COMPACTION", 2, Compaction(1, year, 0.9)),
                              YearEndArray(year, "      VOID RATIO", 1, VoidRatio(0, year)),
                              YearEndArray(year, "      VOID RATIO", 2, VoidRatio(1, year))})) {
      AppendArrayRecord(file, record, Precision::kDouble, Layout::kFramed);
    }
  }
  return file;
}

// Seawater-intrusion observation points, two zeta surfaces each, at the start and at the end
// of four years.
constexpr std::array<std::string_view, 3> kSwiPoints{"WELL_A", "WELL_B", "COASTAL_MONITOR"};
constexpr int kZetaSurfaces = 2;
constexpr int kSwiTimes = 5;

// The values of one time, point after point, surface after surface; the interfaces rise
// towards the coast and year by year.
std::vector<double> ZetaValues(int year) {
  std::vector<double> values;
  for (std::size_t point = 1; point <= kSwiPoints.size(); ++point) {
    const double irregular = 0.15 * static_cast<double>((point + static_cast<std::size_t>(year)) % 3);
    values.push_back(-22.0 - 3.0 * static_cast<double>(point) + 0.8 * year + irregular);
    values.push_back(-35.0 - 4.0 * static_cast<double>(point) + 1.1 * year - irregular);
  }
  return values;
}

// The model names a column by the point's name, cut to 12 characters, and the surface number.
std::string ZetaColumnName(std::string_view point, int surface) {
  std::string name(point.substr(0, 12));
  name += surface < 10 ? "00" : "0";
  name += std::to_string(surface);
  return name;
}

std::string SwiText() {
  std::string text = PadRight("TIME", 15);
  for (const std::string_view point : kSwiPoints) {
    for (int surface = 1; surface <= kZetaSurfaces; ++surface) text += PadLeft(ZetaColumnName(point, surface), 16);
  }
  text += '\n';
  for (int year = 0; year < kSwiTimes; ++year) {
    text += FortranReal(kYear * year, 6, 15, 'D');
    for (const double value : ZetaValues(year)) text += FortranReal(value, 6, 16, 'D');
    text += '\n';
  }
  return text;
}

std::string SwiBinary() {
  std::string file;
  for (int year = 0; year < kSwiTimes; ++year) AppendSwiTime(file, kYear * year, ZetaValues(year), Precision::kDouble);
  return file;
}

}  // namespace

std::vector<GeneratedFile> SubsidenceAndSwiFiles() {
  return {{"quillet/sub/model.sub.bin", SubArrays()},
          {"quillet/swt/model.swt.bin", SwtArrays()},
          {"quillet/swi-text/model.zobs", SwiText()},
          {"quillet/swi-binary/model.zeta.bin", SwiBinary()}};
}

}  // namespace example_output
