#include "ui/DbText.h"

#include "ui/FieldColumn.h"

namespace korvane::ui {

DbText::DbText(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
}

void DbText::setDataSource(db::DataSource* source) {
    if (source == m_source)
        return;
    disconnect(m_recordConn);
    disconnect(m_stateConn);
    m_source = source;
    if (source) {
        m_recordConn = connect(source, &db::DataSource::recordChanged, this, &DbText::refresh);
        m_stateConn = connect(source, &db::DataSource::stateChanged, this, &DbText::refresh);
    }
    refresh();
}

void DbText::setDataField(const QString& field) {
    m_field = field;
    refresh();
}

void DbText::setTextColor(const QColor& color) {
    QPalette pal = palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, color);
    setPalette(pal);
}

void DbText::refresh() {
    if (m_field.isEmpty()) {
        clear();
        return;
    }
    QString shown;
    db::Dataset* ds = m_source ? m_source->dataset() : nullptr;
    if (ds && ds->isActive()) {
        try {
            shown = valueText(ds->value(m_field));
        } catch (const db::DbError&) {
            shown.clear(); // a missing field shows nothing, as a closed dataset does
        }
    }
    QLabel::setText(shown);
}

} // namespace korvane::ui
