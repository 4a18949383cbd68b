/*
 * Decides how field values count as null, equal or ordered, and how they read as text, over the
 * Value variant. Numeric kinds (integers, doubles and bools) are reduced to a double by asNumber
 * so that they compare across kinds, while two integers compare exactly. Any other kind compares
 * only with its own kind. compareTexts is the text order used both by compareValues and by
 * TableSource's sort, which passes it cached folded keys.
 */
#include "db/dataset/Values.h"

#include <cmath>
#include <optional>
#include <type_traits>

namespace korvane::db {

namespace {

// Bools count as numbers (true is 1.0, false 0.0), so true equals the integer 1 in valuesEqual.
std::optional<double> asNumber(const Value& v) {
    if (const auto* i = std::get_if<qint64>(&v))
        return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* b = std::get_if<bool>(&v))
        return *b ? 1.0 : 0.0;
    return std::nullopt;
}

// Needs only operator< and gives -1, 0 or 1.
template <typename T> int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

bool isNullValue(const Value& v) {
    if (std::holds_alternative<std::monostate>(v))
        return true;
    if (const auto* s = std::get_if<QString>(&v))
        return s->isEmpty();
    // A BLOB is null only when it has no length and no inline leader bytes.
    if (const auto* b = std::get_if<BlobRef>(&v))
        return b->length == 0 && b->inlineLeader.isEmpty();
    return false;
}

bool valuesEqual(const Value& a, const Value& b) {
    // Nulls equal only each other: an empty text equals a missing value, but never 0 or false.
    if (isNullValue(a) || isNullValue(b))
        return isNullValue(a) && isNullValue(b);
    const auto na = asNumber(a);
    const auto nb = asNumber(b);
    if (na || nb) {
        if (!na || !nb)
            return false;
        const auto* ia = std::get_if<qint64>(&a);
        const auto* ib = std::get_if<qint64>(&b);
        // Two integers compare exactly; through double, 9007199254740993 and 9007199254740992
        // would compare equal.
        if (ia && ib)
            return *ia == *ib;
        return *na == *nb;
    }
    if (a.index() != b.index())
        return false;
    return std::visit(
        [&b](const auto& x) -> bool {
            using T = std::decay_t<decltype(x)>;
            const T& y = std::get<T>(b);
            if constexpr (std::is_same_v<T, BlobRef>)
                return x.offset == y.offset && x.length == y.length &&
                       x.inlineLeader == y.inlineLeader;
            else if constexpr (std::is_same_v<T, std::monostate>)
                return true;
            else
                return x == y;
        },
        a);
}

int compareTexts(const QString& a, const QString& foldedA, const QString& b,
                 const QString& foldedB) {
    // The folded comparison decides first, and only texts that fold alike fall back to a
    // case-sensitive code-unit compare, so the order never depends on the locale.
    const int byFold = threeWay(QString::compare(foldedA, foldedB), 0);
    return byFold != 0 ? byFold : threeWay(QString::compare(a, b), 0);
}

int compareValues(const Value& a, const Value& b) {
    const bool nullA = isNullValue(a);
    const bool nullB = isNullValue(b);
    // A null sorts before a non-null: threeWay(false, true) gives -1, and two nulls tie.
    if (nullA || nullB)
        return threeWay(!nullA, !nullB);
    const auto na = asNumber(a);
    const auto nb = asNumber(b);
    if (na && nb) {
        const auto* ia = std::get_if<qint64>(&a);
        const auto* ib = std::get_if<qint64>(&b);
        if (ia && ib)
            return threeWay(*ia, *ib);
        return threeWay(*na, *nb);
    }
    if (a.index() != b.index())
        return threeWay(a.index(), b.index());
    if (const auto* s = std::get_if<QString>(&a)) {
        const auto& t = std::get<QString>(b);
        return compareTexts(*s, s->toCaseFolded(), t, t.toCaseFolded());
    }
    if (const auto* d = std::get_if<QDate>(&a))
        return threeWay(*d, std::get<QDate>(b));
    if (const auto* t = std::get_if<QTime>(&a))
        return threeWay(*t, std::get<QTime>(b));
    if (const auto* dt = std::get_if<QDateTime>(&a))
        return threeWay(*dt, std::get<QDateTime>(b));
    if (const auto* bytes = std::get_if<QByteArray>(&a))
        return threeWay(*bytes, std::get<QByteArray>(b));
    return 0; // BLOB references have no order
}

QString textOfValue(const Value& v) {
    struct Visitor {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& s) const { return s; }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const {
            // Up to 15 significant digits, so 0.1 prints as "0.1"; infinities and NaN give empty
            // text.
            return std::isfinite(d) ? QString::number(d, 'g', 15) : QString();
        }
        QString operator()(bool b) const {
            return b ? QStringLiteral("True") : QStringLiteral("False");
        }
        QString operator()(const QDate& d) const { return isoDateText(d); }
        QString operator()(const QTime& t) const { return t.toString(Qt::ISODate); }
        // Seconds are the finest part shown; milliseconds are dropped.
        QString operator()(const QDateTime& dt) const {
            return isoDateText(dt.date()) + QLatin1Char(' ') +
                   dt.time().toString(QStringLiteral("hh:mm:ss"));
        }
        // Each byte maps to the Latin-1 character of the same value.
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b); }
        QString operator()(const BlobRef&) const { return {}; }
    };
    return std::visit(Visitor{}, v);
}

} // namespace korvane::db
