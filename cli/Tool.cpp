#include "Tool.h"

#include "CatalogueSchema.h"
#include "Check.h"
#include "Dump.h"
#include "Manifest.h"
#include "db/paradox/ParadoxTable.h"

#include <QSaveFile>
#include <memory>

namespace korvane::cataloguetool {

namespace {

const char* const kUsage = R"(Usage: korvane-catalogue COMMAND ARGUMENTS...

Builds, inspects and checks the catalogue that Korvane shows: the Paradox
tables dev, dev_pin (Mediatek page) and dvc3, dvc3_p (Qualcomm page).

Commands:
  build MANIFEST OUTDIR
      Write dev.DB, dev_pin.DB, dvc3.DB and dvc3_p.DB (with their .MB BLOB
      files) into OUTDIR from a JSON manifest. Picture paths in the manifest
      are relative to its folder; absent or null fields are stored as NULL;
      Type and Format codes are stored exactly as given.
  dump TABLE.db
      Print every record of any Paradox table as one JSON object per line, in
      stored order. BLOB fields print as {"size": N, "sha256": "..."}.
  export TABLE.db FIELD RECNO FILE
      Write the bytes of BLOB field FIELD of record RECNO to FILE. Records are
      numbered from 1 in stored order, as `dump` prints them.
  check DATADIR
      Decode every picture of the four tables in DATADIR with the decoder its
      code names (Pic by Type: B G J P; ISP by Format: BMP GIF JPG PNG, and
      JPEG in dvc3_p) and list every problem: bytes that do not decode,
      unknown codes, codes without a picture, pictures without a code, models
      whose brand is missing.

Options:
  -h, --help   Show this help.

Exit status: 0 ok, 1 problems found (check), 2 usage or I/O error.

Manifest example:
  {
    "codePage": 1252,
    "dev":     [{"Num_D": 0, "Nom_D": "CONDOR", "Pic": "logos/condor.png"}],
    "dvc3":    [{"Num_D": 1, "Nom_D": "ASUS", "Logo": "logos/asus.bmp"}],
    "dev_pin": [{"Num_D": 1, "Nom_D": "CONDOR", "Model": "GRIFFE T1",
                 "Pic": "tp/griffe-t1.gif", "Type": "G",
                 "ISP": null, "Format": null,
                 "Chipset": "Mediatek MT6580", "Fullname": "CONDOR GRIFFE T1"}],
    "dvc3_p":  []
  }
)";

struct Command {
    const char* name;
    int argCount;
    int (*run)(const QStringList& args, QIODevice& out, QTextStream& err);
};

std::unique_ptr<db::ParadoxTable> openTable(const QString& path) {
    try {
        return db::ParadoxTable::open(path);
    } catch (const db::DbError& e) {
        throw ToolError(e.message());
    }
}

int build(const QStringList& args, QIODevice&, QTextStream& err) {
    const BuildSummary summary = buildCatalogue(args[0], args[1]);
    err << QStringLiteral("wrote 4 tables, %1 records, %2 bytes of pictures to %3\n")
               .arg(summary.records)
               .arg(summary.pictureBytes)
               .arg(args[1]);
    return ExitOk;
}

int dump(const QStringList& args, QIODevice& out, QTextStream&) {
    const auto table = openTable(args[0]);
    try {
        for (qint64 i = 0; i < table->recordCount(); ++i)
            out.write(recordToJson(*table, table->record(i)) + '\n');
    } catch (const db::DbError& e) {
        throw ToolError(e.message());
    }
    return ExitOk;
}

int exportBlob(const QStringList& args, QIODevice&, QTextStream&) {
    const auto table = openTable(args[0]);
    const int field = table->fieldIndex(args[1]);
    if (field < 0)
        throw ToolError(QStringLiteral("%1: no field \"%2\"").arg(args[0], args[1]));
    const auto& def = table->fields()[static_cast<size_t>(field)];
    if (!db::isBlobType(def.type))
        throw ToolError(QStringLiteral("%1: field %2 is %3, not a BLOB")
                            .arg(args[0], def.name, db::fieldTypeName(def.type)));
    bool ok = false;
    const qint64 recno = args[2].toLongLong(&ok);
    if (!ok || recno < 1 || recno > table->recordCount())
        throw ToolError(QStringLiteral("%1: record number \"%2\" is not between 1 and %3")
                            .arg(args[0], args[2])
                            .arg(table->recordCount()));
    QByteArray bytes;
    try {
        const db::Record record = table->record(recno - 1);
        const auto* ref = std::get_if<db::BlobRef>(&record[static_cast<size_t>(field)]);
        if (!ref)
            throw ToolError(QStringLiteral("%1: field %2 of record %3 is null")
                                .arg(args[0], def.name)
                                .arg(recno));
        bytes = table->readBlob(*ref);
    } catch (const db::DbError& e) {
        throw ToolError(e.message());
    }
    QSaveFile file(args[3]);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ToolError(QStringLiteral("%1: cannot write: %2").arg(args[3], file.errorString()));
    return ExitOk;
}

int check(const QStringList& args, QIODevice& out, QTextStream& err) {
    const auto problems = checkCatalogue(args[0]);
    for (const auto& p : problems)
        out.write(formatProblem(p).toUtf8() + '\n');
    if (problems.empty()) {
        err << QStringLiteral("%1: no problems found\n").arg(args[0]);
        return ExitOk;
    }
    err << QStringLiteral("%1: %2 problem(s) found\n").arg(args[0]).arg(problems.size());
    return ExitProblems;
}

const Command kCommands[] = {
    {"build", 2, build},
    {"dump", 1, dump},
    {"export", 4, exportBlob},
    {"check", 1, check},
};

} // namespace

int runTool(const QStringList& args, QIODevice& out, QTextStream& err) {
    if (args.contains(QLatin1String("-h")) || args.contains(QLatin1String("--help"))) {
        out.write(kUsage);
        return ExitOk;
    }
    if (args.isEmpty()) {
        err << kUsage;
        return ExitError;
    }
    for (const auto& command : kCommands) {
        if (args[0] != QLatin1String(command.name))
            continue;
        const QStringList rest = args.mid(1);
        if (rest.size() != command.argCount) {
            err << QStringLiteral("korvane-catalogue %1: expected %2 argument(s), got %3 "
                                  "(see --help)\n")
                       .arg(args[0])
                       .arg(command.argCount)
                       .arg(rest.size());
            return ExitError;
        }
        try {
            return command.run(rest, out, err);
        } catch (const ToolError& e) {
            err << QStringLiteral("korvane-catalogue %1: %2\n").arg(args[0], e.message());
            return ExitError;
        }
    }
    err << QStringLiteral("korvane-catalogue: unknown command \"%1\" (see --help)\n").arg(args[0]);
    return ExitError;
}

} // namespace korvane::cataloguetool
