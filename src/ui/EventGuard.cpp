#include "ui/EventGuard.h"

#include "db/paradox/ParadoxTypes.h"

#include <QStringList>
#include <QtGlobal>
#include <exception>

namespace korvane::ui {

namespace {
EventErrorHandler& handlerSlot() {
    static EventErrorHandler handler;
    return handler;
}

// GUI thread only, like every event.
int scopeDepth = 0;
QStringList& shownInScope() {
    static QStringList shown;
    return shown;
}

std::function<void()>& fileChangeSlot() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void setFileChangeHandler(std::function<void()> handler) {
    fileChangeSlot() = std::move(handler);
}

bool divertedFileChange() {
    if (!fileChangeSlot())
        return false;
    try {
        throw;
    } catch (const db::FileChangedError&) {
        const std::function<void()> handler = fileChangeSlot();
        handler();
        return true;
    } catch (...) {
        return false;
    }
}

bool EventScope::running() {
    return scopeDepth > 0;
}

EventScope::EventScope() noexcept {
    ++scopeDepth;
}

EventScope::~EventScope() {
    if (--scopeDepth == 0)
        shownInScope().clear();
}

bool EventScope::firstShowing(const QString& message) {
    if (scopeDepth == 0)
        return true;
    if (shownInScope().contains(message))
        return false;
    shownInScope() << message;
    return true;
}

void setEventErrorHandler(EventErrorHandler handler) {
    handlerSlot() = std::move(handler);
}

void reportEventError(QWidget* where, const QString& message) {
    if (handlerSlot())
        handlerSlot()(where, message);
    else
        qWarning("%s", qPrintable(message));
}

void reportEventErrorOnce(QWidget* where, const QString& message) {
    if (EventScope::firstShowing(message))
        reportEventError(where, message);
}

QString currentExceptionMessage() {
    try {
        throw;
    } catch (const db::DbError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace korvane::ui
