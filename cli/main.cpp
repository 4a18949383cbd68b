// korvane-catalogue: build, dump, export and check catalogue tables.

#include "Tool.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly))
        return korvane::cataloguetool::ExitError;
    QTextStream err(stderr);
    const int code = korvane::cataloguetool::runTool(args, out, err);
    err.flush();
    out.close();
    return code;
}
