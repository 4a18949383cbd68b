#include "db/paradox/ParadoxTypes.h"

#include <cstdlib>

namespace korvane::db {

bool isBlobType(FieldType type) {
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

QString fieldTypeName(FieldType type) {
    switch (type) {
    case FieldType::Alpha:
        return QStringLiteral("alpha");
    case FieldType::Date:
        return QStringLiteral("date");
    case FieldType::Short:
        return QStringLiteral("short");
    case FieldType::Long:
        return QStringLiteral("long");
    case FieldType::Currency:
        return QStringLiteral("currency");
    case FieldType::Number:
        return QStringLiteral("number");
    case FieldType::Logical:
        return QStringLiteral("logical");
    case FieldType::Memo:
        return QStringLiteral("memo");
    case FieldType::Blob:
        return QStringLiteral("blob");
    case FieldType::FormattedMemo:
        return QStringLiteral("formatted memo");
    case FieldType::Ole:
        return QStringLiteral("ole");
    case FieldType::Graphic:
        return QStringLiteral("graphic");
    case FieldType::Time:
        return QStringLiteral("time");
    case FieldType::Timestamp:
        return QStringLiteral("timestamp");
    case FieldType::AutoIncrement:
        return QStringLiteral("autoincrement");
    case FieldType::Bcd:
        return QStringLiteral("bcd");
    case FieldType::Bytes:
        return QStringLiteral("bytes");
    }
    return QStringLiteral("unknown (0x%1)").arg(static_cast<int>(type), 2, 16, QLatin1Char('0'));
}

QString isoDateText(const QDate& date) {
    if (!date.isValid())
        return {};
    const int year = date.year() < 0 ? date.year() + 1 : date.year();
    QString text = QString::number(std::abs(year)).rightJustified(4, QLatin1Char('0'));
    if (year < 0)
        text.prepend(QLatin1Char('-'));
    else if (year > 9999)
        text.prepend(QLatin1Char('+'));
    return QStringLiteral("%1-%2-%3")
        .arg(text)
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

} // namespace korvane::db
