// The live link in a headless run, with files and standard input (the network
// transports come with the window's Connect dialog):
//
//   --link FILE|-          a source's lines followed until they end, each sample applied
//                          as it came; standard input until it closes or Ctrl+C
//   --replay FILE.jsonl    a recorded trace played to its end as fast as it can
//   --findings OUT.jsonl   what the link or trace showed to be wrong; exit 3 when any
//   --publish FILE|-       the tool's own state as samples, one at every frame presented
//   --record-link OUT      the link's input as received, with receive times
//   --link-map MAP.json    the controller's units and names
//
// then the script, if any, so a final `dump` shows where the link left the tool. Every
// file goes through live::OutputFile: whole or absent.
#pragma once

#include "qt/CommandLine.h"

bool UsesLink(const CommandLine& options);  // any of the options above
int RunLinked(const CommandLine& options);  // the exit code
