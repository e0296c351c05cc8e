// The program's own command line and console.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace ganvor::os {

// The command line's arguments after the program's name, in UTF-8. Windows
// hands `main` its arguments in the ANSI code page, where a name in Chinese
// may not fit; there they come from the system's UTF-16 command line.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Makes the console show the UTF-8 the program prints and take the escapes
// that redraw a line; the console gets its own settings back when the
// program ends.
void prepareConsole();

// Whether the stream goes to a console, where a line may be redrawn.
bool isConsole(std::FILE* stream);

// From here on, the first request to stop the program (Ctrl+C or SIGTERM;
// on Windows Ctrl+C, Ctrl+Break or the console closing) only marks it, for
// the program to end its work in order; a second one ends the program at
// once, as the system would.
void catchStopRequests();
bool stopRequested();

// The program has ended its work after a stop request. On Windows, where the
// console closing ends the program once its handler returns, the handler
// waits for this.
void stopHandled();

// The program of that name in the running program's own folder.
std::filesystem::path programBeside(const std::string& name);

// Starts the program on its own: it shares none of this one's standard
// streams and lives on when this one ends, even where a browser ends the
// whole group of processes it started. False when it cannot be started.
bool startDetached(const std::filesystem::path& program);

// Standard input and output carry bytes as they are, with no line-end
// translation: for a peer that speaks a binary protocol over them.
void useBinaryStandardStreams();

}  // namespace ganvor::os
