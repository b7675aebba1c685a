#pragma once

// The observation times of the reader targets: before, at, between and after the times of
// the seed files, so that every branch of taking a value at a time is reached.

namespace fuzz {

inline constexpr double kObservationTimes[] = {-1.0, 0.0, 0.5, 1.0,   1.5,    2.0,   2.5,
                                               3.0,  4.0, 10.0, 100.0, 365.25, 730.5, 1e6};

}  // namespace fuzz
