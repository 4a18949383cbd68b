#include "app/CommandLine.h"

#include <cstring>

namespace korvane::app {

QString usageText() {
    return QStringLiteral(
        "Usage: korvane [--find TEXT]\n"
        "A viewer of phone mainboard pictures: test points, EDL points and ISP pinouts.\n"
        "\n"
        "  --find TEXT   show the model that best matches TEXT (model, full name,\n"
        "                chipset or other name; letter case, spaces and hyphens\n"
        "                aside); nothing found: the find box opens with TEXT.\n"
        "                When Korvane already runs, that copy comes to the front\n"
        "                and shows it.\n"
        "  -h, --help    print this help and exit\n"
        "  --version     print the version and exit\n"
        "\n"
        "In the window, Ctrl+F finds a model on both pages.\n");
}

QString versionText() {
    return QStringLiteral("Korvane 1.5.1\n");
}

std::optional<CommandLine::Action> earlyAction(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        if (std::strcmp(a, "--find") == 0) {
            ++i; // its text may be anything, "--help" included
            continue;
        }
        if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0)
            return CommandLine::Action::Help;
        if (std::strcmp(a, "--version") == 0)
            return CommandLine::Action::Version;
    }
    return std::nullopt;
}

CommandLine parseCommandLine(const QStringList& arguments) {
    CommandLine line;
    const auto fail = [&line](const QString& message) {
        line.action = CommandLine::Action::Error;
        line.error = message;
        return line;
    };
    const QString findOption = QStringLiteral("--find");
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            line.action = CommandLine::Action::Help;
            return line;
        }
        if (a == QLatin1String("--version")) {
            line.action = CommandLine::Action::Version;
            return line;
        }
        if (a == findOption || a.startsWith(findOption + QLatin1Char('='))) {
            if (line.find)
                return fail(QStringLiteral("--find is given twice"));
            if (a != findOption) {
                line.find = a.mid(findOption.size() + 1);
            } else if (i + 1 < arguments.size()) {
                line.find = arguments[++i];
            } else {
                return fail(QStringLiteral("--find needs a text"));
            }
            continue;
        }
        if (a.startsWith(QLatin1Char('-')))
            return fail(QStringLiteral("unknown option %1").arg(a));
        return fail(QStringLiteral("unexpected argument %1").arg(a));
    }
    return line;
}

} // namespace korvane::app
