#include "bench/RatioReporter.h"

#include <iomanip>
#include <ostream>
#include <utility>

namespace bench {

RatioReporter::RatioReporter(std::string measured, std::string baseline)
    : measured_("/" + std::move(measured)), baseline_("/" + std::move(baseline)) {}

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
        times.unit = benchmark::GetTimeUnitString(run.time_unit);
        // Both members of a pair share a unit, so the ratio needs no conversion.
        (isMeasured ? times.measuredTotal : times.baselineTotal) += run.GetAdjustedRealTime();
        ++(isMeasured ? times.measuredCount : times.baselineCount);
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    for (const std::string& caseName : cases_) {
        const Times& times = times_.at(caseName);
        if (times.measuredCount == 0 || times.baselineCount == 0) continue;
        const double measured = times.measuredTotal / times.measuredCount;
        const double baseline = times.baselineTotal / times.baselineCount;
        out << std::fixed << std::setprecision(2) << caseName << ": " << measured_.substr(1) << " " << measured << " "
            << times.unit << ", " << baseline_.substr(1) << " " << baseline << " " << times.unit << ", ratio "
            << measured / baseline << "\n";
    }
}

}  // namespace bench
