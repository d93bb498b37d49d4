// Runs a fuzz target's entry point once on every file of the folders named on the command line, so
// the seed corpora (and the crashes once found, kept there) are replayed by ordinary test builds,
// sanitizers included, without the fuzzing engine.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace

int main(int argumentCount, char** arguments) {
    std::set<std::filesystem::path> inputs;
    for (int index = 1; index < argumentCount; ++index) {
        for (const auto& entry : std::filesystem::directory_iterator(arguments[index])) {
            if (entry.is_regular_file()) inputs.insert(entry.path());
        }
    }
    if (inputs.empty()) {
        std::cerr << "replay: no inputs found\n";
        return 1;
    }
    for (const auto& input : inputs) {
        const std::vector<std::uint8_t> bytes = readFile(input);
        std::cout << "replay: " << input.filename().string() << " (" << bytes.size() << " bytes)" << std::endl;
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::cout << "replay: " << inputs.size() << " inputs ran" << std::endl;
    return 0;
}
