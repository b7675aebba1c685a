#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ExampleModelOutput.h"
#include "ModelOutputFormats.h"

namespace example_output {
namespace {

// Two years in quarterly time steps; the model reports every gage and well at each step's end.
constexpr int kQuarters = 8;
constexpr double kQuarter = 91.3125;

double QuarterEnd(int quarter) { return kQuarter * quarter; }

// The season of a quarter, 0 (winter) to 3, which sets the weather-driven rates.
std::size_t Season(int quarter) { return static_cast<std::size_t>((quarter - 1) % 4); }

struct GageRow {
  double time = 0.0;
  std::vector<double> values;
};

// A gage file: the title lines, the quoted header line naming the time and value columns, and
// one line per time, every number in the model's E format.
std::string GageFile(const std::vector<std::string>& titles, const std::vector<std::string_view>& columns,
                     const std::vector<GageRow>& rows) {
  std::string text;
  for (const std::string& title : titles) text += "\"" + title + "\"\n";
  text += "\"DATA:";
  text += PadLeft("Time", 10);
  for (const std::string_view column : columns) {
    text += ' ';
    text += PadLeft(column, 12);
  }
  text += " \"\n";
  for (const GageRow& row : rows) {
    text += FortranReal(row.time, 6, 15);
    for (const double value : row.values) text += FortranReal(value, 5, 13);
    text += '\n';
  }
  return text;
}

std::string LakeGage() {
  constexpr std::array kSeasonalStage{0.30, 0.05, -0.25, -0.10};
  constexpr std::array kPrecipitation{21000.0, 9000.0, 4000.0, 15000.0};
  constexpr std::array kEvaporation{6000.0, 14000.0, 19000.0, 8000.0};
  constexpr std::array kRunoff{12000.0, 5000.0, 2000.0, 9000.0};
  constexpr std::array kStreamInflow{30000.0, 18000.0, 9000.0, 24000.0};
  constexpr std::array kStreamOutflow{26000.0, 15000.0, 7000.0, 20000.0};
  std::vector<GageRow> rows;
  for (int quarter = 1; quarter <= kQuarters; ++quarter) {
    const std::size_t season = Season(quarter);
    const double stage = 101.2 - 0.12 * quarter + kSeasonalStage[season];
    rows.push_back({QuarterEnd(quarter),
                    {stage, 4.0e5 * (stage - 95.0), kPrecipitation[season], kEvaporation[season], kRunoff[season],
                     11000.0 + 250.0 * quarter, 7000.0 - 150.0 * quarter, kStreamInflow[season],
                     kStreamOutflow[season], 3000.0, 0.0, 540.0 - 2.0 * quarter}});
  }
  return GageFile({"GAGE No.   1:  Lake No. =   1 "},
                  {"Stage(H)", "Volume", "Precip.", "Evap.", "Runoff", "GW-Inflw", "GW-Outflw", "SW-Inflw",
                   "SW-Outflw", "Withdrawal", "Lake-Inflx", "Total-Cond."},
                  rows);
}

// Reach 4 of segment 1, with the columns of conductance and head difference from which the
// flow between stream and aquifer is formed.
std::string StreamReachGage() {
  constexpr std::array kSeasonalStage{0.35, 0.10, -0.20, 0.05};
  constexpr std::array kSeasonalFlow{48.0, 12.0, -30.0, 20.0};
  constexpr std::array kHeadDifference{0.42, 0.18, -0.12, 0.25};
  std::vector<GageRow> rows;
  for (int quarter = 1; quarter <= kQuarters; ++quarter) {
    const std::size_t season = Season(quarter);
    const double stage = 52.4 + kSeasonalStage[season];
    const double flow = 120.0 + kSeasonalFlow[season] - 1.5 * quarter;
    const double depth = stage - 51.6;
    const double width = 7.5 + 2.0 * depth;
    const double conductance = 14.0 * width;
    rows.push_back({QuarterEnd(quarter),
                    {stage, flow, depth, width, flow - 0.5 * conductance * kHeadDifference[season], 0.0, 0.0,
                     2.5 + 0.5 * kSeasonalFlow[season] / 12.0, conductance, kHeadDifference[season],
                     kHeadDifference[season] / 1.25}});
  }
  return GageFile({"GAGE No.   2:  K,I,J Coord. =    1,  12,   5;  STREAM SEGMENT NO. =    1;  REACH NO. =   4 "},
                  {"Stage", "Flow", "Depth", "Width", "Midpt-Flow", "Precip.", "ET", "Runoff", "Conductance",
                   "HeadDiff", "Hyd.Grad."},
                  rows);
}

// Segment 3 takes up to 50 units a day from segment 1: its gage has a second title line and
// the diversion columns.
std::string DiversionGage() {
  constexpr std::array kUpstreamFlow{168.0, 130.0, 88.0, 140.0};
  std::vector<GageRow> rows;
  for (int quarter = 1; quarter <= kQuarters; ++quarter) {
    const double upstream = kUpstreamFlow[Season(quarter)] - 1.5 * quarter;
    const double diverted = 0.3 * upstream < 50.0 ? 0.3 * upstream : 50.0;
    rows.push_back({QuarterEnd(quarter), {1.1 + diverted / 100.0, 50.0, diverted, upstream}});
  }
  return GageFile({"GAGE No.   3:  K,I,J Coord. =    1,   9,   7;  STREAM SEGMENT NO. =    3;  REACH NO. =   1 ",
                   "STREAM SEGMENT   3 IS DIVERTED FROM SEGMENT   1 DIVERSION TYPE IS IPRIOR OF   0 "},
                  {"Stage", "Max.-Rate", "Rate-Diverted", "Upstream-Flow"}, rows);
}

// A pumping well that is switched off in the fifth quarter: the model writes "(Well is
// inactive)" in place of its rates then.
std::string PumpingWell() {
  constexpr std::array kPumping{1200.0, 1800.0, 2400.0, 1500.0};
  constexpr int kInactiveQuarter = 5;
  std::string text =
      "WELLID                Totim            Qin           Qout           Qnet          QCumu          hwell\n";
  double cumulative = 0.0;
  for (int quarter = 1; quarter <= kQuarters; ++quarter) {
    text += PadRight("PUMP 1", 20) + FortranReal(QuarterEnd(quarter), 6, 14);
    if (quarter == kInactiveQuarter) {
      text += "   (Well is inactive)\n";
      continue;
    }
    const double inflow = -kPumping[Season(quarter)];
    const double outflow = 20.0;
    cumulative += (inflow + outflow) * kQuarter;
    for (const double value : {inflow, outflow, inflow + outflow, cumulative, 49.5 + inflow / 1000.0}) {
      text += FortranReal(value, 6, 15);
    }
    text += '\n';
  }
  return text;
}

// The Tarn valley model of the workflow example: the lake's stage and volume.
std::string TarnLakeGage() {
  constexpr std::array kSeasonalStage{0.22, 0.04, -0.18, -0.06};
  std::vector<GageRow> rows;
  for (int quarter = 1; quarter <= kQuarters; ++quarter) {
    const double stage = 214.6 - 0.05 * quarter + kSeasonalStage[Season(quarter)];
    rows.push_back({QuarterEnd(quarter), {stage, 1.2e5 * (stage - 210.0)}});
  }
  return GageFile({"GAGE No.   1:  Lake No. =   1 "}, {"Stage(H)", "Volume"}, rows);
}

// The head observation output of the Tarn valley model: simulated and observed head of each
// observation, one line each, after a header line.
std::string TarnHeads() {
  struct HeadObservation {
    std::string_view name;
    double simulated;
    double observed;
  };
  constexpr std::array kHeads{
      HeadObservation{"TW_01_Y1", 216.04127, 216.21000}, HeadObservation{"TW_01_Y2", 215.91734, 216.02000},
      HeadObservation{"TW_02_Y1", 215.10268, 214.95000}, HeadObservation{"TW_02_Y2", 214.99812, 214.90000},
      HeadObservation{"TW_03_Y1", 213.87455, 213.70000}, HeadObservation{"TW_03_Y2", 213.80091, 213.66000}};
  std::string text = " \"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n";
  for (const HeadObservation& head : kHeads) {
    text += FixedReal(head.simulated, 5, 12) + FixedReal(head.observed, 5, 16) + "      " + std::string(head.name) +
            '\n';
  }
  return text;
}

}  // namespace

std::vector<GeneratedFile> GageAndWellFiles() {
  return {{"quillet/lak/lake1.gag", LakeGage()},
          {"quillet/sfr/seg1_reach4.sfg", StreamReachGage()},
          {"quillet/sfr/seg3_diversion.sfg", DiversionGage()},
          {"quillet/mnw2/pump1.mnwi", PumpingWell()},
          {"workflow/model-output/tarn_lake.gag", TarnLakeGage()},
          {"workflow/model-output/tarn.hob", TarnHeads()}};
}

}  // namespace example_output
