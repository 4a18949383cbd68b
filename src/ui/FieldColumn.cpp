#include "ui/FieldColumn.h"

#include <QDate>
#include <QLocale>

namespace korvane::ui {

QString valueText(const db::Value& value) {
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else if constexpr (std::is_same_v<T, qint64>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return QString::number(v, 'g', 15);
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("True") : QStringLiteral("False");
            } else if constexpr (std::is_same_v<T, QDate> || std::is_same_v<T, QTime> ||
                                 std::is_same_v<T, QDateTime>) {
                return v.toString(Qt::ISODate);
            } else {
                return QString(); // null, raw bytes and BLOBs have no text
            }
        },
        value);
}

db::Dataset* FieldColumn::dataset() const {
    if (!m_source)
        return nullptr;
    db::Dataset* ds = m_source->dataset();
    return ds && ds->isActive() ? ds : nullptr;
}

qint64 FieldColumn::count() const {
    if (m_count < 0) {
        db::Dataset* ds = dataset();
        m_count = ds ? std::max<qint64>(0, ds->recordCount()) : 0;
    }
    return m_count;
}

QString FieldColumn::text(qint64 row) const {
    if (row < 0 || row >= count() || m_field.isEmpty())
        return {};
    const auto index = static_cast<size_t>(row);
    if (m_loaded.size() != static_cast<size_t>(m_count)) {
        m_texts.assign(static_cast<size_t>(m_count), QString());
        m_loaded.assign(static_cast<size_t>(m_count), false);
    }
    if (!m_loaded[index]) {
        try {
            m_texts[index] = valueText(dataset()->valueAt(row, m_field));
        } catch (const db::DbError&) {
            m_texts[index].clear();
        }
        m_loaded[index] = true;
    }
    return m_texts[index];
}

void FieldColumn::invalidate() {
    m_count = -1;
    m_texts.clear();
    m_loaded.clear();
}

} // namespace korvane::ui
