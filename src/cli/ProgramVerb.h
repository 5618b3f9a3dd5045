#pragma once
// drix-cli program read FILE.prg / program write FILE.prg: the sequence
// program between a file and the controller, by the same transfer as the window.
#include "cli/CliVerbs.h"

#include <QStringList>
#include <functional>

// o.args: "read" or "write" and the file. connect opens and connects the line
// of the command-line options (0 when done, else the exit code).
int programVerb(Options& o, const std::function<int(CliLine&)>& connect);
