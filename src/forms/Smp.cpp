#include "forms/Smp.h"

#include "ui/ClickPanel.h"

#include <QLabel>

namespace korvane::forms {

Tsmp::Tsmp(QWidget* mainWindow) : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("smp"));
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Image1 = new QLabel(this);
    Panel1 = new ui::ClickPanel(QStringLiteral("x"), this);
    m_mainWindow = mainWindow;
    resize(403, 130);
    FormCreate();
}

void Tsmp::setLabelText(const QString& text) {
    Label1->setText(text);
}
QString Tsmp::labelText() const {
    return Label1->text();
}
QString Tsmp::heading() const {
    return Label2->text();
}
void Tsmp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
}
void Tsmp::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
}
bool Tsmp::event(QEvent* event) {
    return QWidget::event(event);
}
bool Tsmp::eventFilter(QObject* watched, QEvent* event) {
    return QWidget::eventFilter(watched, event);
}
void Tsmp::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
}
void Tsmp::mouseMoveEvent(QMouseEvent* event) {
    QWidget::mouseMoveEvent(event);
}
void Tsmp::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
}
void Tsmp::FormCreate() {
    m_hint = QStringLiteral("MTK TP");
}
void Tsmp::FormShow() {}
void Tsmp::FormActivate() {}
void Tsmp::Label1MouseEnter() {}
void Tsmp::Label1MouseLeave() {}
void Tsmp::Panel1Click() {
    close();
}
void Tsmp::fitWidth() {}

} // namespace korvane::forms
