#include "os/process.h"

namespace ganvor::os {

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

void printUtf8ToConsole() {}  // terminals here take UTF-8 already

}  // namespace ganvor::os
