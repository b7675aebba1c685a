#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/GeneralFormat.h"
#include "vellparser/VellParser.h"
#include "vellparser/VellParserPatterns.h"

namespace {

// The kind of formula a template holds once its parameters are written in: arithmetic on
// numbers, built-in functions and conditions, each with its own numbers.
std::vector<std::string> MakeFormulas(std::int64_t count) {
  std::vector<std::string> formulas;
  formulas.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::string a = common::FormatGeneral(1.0 + static_cast<double>(i) * 0.001);
    const std::string b = std::to_string(i % 997 + 1);
    switch (i % 5) {
      case 0:
        formulas.push_back("2*" + a + " + " + b + "/4 - 1.5E-3");
        break;
      case 1:
        formulas.push_back("Sqrt(" + a + ") * Exp(-" + b + "/1000) + ln(" + b + ")");
        break;
      case 2:
        formulas.push_back("If(" + a + " > " + b + ", " + a + " * 10, " + b + " ^ 0.5)");
        break;
      case 3:
        formulas.push_back("Max(" + a + ", " + b + ", 3.25) - Min(1, " + b + " mod 7)");
        break;
      default:
        formulas.push_back("Interpolate(" + a + ", 0, 0, " + b + ", 100) * (1 + 2 * 3) / 7");
        break;
    }
  }
  return formulas;
}

// Every formula is new to the parser: all are compiled, folded and stored.
void BM_CompileDistinctFormulas(benchmark::State& state) {
  const std::vector<std::string> formulas = MakeFormulas(state.range(0));
  for (auto _ : state) {
    vellparser::TVellParser parser;
    double total = 0.0;
    for (const std::string& formula : formulas) {
      std::string text = formula;
      parser.Compile(text);
      total += parser.CurrentExpression()->DoubleResult();
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CompileDistinctFormulas)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same distinct formulas through the patterns, as varnock evaluates them: five patterns,
// each formula with its own numbers.
void BM_EvaluateFormulaPatterns(benchmark::State& state) {
  const std::vector<std::string> formulas = MakeFormulas(state.range(0));
  for (auto _ : state) {
    vellparser::TFormulaPatterns patterns;
    double total = 0.0;
    for (const std::string& formula : formulas) total += patterns.TryEvaluate(formula).value_or(0.0);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EvaluateFormulaPatterns)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same few formulas again and again, as a template of many lines with repeated fields.
void BM_CompileRepeatedFormulas(benchmark::State& state) {
  const std::vector<std::string> formulas = MakeFormulas(20);
  vellparser::TVellParser parser;
  std::int64_t compiled = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      std::string text = formulas[static_cast<std::size_t>(i % 20)];
      parser.Compile(text);
      benchmark::DoNotOptimize(parser.CurrentExpression());
    }
    compiled += state.range(0);
  }
  state.SetItemsProcessed(compiled);
}
BENCHMARK(BM_CompileRepeatedFormulas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A long formula: compiling is linear in its length.
void BM_CompileLongFormula(benchmark::State& state) {
  std::string formula = "0";
  for (std::int64_t i = 0; i < state.range(0); ++i) formula += " + " + std::to_string(i % 100) + " * 1.5";
  for (auto _ : state) {
    vellparser::TVellParser parser;
    std::string text = formula;
    parser.Compile(text);
    benchmark::DoNotOptimize(parser.CurrentExpression());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(formula.size()));
}
BENCHMARK(BM_CompileLongFormula)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
