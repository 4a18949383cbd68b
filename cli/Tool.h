#pragma once
// The command-line front of korvane-catalogue, callable without a process.

#include <QStringList>
#include <QTextStream>

namespace korvane::cataloguetool {

enum ExitCode { ExitOk = 0, ExitProblems = 1, ExitError = 2 };

// Runs one command. `args` excludes the program name. Results go to `out`,
// messages and errors to `err`.
int runTool(const QStringList& args, QIODevice& out, QTextStream& err);

} // namespace korvane::cataloguetool
