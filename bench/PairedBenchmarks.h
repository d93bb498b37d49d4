#pragma once

#include <functional>
#include <string>

namespace bench {

// Runs a benchmark of pairs (cases named CASE/<measured> and CASE/<baseline>, registered by
// `registerCases`) and reports the ratio of each pair (see RatioReporter). The command line starts from
// defaults that keep a ratio fair on a busy machine: five repetitions whose runs are taken in random
// order, so a change in the machine's load between the two sides of a pair does not show up as a ratio.
// Arguments given on the command line come after the defaults and override them. Returns the exit status.
int runPairedBenchmarks(int argc, char** argv, const std::string& measured, const std::string& baseline,
                        const std::function<void()>& registerCases);

}  // namespace bench
