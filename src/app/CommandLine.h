#pragma once
// The program's command line: --help and --version print and end the
// program; --find TEXT starts it (or reaches the running copy) showing the
// best match of TEXT.

#include <QString>
#include <QStringList>
#include <optional>

namespace korvane::app {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::optional<QString> find;
    QString error; // for Action::Error
};

// `arguments` without the program's own name. Qt's own options (-platform,
// -display, ...) are the toolkit's: parse what is left after it took them.
CommandLine parseCommandLine(const QStringList& arguments);
// Only whether --help or --version is asked for, before the toolkit (which
// may need a display) starts.
std::optional<CommandLine::Action> earlyAction(int argc, const char* const* argv);

QString usageText();
QString versionText();

} // namespace korvane::app
