#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The console report, followed by one line per pair of benchmarks named CASE/<measured> and
// CASE/<baseline>: the median real and CPU times of each over its repetitions (or the median the
// library reports when only aggregates are reported), and how many times the baseline the measured one
// takes. On a busy machine the CPU times are the steadier guide for single-threaded work.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string measured, std::string baseline);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Samples {
        std::vector<double> real;
        std::vector<double> cpu;
    };
    struct Pair {
        Samples measured;
        Samples baseline;
        std::string unit;
    };

    std::string measured_;
    std::string baseline_;
    std::vector<std::string> cases_;  // in the order they ran
    std::map<std::string, Pair> pairs_;
};

}  // namespace bench
