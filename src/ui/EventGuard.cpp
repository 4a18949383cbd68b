#include "ui/EventGuard.h"

#include "db/paradox/ParadoxTypes.h"

#include <QtGlobal>
#include <exception>

namespace korvane::ui {

namespace {
EventErrorHandler& handlerSlot() {
    static EventErrorHandler handler;
    return handler;
}
} // namespace

void setEventErrorHandler(EventErrorHandler handler) {
    handlerSlot() = std::move(handler);
}

void reportEventError(QWidget* where, const QString& message) {
    if (handlerSlot())
        handlerSlot()(where, message);
    else
        qWarning("%s", qPrintable(message));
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
