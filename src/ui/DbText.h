#pragma once
// Label showing one field of a data source's current record. Without a field
// it shows what code writes into it, and blanks whenever its source's record
// or state changes (callers write it again after each choice).

#include "db/dataset/Dataset.h"
#include "ui/SourceBinding.h"

#include <QLabel>
#include <QPointer>

namespace korvane::ui {

class DbText : public QLabel {
    Q_OBJECT
public:
    explicit DbText(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_binding.source(); }
    void setDataField(const QString& field);
    QString dataField() const { return m_field; }

    void setTextColor(const QColor& color);

private:
    void refresh();

    SourceBinding m_binding;
    QString m_field;
};

} // namespace korvane::ui
