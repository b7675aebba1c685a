// Writes the large inputs of one benchmark case into a folder, fast and the same on every run:
//
//   bench_generate <case> <folder> [--scale N] [--times N]
//
// Cases: template, million, formulas, arrays, hob, gage, subsidence, tiny. --scale N divides the sizes
// by N (bench/run --quick uses 10), --times N multiplies them (case 4 at 4,000,000). The files and the command lines that use them are listed
// in bench/README.md.

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Buffered file writer with number formatting through to_chars; exits on any failure, since a
// benchmark on half-written inputs would measure nothing useful.
class TOutput {
 public:
  explicit TOutput(const std::string& path) : path_(path), file_(std::fopen(path.c_str(), "wb")) {
    if (!file_) Fail("cannot create");
    buffer_.reserve(kFlushSize + 4096);
  }
  ~TOutput() {
    Flush();
    if (std::fclose(file_) != 0) Fail("cannot write");
  }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  TOutput& operator<<(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushSize) Flush();
    return *this;
  }
  TOutput& operator<<(char c) {
    buffer_.push_back(c);
    return *this;
  }
  TOutput& operator<<(std::int64_t value) {
    char text[24];
    return *this << std::string_view(text, static_cast<std::size_t>(std::to_chars(text, text + 24, value).ptr - text));
  }
  TOutput& operator<<(int value) { return *this << static_cast<std::int64_t>(value); }
  /// Writes `value` with `digits` significant digits in the shortest form.
  TOutput& General(double value, int digits) {
    char text[40];
    auto end = std::to_chars(text, text + 40, value, std::chars_format::general, digits).ptr;
    return *this << std::string_view(text, static_cast<std::size_t>(end - text));
  }
  /// Writes `value` as a model writes it: "-1.2345E+01", right-justified in `width` columns.
  TOutput& Scientific(double value, int fraction_digits, std::size_t width) {
    char text[40];
    auto end = std::to_chars(text, text + 40, value, std::chars_format::scientific, fraction_digits).ptr;
    std::size_t length = static_cast<std::size_t>(end - text);
    for (std::size_t i = 0; i < length; ++i) {
      if (text[i] == 'e') text[i] = 'E';
    }
    if (length < width) buffer_.append(width - length, ' ');
    return *this << std::string_view(text, length);
  }
  /// Writes `value` with leading zeros to `digits` digits.
  TOutput& Padded(std::int64_t value, int digits) {
    char text[24];
    const std::size_t length = static_cast<std::size_t>(std::to_chars(text, text + 24, value).ptr - text);
    if (length < static_cast<std::size_t>(digits)) buffer_.append(static_cast<std::size_t>(digits) - length, '0');
    return *this << std::string_view(text, length);
  }
  void Bytes(const void* data, std::size_t size) {
    Flush();
    if (std::fwrite(data, 1, size, file_) != size) Fail("cannot write");
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 20;

  void Flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) Fail("cannot write");
    buffer_.clear();
  }
  [[noreturn]] void Fail(const char* what) const {
    std::fprintf(stderr, "bench_generate: %s %s\n", what, path_.c_str());
    std::exit(1);
  }

  std::string path_;
  std::FILE* file_;
  std::string buffer_;
};

// splitmix64: fast, and the same numbers on every machine.
class TRandom {
 public:
  explicit TRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  /// Uniform in [low, high].
  std::int64_t Between(std::int64_t low, std::int64_t high) {
    return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }

 private:
  std::uint64_t state_;
};

struct TSizes {
  std::int64_t scale = 1;
  std::int64_t times = 1;
  /// The size of the full run times `times` divided by the scale, at least 1.
  std::int64_t Of(std::int64_t full) const { return full * times / scale > 0 ? full * times / scale : 1; }
};

