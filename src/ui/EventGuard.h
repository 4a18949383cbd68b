#pragma once
// User input reaches the controls through Qt's event loop, which must never
// see an exception. A control runs the work of a mouse or key event (dataset
// moves, click events) through runEvent(): an error ends that work at the
// failing step and goes to the installed handler; the program goes on.
//
// Within one piece of work (the outermost runEvent or ui::guard), each
// distinct message is shown once: a handler that passes the same damaged
// record several times (opening, refiltering, a re-selection walk) gives one
// box, not one per pass.

#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace korvane::ui {

using EventErrorHandler = std::function<void(QWidget* where, const QString& message)>;

// The application installs its error box here; the default writes a warning.
void setEventErrorHandler(EventErrorHandler handler);
void reportEventError(QWidget* where, const QString& message);
// Reports through reportEventError() unless the running work showed the same
// message already.
void reportEventErrorOnce(QWidget* where, const QString& message);

// Work that ended because the catalogue's files changed under it (a
// db::FileChangedError) goes to this handler instead: it is no error of the
// user's action and shows no box. Empty: reported as any other error.
void setFileChangeHandler(std::function<void()> handler);
// Inside a catch: when the exception being handled is such a change and a
// handler is installed, tells the handler and returns true.
bool divertedFileChange();

// Marks the extent of one piece of work; nests.
class EventScope {
public:
    // Some work is running (a handler, a tick, a modal box inside one).
    static bool running();

    EventScope() noexcept;
    ~EventScope();
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

    // False when the running work has shown `message` already; records it
    // otherwise. Outside any work always true.
    static bool firstShowing(const QString& message);
};
// The message of the exception being handled; call only inside a catch.
QString currentExceptionMessage();

template <typename F> void runEvent(QWidget* where, F&& body) noexcept {
    const EventScope scope;
    try {
        std::forward<F>(body)();
    } catch (...) {
        try {
            if (!divertedFileChange())
                reportEventErrorOnce(where, currentExceptionMessage());
        } catch (...) {
            // Reporting must never take the program down.
        }
    }
}

} // namespace korvane::ui
