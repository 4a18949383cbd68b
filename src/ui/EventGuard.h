#pragma once
// User input reaches the controls through Qt's event loop, which must never
// see an exception. A control runs the work of a mouse or key event (dataset
// moves, click events) through runEvent(): an error ends that work at the
// failing step and goes to the installed handler; the program goes on.

#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace korvane::ui {

using EventErrorHandler = std::function<void(QWidget* where, const QString& message)>;

// The application installs its error box here; the default writes a warning.
void setEventErrorHandler(EventErrorHandler handler);
void reportEventError(QWidget* where, const QString& message);
// The message of the exception being handled; call only inside a catch.
QString currentExceptionMessage();

template <typename F> void runEvent(QWidget* where, F&& body) noexcept {
    try {
        std::forward<F>(body)();
    } catch (...) {
        try {
            reportEventError(where, currentExceptionMessage());
        } catch (...) {
            // Reporting must never take the program down.
        }
    }
}

} // namespace korvane::ui
