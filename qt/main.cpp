/*
 * Passes the command line to RunKelvorin, whose result becomes the process's exit code.
 */
#include "qt/Entry.h"

int main(int argc, char** argv) { return RunKelvorin(argc, argv); }
