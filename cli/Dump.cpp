#include "Dump.h"

#include <QCryptographicHash>
#include <charconv>
#include <cmath>

namespace korvane::cataloguetool {

using db::Value;

namespace {

QByteArray jsonNumber(double d) {
    if (!std::isfinite(d)) // JSON has no spelling for these
        return jsonString(QString::number(d));
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, d);
    return QByteArray(buf, static_cast<qsizetype>(res.ptr - buf));
}

QString timeText(const QTime& t) {
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

QByteArray blobJson(const db::ParadoxTable& table, const db::BlobRef& ref) {
    const QByteArray bytes = table.readBlob(ref);
    return "{\"size\":" + QByteArray::number(bytes.size()) + ",\"sha256\":\"" +
           QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\"}";
}

QByteArray valueJson(const db::ParadoxTable& table, const Value& value) {
    struct Visitor {
        const db::ParadoxTable& table;
        QByteArray operator()(std::monostate) const { return "null"; }
        QByteArray operator()(const QString& s) const { return jsonString(s); }
        QByteArray operator()(qint64 n) const { return QByteArray::number(n); }
        QByteArray operator()(double d) const { return jsonNumber(d); }
        QByteArray operator()(bool b) const { return b ? "true" : "false"; }
        QByteArray operator()(const QDate& d) const { return jsonString(db::isoDateText(d)); }
        QByteArray operator()(const QTime& t) const { return jsonString(timeText(t)); }
        QByteArray operator()(const QDateTime& dt) const {
            return jsonString(db::isoDateText(dt.date()) + QLatin1Char('T') + timeText(dt.time()));
        }
        QByteArray operator()(const QByteArray& raw) const { return '"' + raw.toHex() + '"'; }
        QByteArray operator()(const db::BlobRef& ref) const { return blobJson(table, ref); }
    };
    return std::visit(Visitor{table}, value);
}

} // namespace

QByteArray jsonString(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (u < 0x20)
                out += "\\u00" + QByteArray::number(u, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

QByteArray recordToJson(const db::ParadoxTable& table, const db::Record& record) {
    const auto& fields = table.fields();
    QByteArray out = "{";
    for (size_t i = 0; i < fields.size() && i < record.size(); ++i) {
        if (i)
            out += ',';
        out += jsonString(fields[i].name) + ':' + valueJson(table, record[i]);
    }
    out += '}';
    return out;
}

} // namespace korvane::cataloguetool
