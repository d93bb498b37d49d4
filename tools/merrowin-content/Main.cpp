#include <exception>
#include <iostream>

#include "tools/merrowin-content/ContentTree.h"

// merrowin-content FOLDER: writes the shipped showing's asset tree into FOLDER.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: merrowin-content FOLDER\n";
        return 2;
    }
    try {
        content_generator::writeContentTree(argv[1]);
    } catch (const std::exception& error) {
        std::cerr << "merrowin-content: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
