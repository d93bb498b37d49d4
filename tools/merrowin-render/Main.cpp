#include <iostream>
#include <string>
#include <vector>

#include "tools/merrowin-render/RenderTool.h"

// merrowin-render BUNDLE.zip OUTDIR [--frames LIST] [--size WxH] [--scale S] [--info]
int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return render_tool::runTool(arguments, std::cout, std::cerr);
}
