/*
 * Builds the text of a parameter-estimation control file, checks it against the files it names and
 * saves the results as a set. Parameter names come from a PVAL template and their values from a
 * PVAL file, while the instruction lines are gathered from the processors' printed observations.
 * CheckSameObservations matches those lines with the data rows in both directions.
 * EstimatorFileLines then lays everything out without checking anything itself, so the checks
 * belong before it, and CheckNotRead before SaveTogether, which replaces files. A failed check
 * throws EEstimatorFileError through Fail.
 */
#include "quillet/EstimatorFile.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Numbers.h"
#include "common/ParameterDataRow.h"
#include "common/Platform.h"
#include "common/PvalTemplateFile.h"
#include "common/ReplacementFile.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/EstimatorMessages.h"
#include "quillet/InstructionChecks.h"
#include "quillet/LineRoom.h"
#include "quillet/ReadNameFile.h"
#include "quillet/readinstructions.h"
#include "varnock/PvalLine.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

// Since this never returns, the code after a failed check may use *names or *count without an else
// branch.
[[noreturn]] void Fail(std::string_view message) { throw EEstimatorFileError(std::string(message)); }

// The PVAL file's values by upper-cased name, read as varnock reads them: the count line, then
// ordinary and hidden ("#--") parameter lines, of which the first `count` ordinary ones count.
std::unordered_map<std::string, double> ReadPvalValues(const std::string& file_name) {
  common::TSimpleStreamReader reader(file_name);
  std::unordered_map<std::string, double> values;
  varnock::TParameterLineValues split;
  std::string_view raw;
  std::optional<std::int64_t> count;
  // Blank lines and "#" lines may stand before the count. The first other line decides: it gives a
  // count of zero or more or the read fails there, so the check after the loop is met only when
  // the file ends first.
  while (!count && reader.ReadLine(raw)) {
    const std::string_view line = common::Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    split.Split(line);
    count = split.count > 0 ? common::ParseInteger(split.values[0]) : std::nullopt;
    if (!count || *count < 0) Fail(Format(rsPvalNoCount, file_name));
  }
  if (!count) Fail(Format(rsPvalNoCount, file_name));
  std::int64_t ordinary = 0;
  while (reader.ReadLine(raw)) {
    double value = 0;
    std::string_view line;
    const varnock::TLineKind kind = varnock::ReadParameterLine(raw, split, value, line);
    if (kind == varnock::TLineKind::kNothing) continue;
    const std::int64_t line_number = reader.LineNumber();
    if (kind != varnock::TLineKind::kOrdinary && kind != varnock::TLineKind::kHidden) {
      Fail(Format(rsPvalNotParameterLine, line_number, file_name, line));
    }
    const bool hidden = kind == varnock::TLineKind::kHidden;
    // Hidden lines never use up the count, because the increment is reached for ordinary lines
    // only. With a count of 2 and three ordinary lines, the third is passed over but still raises
    // `ordinary` to 3, and the comparison after the loop then reports 3 against 2.
    if (!hidden && ordinary++ >= *count) continue;
    // The key is upper-cased, so Kx and KX are one parameter. try_emplace refuses a key already
    // present, and that refusal is the sign of a duplicate.
    if (!values.try_emplace(common::UpperCase(split.values[0]), value).second) {
      Fail(Format(rsPvalDuplicate, split.values[0], line_number, file_name));
    }
  }
  if (ordinary != *count) Fail(Format(rsPvalCount, file_name, ordinary, *count));
  return values;
}

// The observation groups of the rows, in the order of their first row.
std::vector<std::string> ObservationGroups(const TLineList& rows) {
  std::vector<std::string> groups;
  std::unordered_set<std::string> seen;
  TLineTokens fields;
  for (std::size_t i = 0; i < rows.Count(); ++i) {
    SplitLineTokens(rows[i], fields);
    // The fourth field is the group; a row with another number of fields adds none. The set only
    // tells whether a group is new, while the vector keeps the order: rows of groups b, a, b give
    // b, a.
    if (fields.Count() == 4 && seen.insert(std::string(fields[3])).second) groups.emplace_back(fields[3]);
  }
  return groups;
}

}  // namespace

std::vector<TEstimatorParameter> ReadEstimatorParameters(const std::string& pval_template, const std::string& pval) {
  const std::optional<common::TPvalTemplate> names = common::ReadPvalTemplate(pval_template);
  if (!names) Fail(Format(rsNotPvalTemplate, pval_template));
  if (names->names.empty()) Fail(Format(rsPvalTemplateEmpty, pval_template));
  if (static_cast<std::int64_t>(names->names.size()) != names->count) {
    Fail(Format(rsPvalTemplateCount, pval_template, names->names.size(), names->count));
  }
  const std::unordered_map<std::string, double> values = ReadPvalValues(pval);
  std::vector<TEstimatorParameter> parameters;
  std::unordered_set<std::string> seen;
  // The template sets both the order and the choice of parameters: a PVAL name that it lacks is
  // left out without an error, but a template name without a value fails. Upper-cased keys serve
  // the lookup and the duplicate test, and the result keeps the template's spelling.
  for (const std::string& name : names->names) {
    const std::string key = common::UpperCase(name);
    if (!seen.insert(key).second) Fail(Format(rsPvalTemplateDuplicate, name, pval_template));
    const auto value = values.find(key);
    if (value == values.end()) Fail(Format(rsNoValueInPval, name, pval_template, pval));
    parameters.push_back({name, value->second});
  }
  return parameters;
}

TInstructionLines::TInstructionLines() {
  // The header lines go in first, so that Collect only has to append and can be called for one
  // processor after another.
  for (std::string_view line : kInstructionFileHeader) lines_.Add(line);
}

