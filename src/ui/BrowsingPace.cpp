#include "ui/BrowsingPace.h"

#include <QAbstractEventDispatcher>

namespace korvane::ui {

namespace {

// GUI thread only, like every user move.
MovePace paceNow = MovePace::Code;
unsigned idleWaits = 0;

// Counts the event loop's waits for input: keys queued behind a slow step
// arrive without one in between.
unsigned idleWaitCount() {
    static bool watching = false;
    if (!watching) {
        if (auto* dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                             [] { ++idleWaits; });
            watching = true;
        }
    }
    return idleWaits;
}

} // namespace

bool BrowsingPace::next(bool autoRepeat) {
    const unsigned idle = idleWaitCount();
    const bool soon = m_last.isValid() && m_last.elapsed() < kHeldKeyGapMs && idle != m_idleAtLast;
    m_last.start();
    m_idleAtLast = idle;
    return autoRepeat || soon;
}

BrowsingPace::Move::Move(bool passing) noexcept : m_outer(paceNow) {
    paceNow = passing ? MovePace::Held : MovePace::User;
}

BrowsingPace::Move::~Move() {
    paceNow = m_outer;
}

MovePace BrowsingPace::current() {
    return paceNow;
}

} // namespace korvane::ui
