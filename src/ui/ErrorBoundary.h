#pragma once
// The one place where errors end: every event handler and timer tick runs its
// body through guard(). An error stops the body at the failing step, is shown
// in a modal error box with its own message, and the program goes on.

#include "ui/EventGuard.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace korvane::ui {

// Shows an error to the user. The default is a modal critical message box
// titled "Korvane"; without a QApplication it writes to stderr.
using ErrorReporter = std::function<void(QWidget* parent, const QString& message)>;

// Replaces the reporter (tests install one that records instead of blocking);
// an empty function restores the default.
void setErrorReporter(ErrorReporter reporter);
// Routes the controls' own event guard (ui::runEvent) to reportError(), so
// every handler's error ends in the same box. Call once at start-up.
void installErrorBoundary();
void reportError(QWidget* parent, const QString& message);

// The message of the exception being handled; call only inside a catch.
QString currentErrorMessage();

// Runs `body` as one piece of work (see ui::EventScope); returns false when
// it ended with an error (already reported).
template <typename F> bool guard(QWidget* parent, F&& body) noexcept {
    const ui::EventScope scope;
    try {
        std::forward<F>(body)();
        return true;
    } catch (...) {
        try {
            if (ui::divertedFileChange())
                return false;
            const QString message = currentErrorMessage();
            if (ui::EventScope::firstShowing(message))
                reportError(parent, message);
        } catch (...) {
            // Reporting must never take the program down.
        }
        return false;
    }
}

// Wraps a handler for connect(): the slot runs it inside guard(). The handler
// may take fewer arguments than the signal gives, as with any slot.
template <typename F> auto guarded(QWidget* parent, F handler) {
    return
        [parent = QPointer<QWidget>(parent), handler = std::move(handler)](
            auto&&... args) -> std::enable_if_t<std::is_invocable_v<const F&, decltype(args)...>> {
            guard(parent.data(), [&] { handler(std::forward<decltype(args)>(args)...); });
        };
}

} // namespace korvane::ui