std::string Path(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

// A positive parameter value of six significant digits between 1e-4 and 1e4.
double ParameterValue(TRandom& random) {
  static constexpr double kPowers[] = {1e-4, 1e-3, 1e-2, 0.1, 1.0, 10.0, 100.0, 1000.0};
  return (1.0 + 9.0 * random.Unit()) * kPowers[random.Next() % 8];
}

void WriteParameterName(TOutput& out, std::int64_t index) { out.Padded(index, 6); }

// params.pval: the count line and `count` parameters P000000 ... with positive values.
void WritePval(const std::string& folder, std::int64_t count) {
  TOutput out(Path(folder, "params.pval"));
  TRandom random(1);
  out << "# parameter values written by bench_generate\n" << count << '\n';
  for (std::int64_t i = 0; i < count; ++i) {
    out << 'P';
    WriteParameterName(out, i);
    out << "  ";
    out.General(ParameterValue(random), 6) << '\n';
  }
}

// A 12-character placeholder: "$ P012345  $".
void WritePlaceholder(TOutput& out, std::int64_t parameter) {
  out << "$ P";
  WriteParameterName(out, parameter);
  out << "  $";
}

// Placeholder k names parameter k * 7919 mod count, so every parameter is used equally often
// and neighbouring placeholders are far apart in the map.
std::int64_t ParameterOf(std::int64_t placeholder, std::int64_t count) { return placeholder * 7919 % count; }

// A template of ten 12-character placeholders per line, each followed by 14 characters of
// text (the last line may be shorter).
void WriteTemplate(const std::string& path, std::int64_t placeholders, std::int64_t parameters) {
  TOutput out(path);
  out << "ptf $\netf %\n";
  for (std::int64_t k = 0; k < placeholders; ++k) {
    WritePlaceholder(out, ParameterOf(k, parameters));
    out << "   CONSTANT   ";
    if (k % 10 == 9 || k + 1 == placeholders) out << '\n';
  }
}

// model.tpl: 1,000,000 placeholders over 100,000 parameters.
void WriteTemplateCase(const std::string& folder, const TSizes& sizes) {
  const std::int64_t parameters = sizes.Of(100000);
  WritePval(folder, parameters);
  WriteTemplate(Path(folder, "model.tpl"), sizes.Of(1000000), parameters);
}

// The template of case 1 over a PVAL file of 1,000,000 parameters (model.tpl: each parameter
// named once, still jumping through the table), and few.tpl: ten placeholders over the same
// PVAL file, which measures reading and indexing the PVAL file itself.
void WriteMillionCase(const std::string& folder, const TSizes& sizes) {
  const std::int64_t parameters = sizes.Of(1000000);
  WritePval(folder, parameters);
  WriteTemplate(Path(folder, "model.tpl"), sizes.Of(1000000), parameters);
  WriteTemplate(Path(folder, "few.tpl"), 10, parameters);
}

// formulas.tpl: five formula fields of width 12 per line, rotating through arithmetic,
// functions and If, each with two parameters inside.
void WriteFormulasCase(const std::string& folder, const TSizes& sizes) {
  const std::int64_t parameters = sizes.Of(100000);
  const std::int64_t fields = sizes.Of(1000000);
  WritePval(folder, parameters);
  TOutput out(Path(folder, "formulas.tpl"));
  out << "ptf $\netf %\n";
  for (std::int64_t k = 0; k < fields; ++k) {
    const std::int64_t a = ParameterOf(2 * k, parameters);
    const std::int64_t b = ParameterOf(2 * k + 1, parameters);
    out << "%           ";
    switch (k % 5) {
      case 0:
        out << "2.5*";
        WritePlaceholder(out, a);
        out << "+";
        WritePlaceholder(out, b);
        out << "/4";
        break;
      case 1:
        out << "Sqrt(";
        WritePlaceholder(out, a);
        out << ")*Exp(-";
        WritePlaceholder(out, b);
        out << "/1000)";
        break;
      case 2:
        out << "If(";
        WritePlaceholder(out, a);
        out << " > ";
        WritePlaceholder(out, b);
        out << ", ";
        WritePlaceholder(out, a);
        out << ", ";
        WritePlaceholder(out, b);
        out << "*0.5)";
        break;
      case 3:
        out << "MaxR(";
        WritePlaceholder(out, a);
        out << ", 0.001)/(";
        WritePlaceholder(out, b);
        out << "+1)";
        break;
      default:
        out << "Power(";
        WritePlaceholder(out, a);
        out << ", 0.5)+ln(";
        WritePlaceholder(out, b);
        out << "+1)";
        break;
    }
    out << (k % 5 == 4 ? "%\n" : "%  ");
  }
}

// "layer001.dat" for layer 1.
std::string LayerFileName(std::int64_t layer) {
  std::string digits = std::to_string(layer);
  return "layer" + std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits + ".dat";
}

// arrays.arr names one array HK of layers x 1000 x 1000 values, one data file per layer (ten
// values per line); refs.tpl holds ten references of width 10 per line, noref.tpl none, so that
// a run on noref.tpl reads the same data files and nothing else.
void WriteArraysCase(const std::string& folder, const TSizes& sizes) {
  const std::int64_t layers = sizes.Of(100);
  constexpr std::int64_t kRows = 1000;
  constexpr std::int64_t kColumns = 1000;
  const std::int64_t references = sizes.Of(1000000);
  {
    TOutput arrays(Path(folder, "arrays.arr"));
    arrays << "!\n# hydraulic conductivity, one data file per layer\nHK [" << layers << ", " << kRows << ", "
           << kColumns << "]";
    for (std::int64_t layer = 1; layer <= layers; ++layer) arrays << ' ' << LayerFileName(layer);
    arrays << '\n';
  }
  TRandom random(3);
  for (std::int64_t layer = 1; layer <= layers; ++layer) {
    TOutput data(Path(folder, LayerFileName(layer)));
    for (std::int64_t i = 0; i < kRows * kColumns; ++i) {
      data.General(ParameterValue(random), 7) << (i % 10 == 9 ? '\n' : ' ');
    }
  }
  TOutput(Path(folder, "empty.pval")) << "0\n";
  TOutput(Path(folder, "noref.tpl")) << "etf %\nthe data files are read, nothing is referenced\n";
  TOutput out(Path(folder, "refs.tpl"));
  out << "etf %\n";
  for (std::int64_t k = 0; k < references; ++k) {
    out << "!          HK[" << random.Between(1, layers) << ',' << random.Between(1, kRows) << ','
        << random.Between(1, kColumns) << "]!" << (k % 10 == 9 ? "\n" : "  ");
  }
}

void WriteControlFile(const std::string& folder, std::string_view name, std::string_view output_keyword,
                      std::string_view inputs) {
  TOutput out(Path(folder, std::string(name) + ".nam"));
  out << "BEGIN OUTPUT_FILES\n  LIST " << name << ".lst\n  " << output_keyword << ' ' << name
      << ".out\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\n" << inputs << "END INPUT_FILES\n";
}

// heads.hob (header and one observation per line), derived.ins (a difference of every two
// heads, operands in either case) and lake.ins (observations for instruction-file mode).
void WriteHobCase(const std::string& folder, const TSizes& sizes) {
  const std::int64_t count = sizes.Of(1000000);
  {
    TOutput hob(Path(folder, "heads.hob"));
    hob << " \"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n";
    TRandom random(4);
    for (std::int64_t i = 0; i < count; ++i) {
      const double observed = 80.0 + 40.0 * random.Unit();
      hob.Scientific(observed + random.Unit() - 0.5, 7, 16).Scientific(observed, 7, 16) << "  HEAD_";
      hob.Padded(i, 8) << '\n';
    }
  }
  {
    TOutput derived(Path(folder, "derived.ins"));
    derived << "BEGIN DERIVED_OBSERVATIONS\n";
    for (std::int64_t i = 0; i + 1 < count; i += 2) {
      derived << "  DIFFERENCE DH_" << i << " HEAD_";
      derived.Padded(i, 8) << " head_";
      derived.Padded(i + 1, 8) << " 0.01 1\n";
    }
    derived << "END DERIVED_OBSERVATIONS\n";
  }
  {
    TOutput lake(Path(folder, "lake.ins"));
    lake << "BEGIN OBSERVATIONS\n  FILENAME lake.gag\n";
    for (std::int64_t i = 0; i < count; ++i) {
      lake << "  OBSERVATION LK_" << i << " Stage(H) ";
      lake.General(static_cast<double>(i) * 0.25 + 1.0, 10) << " 101.3 1.0\n";
    }
    lake << "END OBSERVATIONS\n";
  }
  TOutput(Path(folder, "lake.gag")) << "not read when an instruction file is written\n";
  WriteControlFile(folder, "hob", "OBSERVATIONS_FILE", "  HOB heads.hob\n");
  WriteControlFile(folder, "derived", "OBSERVATIONS_FILE", "  HOB heads.hob\n  DERIVED derived.ins\n");
  WriteControlFile(folder, "pif", "INSTRUCTION_FILE", "  LAK lake.ins\n");
}

// A gage file: title, quoted header, one row per time 1, 2, ... with `columns` values.
void WriteGageFile(const std::string& path, std::string_view title, std::string_view header, int columns,
                   std::int64_t rows) {
  TOutput out(path);
  out << title << '\n' << header << '\n';
  TRandom random(5);
  for (std::int64_t row = 1; row <= rows; ++row) {
    out.Scientific(static_cast<double>(row), 4, 12);
    for (int column = 0; column < columns; ++column) {
      out.Scientific(100.0 * (column + 1) + random.Unit(), 4, 12);
    }
    out << '\n';
  }
}

// An instruction file of `count` observations of one section, the types in turn, at times
// spread over the rows (some between rows, a few after the last row).
void WriteSectionInstructions(const std::string& path, std::string_view model_output, std::string_view prefix,
                              const std::vector<std::string_view>& types, std::int64_t count, std::int64_t rows) {
  TOutput out(path);
  TRandom random(6);
  out << "BEGIN OBSERVATIONS\n  FILENAME " << model_output << '\n';
  for (std::int64_t i = 0; i < count; ++i) {
    out << "  OBSERVATION " << prefix << i << ' ' << types[static_cast<std::size_t>(i) % types.size()] << ' ';
    out.General(0.5 + static_cast<double>(rows) * 1.001 * random.Unit(), 9) << " 100 1.0\n";
  }
  out << "END OBSERVATIONS\n";
}

// Lake and stream gage files and a multi-node well file of 1,000,000 rows, 10,000
// observations each.
void WriteGageCase(const std::string& folder, const TSizes& sizes) {
  const std::int64_t rows = sizes.Of(1000000);
  const std::int64_t observations = sizes.Of(10000);
  WriteGageFile(Path(folder, "lake.gag"), "\"GAGE No.   1:  Lake No. =   1 \"",
                "\"DATA:   Time      Stage(H)   Volume     Precip.     Evap.      Runoff     GW-Inflw   "
                "GW-Outflw  SW-Inflw   SW-Outflw  Withdrawal Lake-Inflx Total-Cond. \"",
                12, rows);
  WriteSectionInstructions(Path(folder, "lake.ins"), "lake.gag", "LK_", {"Stage(H)", "Volume", "Evap.", "GW-Inflw"},
                           observations, rows);
  WriteGageFile(Path(folder, "stream.gag"), "\"GAGE No.   1:  K,I,J Coord. =   1,  10,  20;  STREAM SEGMENT =   3\"",
                "\"DATA:   Time      Stage        Flow       Depth       Width   Midpt-Flow    Precip.          ET"
                "      Runoff  Conductance    HeadDiff   Hyd.Grad.\"",
                11, rows);
  WriteSectionInstructions(Path(folder, "stream.ins"), "stream.gag", "SF_", {"Stage", "Flow", "GW_FLOW", "Depth"},
                           observations, rows);
  {
    TOutput well(Path(folder, "well.mnwi"));
    well << "WELLID                Totim            Qin           Qout           Qnet          QCumu          hwell\n";
    TRandom random(7);
    double cumulative = 0.0;
    for (std::int64_t row = 1; row <= rows; ++row) {
      well << "PUMP 1               ";
      well.Scientific(static_cast<double>(row), 6, 14);
      if (row % 1000 == 0) {
        well << "   (Well is inactive)\n";
        continue;
      }
      const double q = -100.0 * random.Unit();
      cumulative += q;
      well.Scientific(q, 6, 15).Scientific(0.0, 6, 15).Scientific(q, 6, 15).Scientific(cumulative, 6, 15);
      well.Scientific(50.0 + random.Unit(), 6, 15) << '\n';
    }
  }
  WriteSectionInstructions(Path(folder, "well.ins"), "well.mnwi", "MW_", {"Qin", "Qnet", "QCumu", "hwell"},
                           observations, rows);
  WriteControlFile(folder, "lake", "OBSERVATIONS_FILE", "  LAK lake.ins\n");
  WriteControlFile(folder, "stream", "OBSERVATIONS_FILE", "  SFR stream.ins\n");
  WriteControlFile(folder, "well", "OBSERVATIONS_FILE", "  MNW2 well.ins\n");
}

void AppendInt32(std::vector<unsigned char>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
}

void AppendDouble(std::vector<unsigned char>& out, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
}

// sub.bin: a double-precision SUB file of 1000 x 1000 arrays, five records per time step
// (the critical heads are wanted by no observation); sub.ins: observations of five cells each.
void WriteSubsidenceCase(const std::string& folder, const TSizes& sizes) {
  constexpr int kColumns = 1000;
  constexpr int kRows = 1000;
  constexpr std::size_t kCells = static_cast<std::size_t>(kColumns) * kRows;
  const std::int64_t steps = sizes.Of(50);
  const std::int64_t observations = sizes.Of(1000);
  struct TRecord {
    const char* label;
    int layer;
  };
  constexpr TRecord kRecords[] = {{"      SUBSIDENCE", 1},
                                  {"LAYER COMPACTION", 1},
                                  {"LAYER COMPACTION", 2},
                                  {"  Z DISPLACEMENT", 1},
                                  {"   CRITICAL HEAD", 1}};
  {
    TOutput out(Path(folder, "sub.bin"));
    std::vector<unsigned char> header;
    std::vector<double> values(kCells);
    for (std::int64_t step = 1; step <= steps; ++step) {
      for (const TRecord& record : kRecords) {
        header.clear();
        AppendInt32(header, static_cast<std::int32_t>(step));
        AppendInt32(header, 1);
        AppendDouble(header, static_cast<double>(step));
        AppendDouble(header, static_cast<double>(step));
        header.insert(header.end(), record.label, record.label + 16);
        AppendInt32(header, kColumns);
        AppendInt32(header, kRows);
        AppendInt32(header, record.layer);
        out.Bytes(header.data(), header.size());
        const double base = 0.001 * static_cast<double>(step) + record.layer;
        for (std::size_t cell = 0; cell < kCells; ++cell) values[cell] = base + static_cast<double>(cell) * 1e-9;
        // The values are written as the little-endian doubles of this (little-endian) machine.
        out.Bytes(values.data(), kCells * sizeof(double));
      }
    }
  }
  TOutput out(Path(folder, "sub.ins"));
  TRandom random(8);
  constexpr const char* kTypes[] = {"SUBSIDENCE", "\"LAYER COMPACTION\"", "\"Z DISPLACEMENT\""};
  out << "BEGIN OBSERVATIONS\n  FILENAME sub.bin\n";
  for (std::int64_t i = 0; i < observations; ++i) {
    const int type = static_cast<int>(i % 3);
    out << "  OBSERVATION SUB_" << i << ' ' << kTypes[type] << ' ';
    out.General(1.0 + static_cast<double>(steps - 1) * random.Unit(), 9) << " 0.1 1.0\n";
    const std::int64_t layer = type == 1 ? random.Between(1, 2) : 1;
    for (int cell = 0; cell < 5; ++cell) {
      out << "    CELL " << layer << ' ' << random.Between(1, kRows) << ' ' << random.Between(1, kColumns) << " 1.0\n";
    }
  }
  out << "END OBSERVATIONS\n";
  WriteControlFile(folder, "sub", "OBSERVATIONS_FILE", "  SUB sub.ins\n");
}

// The smallest useful run of each program.
void WriteTinyCase(const std::string& folder) {
  TOutput(Path(folder, "tiny.pval")) << "2\nK1 12.5\nK2 0.25\n";
  TOutput(Path(folder, "tiny.tpl")) << "ptf $\netf %\nCONSTANT $    K1    $\nCONSTANT %     2*$ K2   $%\n";
  TOutput(Path(folder, "tiny.hob")) << " \"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n"
                                       "   101.25317       101.40000      MW_01_T1\n"
                                       "   100.87012       100.95000      MW_01_T2\n";
  WriteControlFile(folder, "tiny", "OBSERVATIONS_FILE", "  HOB tiny.hob\n");
}

[[noreturn]] void Usage() {
  std::fprintf(stderr,
               "usage: bench_generate <case> <folder> [--scale N] [--times N]\n"
               "cases: template million formulas arrays hob gage subsidence tiny\n");
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) Usage();
  const std::string_view name = argv[1];
  const std::string folder = argv[2];
  TSizes sizes;
  for (int i = 3; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    std::int64_t& size = option == "--scale" ? sizes.scale : option == "--times" ? sizes.times : sizes.scale;
    if (option != "--scale" && option != "--times") Usage();
    size = std::atoll(argv[i + 1]);
    if (size < 1) Usage();
  }
  if (name == "template") {
    WriteTemplateCase(folder, sizes);
  } else if (name == "million") {
    WriteMillionCase(folder, sizes);
  } else if (name == "formulas") {
    WriteFormulasCase(folder, sizes);
  } else if (name == "arrays") {
    WriteArraysCase(folder, sizes);
  } else if (name == "hob") {
    WriteHobCase(folder, sizes);
  } else if (name == "gage") {
    WriteGageCase(folder, sizes);
  } else if (name == "subsidence") {
    WriteSubsidenceCase(folder, sizes);
  } else if (name == "tiny") {
    WriteTinyCase(folder);
  } else {
    Usage();
  }
  return 0;
}
