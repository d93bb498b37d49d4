/*
 * Puts the paired defaults before the caller's arguments, has the benchmark library parse them,
 * then registers the cases and reports them through a RatioReporter.
 */
#include "bench/PairedBenchmarks.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/RatioReporter.h"

namespace bench {

int runPairedBenchmarks(int argc, char** argv, const std::string& measured, const std::string& baseline,
                        const std::function<void()>& registerCases) {
    std::vector<std::string> arguments{argc > 0 ? argv[0] : "bench", "--benchmark_repetitions=5",
                                       "--benchmark_enable_random_interleaving=true"};
    for (int index = 1; index < argc; ++index) arguments.emplace_back(argv[index]);
    std::vector<char*> values;
    for (std::string& argument : arguments) values.push_back(argument.data());
    values.push_back(nullptr);
    int count = static_cast<int>(arguments.size());

    benchmark::Initialize(&count, values.data());
    // Initialize strips the flags it knows and lowers count, so anything left is unknown and ends
    // the program with status 1 before any case is registered.
    if (benchmark::ReportUnrecognizedArguments(count, values.data())) return 1;
    registerCases();
    RatioReporter reporter(measured, baseline);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
