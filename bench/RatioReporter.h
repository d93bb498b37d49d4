#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace bench {

// The console report, followed by one line per pair of benchmarks named CASE/<measured> and
// CASE/<baseline>: the median time of each over its repetitions, and how many times the baseline the
// measured one takes.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(std::string measured, std::string baseline);

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Times {
        std::vector<double> measured;
        std::vector<double> baseline;
        std::string unit;
    };

    std::string measured_;
    std::string baseline_;
    std::vector<std::string> cases_;  // in the order they ran
    std::map<std::string, Times> times_;
};

}  // namespace bench
