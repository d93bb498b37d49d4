#pragma once

#include <string>
#include <vector>

namespace bench {

// The command line of a benchmark of pairs, led by defaults that keep a ratio fair on a busy machine:
// five repetitions whose runs are taken in random order, so a change in the machine's load between the
// two sides of a pair does not show up as a ratio. Arguments given on the command line come after the
// defaults and override them.
class PairedArguments {
public:
    PairedArguments(int argc, char** argv);
    PairedArguments(const PairedArguments&) = delete;
    PairedArguments& operator=(const PairedArguments&) = delete;

    int& count() { return count_; }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

}  // namespace bench
