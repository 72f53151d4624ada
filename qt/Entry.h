// The program's entry: the options (qt/CommandLine.h), then either the window (a
// QApplication, the main form, the event loop, a script played in it) or a headless
// run with no display at all. Returns the process's exit code.
#pragma once

int RunKelvorin(int argc, char** argv);