void TInstructionLines::Collect(const TObsProcessor& processor) {
  for (const TCustomWeightedObsValue* observation : processor.Observations) {
    if (!observation->Print) continue;
    const std::string& name = observation->ObsName;
    const std::string reason = UnreadableNameReason(name);
    if (!reason.empty()) Fail(Format(rsEstimatorNameUnreadable, name, reason));
    // `line_` is the working buffer for each name, and the room asked for grows with the name: 12
    // characters ask for 48. PutInstructionLine writes through a bare pointer, so a longer form of
    // the line needs a larger bound here.
    char* const begin = LineRoom(line_, 2 * name.size() + 24);
    lines_.Add(Written(begin, PutInstructionLine(begin, name)));
  }
}

std::vector<std::string> InstructionFileNames(const TLineList& instruction_lines) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < instruction_lines.Count(); ++i) {
    const std::string_view line = instruction_lines[i];
    const std::size_t open = line.find('!');
    if (open == std::string_view::npos) continue;
    const std::size_t close = line.find('!', open + 1);
    // Takes what lies between the first two marks of a line. In "l1 !head1!" they are at 3 and 9,
    // so 5 characters from position 4 give head1. A line with fewer than two marks yields no name.
    if (close != std::string_view::npos) names.emplace_back(line.substr(open + 1, close - open - 1));
  }
  return names;
}

void CheckSameObservations(const TLineList& instruction_lines, const TLineList& observation_rows,
                           const std::string& instruction_file) {
  const std::vector<std::string> names = InstructionFileNames(instruction_lines);
  std::unordered_set<std::string> read;
  for (const std::string& name : names) read.insert(common::UpperCase(name));
  std::unordered_set<std::string> rows;
  TLineTokens fields;
  for (std::size_t i = 0; i < observation_rows.Count(); ++i) {
    SplitLineTokens(observation_rows[i], fields);
    // A row without fields gets the empty name, which keeps fields[0] from being read when there
    // is none.
    const std::string name(fields.Count() == 0 ? std::string_view() : fields[0]);
    std::string key = common::UpperCase(name);
    if (read.count(key) == 0) Fail(Format(rsRowNameNotInInstructions, name, instruction_file));
    rows.insert(std::move(key));
  }
  // The loop above finds rows that no instruction reads; this one finds instructions without a
  // row. Both are needed, as either list may be the longer one.
  for (const std::string& name : names) {
    if (rows.count(common::UpperCase(name)) == 0) Fail(Format(rsInstructionNameWithoutRow, name, instruction_file));
  }
}

TLineList EstimatorFileLines(const std::vector<TEstimatorParameter>& parameters, const TLineList& observation_rows,
                             const TEstimatorFiles& files) {
  const std::vector<std::string> groups = ObservationGroups(observation_rows);
  TLineList lines;
  lines.Add("pcf");
  lines.Add("* control data");
  lines.Add("restart estimation");
  // NPAR NOBS NPARGP NPRIOR NOBSGP, then NTPLFLE NINSFLE PRECIS DPOINT: one PVAL template and
  // one instruction file, values written at the full precision of their 23 characters.
  lines.Add(Format("%0:d %1:d 1 0 %2:d", parameters.size(), observation_rows.Count(), groups.size()));
  lines.Add("1 1 double point");
  // The usual settings of the Marquardt lambda, the parameter changes and the end of the run.
  lines.Add("10.0 2.0 0.3 0.03 10");
  lines.Add("10.0 10.0 0.001");
  lines.Add("0.1");
  lines.Add("20 0.005 4 4 0.005 4");
  lines.Add("1 1 1");
  lines.Add("* parameter groups");
  lines.Add(std::string(common::kParameterGroup) + " relative 0.01 1E-5 switch 2 parabolic");
  lines.Add("* parameter data");
  for (const TEstimatorParameter& parameter : parameters) lines.Add(common::ParameterDataRow(parameter.name, parameter.value));
  lines.Add("* observation groups");
  for (const std::string& group : groups) lines.Add(group);
  lines.Add("* observation data");
  for (std::size_t i = 0; i < observation_rows.Count(); ++i) lines.Add(observation_rows[i]);
  lines.Add("* model command line");
  lines.Add(files.command);
  lines.Add("* model input/output");
  // The template comes before the instruction file, each followed by the file it belongs to. These
  // two lines are the "1 1" of the control data, so another pair would change that line too.
  lines.Add(files.pval_template + " " + files.pval);
  lines.Add(files.instruction_file + " " + files.observations_file);
  return lines;
}

void CheckNotRead(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
  for (const std::string& output : outputs) {
    for (const std::string& input : inputs) {
      // An empty input name stands for no file and is not compared.
      if (input.empty()) continue;
      const bool same = common::ExpandFileName(output) == common::ExpandFileName(input) ||
                        common::IsSameFile(output, input);
      if (same) Fail(Format(rsEstimatorOutputIsInput, output, input));
    }
  }
}

void SaveTogether(const std::vector<std::pair<std::string, const TLineList*>>& files) {
  std::vector<std::unique_ptr<common::TReplacementFile>> texts;
  for (const auto& [file_name, lines] : files) {
    texts.push_back(std::make_unique<common::TReplacementFile>(file_name));
    const std::string& text = lines->Text();
    if (std::fwrite(text.data(), 1, text.size(), texts.back()->File()) != text.size()) {
      common::ThrowWriteError(file_name, errno);
    }
  }
  // Commits start only after every text has been written. Inside the loop above, a failed write of
  // the second file would come after the first had already been replaced.
  for (auto& text : texts) text->Commit();
}

}  // namespace quillet
