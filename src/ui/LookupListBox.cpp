#include "ui/LookupListBox.h"

namespace korvane::ui {

LookupListBox::LookupListBox(QWidget* parent) : QAbstractScrollArea(parent) {}
void LookupListBox::setListSource(db::DataSource* source) {
    m_column.setSource(source);
}
void LookupListBox::setListField(const QString& field) {
    m_column.setField(field);
}
db::Value LookupListBox::keyValue() const {
    return {};
}
void LookupListBox::setRowCount(int rows) {
    m_rowCount = rows;
}
int LookupListBox::rowHeight() const {
    return fontMetrics().height();
}
void LookupListBox::setTextColor(const QColor& color) {
    m_textColor = color;
}
qint64 LookupListBox::topRow() const {
    return 0;
}
qint64 LookupListBox::rowAt(const QPoint&) const {
    return -1;
}
qint64 LookupListBox::currentRow() const {
    return -1;
}
void LookupListBox::scrollToRow(qint64) {}
void LookupListBox::scrollContents(int) {}
void LookupListBox::paintEvent(QPaintEvent*) {}
void LookupListBox::mousePressEvent(QMouseEvent*) {}
void LookupListBox::mouseMoveEvent(QMouseEvent*) {}
void LookupListBox::mouseReleaseEvent(QMouseEvent*) {}
void LookupListBox::keyPressEvent(QKeyEvent*) {}
void LookupListBox::resizeEvent(QResizeEvent*) {}
void LookupListBox::scrollContentsBy(int, int) {}
QSize LookupListBox::sizeHint() const {
    return QAbstractScrollArea::sizeHint();
}
void LookupListBox::choose(qint64, bool) {}
void LookupListBox::onStateChanged() {}
void LookupListBox::onRecordChanged() {}
void LookupListBox::updateScrollBar() {}
qint64 LookupListBox::rowAtClamped(int) const {
    return -1;
}

} // namespace korvane::ui
