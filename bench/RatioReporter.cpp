#include "bench/RatioReporter.h"

#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <ostream>
#include <utility>

namespace bench {

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Colours only for a terminal, as the library's own console report does.
benchmark::ConsoleReporter::OutputOptions outputOptions() {
    return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

}  // namespace

RatioReporter::RatioReporter(std::string measured, std::string baseline)
    : ConsoleReporter(outputOptions()), measured_("/" + std::move(measured)), baseline_("/" + std::move(baseline)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
        const std::string name = run.benchmark_name();
        const bool isMeasured = name.find(measured_) != std::string::npos;
        const bool isBaseline = name.find(baseline_) != std::string::npos;
        if (!isMeasured && !isBaseline) continue;
        const std::string caseName = name.substr(0, name.find(isMeasured ? measured_ : baseline_));
        if (!times_.contains(caseName)) cases_.push_back(caseName);
        Times& times = times_[caseName];
        // Both members of a pair share a unit, so the ratio needs no conversion.
        times.unit = benchmark::GetTimeUnitString(run.time_unit);
        (isMeasured ? times.measured : times.baseline).push_back(run.GetAdjustedRealTime());
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const std::string& caseName : cases_) {
        const Times& times = times_.at(caseName);
        if (times.measured.empty() || times.baseline.empty()) continue;
        const double measured = median(times.measured);
        const double baseline = median(times.baseline);
        out << std::fixed << std::setprecision(2) << caseName << ": " << measured_.substr(1) << " " << measured << " "
            << times.unit << ", " << baseline_.substr(1) << " " << baseline << " " << times.unit << ", ratio "
            << measured / baseline << "\n";
    }
}

}  // namespace bench
