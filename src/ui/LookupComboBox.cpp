#include "ui/LookupComboBox.h"

#include <QKeyEvent>

namespace korvane::ui {

class LookupPopup : public QWidget {};

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {}
LookupComboBox::~LookupComboBox() = default;
void LookupComboBox::setListSource(db::DataSource* source) {
    m_source = source;
}
void LookupComboBox::setKeyField(const QString& field) {
    m_keyField = field;
}
void LookupComboBox::setListField(const QString&) {}
QString LookupComboBox::listField() const {
    return {};
}
void LookupComboBox::setKeyValue(const db::Value& key) {
    m_keyValue = key;
}
bool LookupComboBox::isDroppedDown() const {
    return false;
}
void LookupComboBox::showPopup() {}
void LookupComboBox::hidePopup() {}
QWidget* LookupComboBox::popupWidget() const {
    return nullptr;
}
void LookupComboBox::pickRow(qint64) {}
void LookupComboBox::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}
void LookupComboBox::wheelEvent(QWheelEvent* event) {
    QComboBox::wheelEvent(event);
}
void LookupComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
}
void LookupComboBox::lookUp() {}
void LookupComboBox::showText(const QString&) {}
void LookupComboBox::choose(qint64) {}
void LookupComboBox::onStateChanged() {}
void LookupComboBox::onPopupFinished(qint64) {}
qint64 LookupComboBox::currentRow() const {
    return m_row;
}

} // namespace korvane::ui
