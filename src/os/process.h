// The program's own command line and console.
#pragma once

#include <string>
#include <vector>

namespace ganvor::os {

// The command line's arguments after the program's name, in UTF-8. Windows
// hands `main` its arguments in the ANSI code page, where a name in Chinese
// may not fit; there they come from the system's UTF-16 command line.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes the console show the UTF-8 the program prints.
void printUtf8ToConsole();

}  // namespace ganvor::os
