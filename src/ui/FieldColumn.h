#pragma once
// The texts of one field over every passing row of a data source's dataset,
// read on demand and kept until the rows change. Shared by the list controls
// so a 100,000-row list costs only the rows that are drawn.

#include "db/dataset/Dataset.h"

#include <QPointer>
#include <QString>
#include <vector>

namespace korvane::ui {

class FieldColumn {
public:
    void setSource(db::DataSource* source) {
        m_source = source;
        invalidate();
    }
    void setField(const QString& field) {
        m_field = field;
        invalidate();
    }
    db::DataSource* source() const { return m_source; }
    const QString& field() const { return m_field; }

    // The active dataset behind the source, or null.
    db::Dataset* dataset() const;
    // Passing rows; 0 when there is no active dataset.
    qint64 count() const;
    // The field's text in row `row`; empty for null, out of range or a failed read.
    QString text(qint64 row) const;
    // Forget cached texts and the row count (rows were reopened or refiltered).
    void invalidate();

private:
    QPointer<db::DataSource> m_source;
    QString m_field;
    mutable qint64 m_count = -1;
    mutable std::vector<QString> m_texts;
    mutable std::vector<bool> m_loaded;
};

// A value shown as text the way the controls show it.
QString valueText(const db::Value& value);

} // namespace korvane::ui
