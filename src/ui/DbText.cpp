#include "ui/DbText.h"

#include "ui/FieldColumn.h"

namespace korvane::ui {

DbText::DbText(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
}

void DbText::setDataSource(db::DataSource* source) {
    if (m_binding.follow(source, this, [this] { refresh(); }))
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
    db::Dataset* ds = m_binding.source() ? m_binding.source()->dataset() : nullptr;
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
