#include "ui/ErrorBoundary.h"

#include "ui/EventGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

namespace korvane::ui {

namespace {

ErrorReporter& reporterSlot() {
    static ErrorReporter reporter;
    return reporter;
}

void defaultReport(QWidget* parent, const QString& message) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::critical(parent, QStringLiteral("Korvane"), message);
        return;
    }
    std::fprintf(stderr, "Korvane: %s\n", message.toLocal8Bit().constData());
}

} // namespace

void setErrorReporter(ErrorReporter reporter) {
    reporterSlot() = std::move(reporter);
}

void installErrorBoundary() {
    ui::setEventErrorHandler(&reportError);
}

void reportError(QWidget* parent, const QString& message) {
    const ErrorReporter reporter = reporterSlot();
    if (reporter)
        reporter(parent, message);
    else
        defaultReport(parent, message);
}

QString currentErrorMessage() {
    // One reading of an exception for the whole program: the controls' own.
    return ui::currentExceptionMessage();
}

} // namespace korvane::ui
