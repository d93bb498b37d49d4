/*
 * Builds an argv-style array that benchmark::Initialize can rewrite: the program name (or "bench"
 * when argc is 0), the paired defaults, the caller's arguments, then a null entry.
 */
#include "bench/PairedArguments.h"

namespace bench {

PairedArguments::PairedArguments(int argc, char** argv) {
    arguments_.emplace_back(argc > 0 ? argv[0] : "bench");
    arguments_.emplace_back("--benchmark_repetitions=5");
    arguments_.emplace_back("--benchmark_enable_random_interleaving=true");
    for (int index = 1; index < argc; ++index) arguments_.emplace_back(argv[index]);
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
    pointers_.push_back(nullptr);
    count_ = static_cast<int>(arguments_.size());
}

}  // namespace bench
