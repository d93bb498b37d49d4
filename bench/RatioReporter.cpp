/*
 * Extends the console report with paired ratios. Each batch of runs prints as usual, and then its
 * samples whose function name ends in the measured or baseline suffix are filed under the case
 * name in front of that suffix. Finalize prints, for each case with both sides, the medians of
 * real and CPU time and measured divided by baseline, in the order the cases first appeared.
 */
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
    // Takes its argument by value so that it sorts a copy. An even count averages the middle two,
    // so 4, 1, 3, 2 gives 2.5; callers pass only non-empty lists.
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Colours only for a terminal, as the library's own console report does.
benchmark::ConsoleReporter::OutputOptions outputOptions() {
    return isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

// The repetitions themselves, or when only aggregates are reported, their median.
bool isSample(const benchmark::BenchmarkReporter::Run& run) {
    if (run.error_occurred) return false;
    return run.run_type == benchmark::BenchmarkReporter::Run::RT_Iteration || run.aggregate_name == "median";
}

// "/" and the name, appended: GCC 12 at -O3 warns falsely (-Wrestrict) on "/" + a string.
std::string nameAfterSlash(const std::string& name) {
    std::string text = "/";
    text += name;
    return text;
}

}  // namespace

RatioReporter::RatioReporter(std::string measured, std::string baseline)
    : ConsoleReporter(outputOptions()), measured_(nameAfterSlash(measured)), baseline_(nameAfterSlash(baseline)) {}

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    const bool hasRepetitions = std::any_of(runs.begin(), runs.end(), [](const Run& run) {
        return run.run_type == Run::RT_Iteration && !run.error_occurred;
    });
    for (const Run& run : runs) {
        // When repetitions are present the aggregate rows are skipped, so each repetition counts
        // once; without them only the median aggregate is used.
        if (!isSample(run) || (hasRepetitions && run.run_type != Run::RT_Iteration)) continue;
        const std::string& name = run.run_name.function_name;
        const bool isMeasured = name.ends_with(measured_);
        const bool isBaseline = name.ends_with(baseline_);
        if (!isMeasured && !isBaseline) continue;
        // For example, "Scene/800x600/Cairo" with measured "/Cairo" gives the case
        // "Scene/800x600".
        const std::string caseName = name.substr(0, name.size() - (isMeasured ? measured_ : baseline_).size());
        // cases_ keeps the first-seen order for Finalize.
        if (!pairs_.contains(caseName)) cases_.push_back(caseName);
        Pair& pair = pairs_[caseName];
        // Both members of a pair share a unit, so the ratio needs no conversion.
        pair.unit = benchmark::GetTimeUnitString(run.time_unit);
        Samples& samples = isMeasured ? pair.measured : pair.baseline;
        samples.real.push_back(run.GetAdjustedRealTime());
        samples.cpu.push_back(run.GetAdjustedCPUTime());
    }
}

void RatioReporter::Finalize() {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    const std::string measuredName = measured_.substr(1);
    const std::string baselineName = baseline_.substr(1);
    for (const std::string& caseName : cases_) {
        const Pair& pair = pairs_.at(caseName);
        // A case with one side missing, as when every run of that side failed, prints nothing.
        if (pair.measured.real.empty() || pair.baseline.real.empty()) continue;
        const auto line = [&](const char* clock, const std::vector<double>& measured,
                              const std::vector<double>& baseline) {
            // A ratio above 1 means the measured side took longer.
            out << std::fixed << std::setprecision(2) << caseName << " (" << clock << "): " << measuredName << " "
                << median(measured) << " " << pair.unit << ", " << baselineName << " " << median(baseline) << " "
                << pair.unit << ", ratio " << median(measured) / median(baseline) << "\n";
        };
        line("real", pair.measured.real, pair.baseline.real);
        line("cpu", pair.measured.cpu, pair.baseline.cpu);
    }
}

}  // namespace bench
