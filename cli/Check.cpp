#include "Check.h"

#include "CatalogueSchema.h"
#include "catalogue/PictureCodes.h"
#include "catalogue/PictureDecoder.h"
#include "db/paradox/ParadoxTable.h"

#include <QBuffer>
#include <optional>
#include <set>

namespace korvane::cataloguetool {

using catalogue::PictureCodes;
using catalogue::PictureKind;

namespace {

// Empty when `bytes` decode as `kind` with the viewer's own decoder;
// otherwise why not.
QString decodeError(const QByteArray& bytes, PictureKind kind) {
    try {
        catalogue::decodePicture(bytes, kind);
        return {};
    } catch (const catalogue::PictureError& e) {
        return e.message();
    }
}

QString kindName(PictureKind kind) {
    return QString::fromLatin1(catalogue::decoderFormat(kind)).toUpper();
}

// A logo carries no code: the brand logo control recognises its kind from
// its leading bytes, so only those four kinds count.
QString logoError(const QByteArray& bytes) {
    PictureKind kind = PictureKind::Png;
    if (bytes.startsWith("BM"))
        kind = PictureKind::Bitmap;
    else if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        kind = PictureKind::Gif;
    else if (bytes.startsWith("\xFF\xD8"))
        kind = PictureKind::Jpeg;
    else if (!bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral("logo is not a BMP, GIF, JPEG or PNG picture");
    const QString error = decodeError(bytes, kind);
    return error.isEmpty()
               ? QString()
               : QStringLiteral("logo does not decode as %1: %2").arg(kindName(kind), error);
}

QString text(const db::Record& record, int index) {
    if (index < 0 || static_cast<size_t>(index) >= record.size())
        return {};
    const auto* s = std::get_if<QString>(&record[static_cast<size_t>(index)]);
    return s ? *s : QString();
}

bool isNullAt(const db::Record& record, int index) {
    return index < 0 || static_cast<size_t>(index) >= record.size() ||
           db::isNull(record[static_cast<size_t>(index)]);
}

class Checker {
public:
    explicit Checker(const QDir& dir) : m_dir(dir) {}

    std::vector<Problem> run() {
        std::set<QString> devBrands;
        std::set<QString> dvc3Brands;
        checkTable(QStringLiteral("dev"), &devBrands, nullptr);
        checkTable(QStringLiteral("dvc3"), &dvc3Brands, nullptr);
        checkTable(QStringLiteral("dev_pin"), nullptr, &devBrands);
        checkTable(QStringLiteral("dvc3_p"), nullptr, &dvc3Brands);
        return std::move(m_problems);
    }

private:
    void add(const QString& table, qint64 record, const QString& model, const QString& reason) {
        m_problems.push_back({table, record, model, reason});
    }

    void checkTable(const QString& name, std::set<QString>* brandsOut,
                    const std::set<QString>* brands) {
        const QString path = findTableFile(m_dir, name);
        if (path.isEmpty()) {
            add(name, 0, {}, QStringLiteral("table %1 not found").arg(tableFileName(name)));
            return;
        }
        try {
            const auto table = db::ParadoxTable::open(path);
            const bool brandTable = brandsOut != nullptr;
            for (qint64 i = 0; i < table->recordCount(); ++i) {
                const db::Record record = table->record(i);
                if (brandTable)
                    checkBrand(*table, name, i + 1, record, *brandsOut);
                else
                    checkModel(*table, name, i + 1, record, *brands);
            }
        } catch (const db::DbError& e) {
            add(name, 0, {}, e.message());
        }
    }

    // Reads one BLOB; a read failure is recorded and gives no bytes.
    std::optional<QByteArray> blob(const db::ParadoxTable& table, const db::Record& record,
                                   int index, const QString& what) {
        const auto* ref = std::get_if<db::BlobRef>(&record[static_cast<size_t>(index)]);
        if (!ref) {
            m_lastError = QStringLiteral("%1 is not a BLOB field").arg(what);
            return std::nullopt;
        }
        try {
            return table.readBlob(*ref);
        } catch (const db::DbError& e) {
            m_lastError = QStringLiteral("%1 cannot be read: %2").arg(what, e.message());
            return std::nullopt;
        }
    }

    void checkBrand(const db::ParadoxTable& table, const QString& name, qint64 recno,
                    const db::Record& record, std::set<QString>& brands) {
        const QString brand = text(record, table.fieldIndex(QStringLiteral("Nom_D")));
        brands.insert(brand);
        const QString logoField = findSchema(name)->logoField;
        const int logo = table.fieldIndex(logoField);
        if (logo < 0) {
            if (recno == 1)
                add(name, 0, {}, QStringLiteral("field %1 missing").arg(logoField));
            return;
        }
        if (isNullAt(record, logo))
            return;
        const auto bytes = blob(table, record, logo, logoField);
        const QString error = bytes ? logoError(*bytes) : m_lastError;
        if (!error.isEmpty())
            add(name, recno, brand, error);
    }

    void checkModel(const db::ParadoxTable& table, const QString& name, qint64 recno,
                    const db::Record& record, const std::set<QString>& brands) {
        const QString model = text(record, table.fieldIndex(QStringLiteral("Model")));
        const QString brand = text(record, table.fieldIndex(QStringLiteral("Nom_D")));
        if (!brands.contains(brand))
            add(name, recno, model,
                QStringLiteral("brand \"%1\" is not in the brand table (names compare exactly)")
                    .arg(brand));
        const QString fullname = text(record, table.fieldIndex(QStringLiteral("Fullname")));
        if (!fullname.isEmpty() && !fullname.startsWith(brand, Qt::CaseInsensitive))
            add(name, recno, model,
                QStringLiteral("Fullname \"%1\" does not begin with the brand name").arg(fullname));

        checkPicture(table, name, recno, model, record, QStringLiteral("Pic"),
                     QStringLiteral("Type"), PictureCodes::typeCodes());
        checkPicture(table, name, recno, model, record, QStringLiteral("ISP"),
                     QStringLiteral("Format"), PictureCodes::ispCodesOfModels(name));
    }

    void checkPicture(const db::ParadoxTable& table, const QString& name, qint64 recno,
                      const QString& model, const db::Record& record, const QString& picField,
                      const QString& codeField, const PictureCodes& codes) {
        const int pic = table.fieldIndex(picField);
        const int code = table.fieldIndex(codeField);
        if (pic < 0 || code < 0) {
            if (recno == 1)
                add(name, 0, {},
                    QStringLiteral("field %1 missing").arg(pic < 0 ? picField : codeField));
            return;
        }
        const bool hasPicture = !isNullAt(record, pic);
        if (isNullAt(record, code)) {
            if (hasPicture)
                add(name, recno, model,
                    QStringLiteral("%1 holds a picture but %2 is null: it is never shown")
                        .arg(picField, codeField));
            return;
        }
        const QString codeText = text(record, code);
        const auto kind = codes.match(codeText);
        if (!kind) {
            add(name, recno, model,
                QStringLiteral("unknown %1 code \"%2\"").arg(codeField, codeText));
            return;
        }
        if (!hasPicture) {
            add(name, recno, model,
                QStringLiteral("%1 \"%2\" without picture: %3 is null")
                    .arg(codeField, codeText, picField));
            return;
        }
        const auto bytes = blob(table, record, pic, picField);
        if (!bytes) {
            add(name, recno, model, m_lastError);
            return;
        }
        const QString error = decodeError(*bytes, *kind);
        if (!error.isEmpty())
            add(name, recno, model,
                QStringLiteral("%1 does not decode as %2 (%3 \"%4\"): %5")
                    .arg(picField, kindName(*kind), codeField, codeText, error));
    }

    QDir m_dir;
    std::vector<Problem> m_problems;
    QString m_lastError;
};

} // namespace

std::vector<Problem> checkCatalogue(const QString& dataDir) {
    const QDir dir(dataDir);
    if (!dir.exists())
        throw ToolError(QStringLiteral("%1: no such folder").arg(dataDir));
    return Checker(dir).run();
}

QString formatProblem(const Problem& p) {
    QString where = p.table;
    if (p.record > 0)
        where += QStringLiteral(" record %1").arg(p.record);
    if (!p.model.isEmpty())
        where += QStringLiteral(" (%1)").arg(p.model);
    return where + QStringLiteral(": ") + p.reason;
}

} // namespace korvane::cataloguetool
