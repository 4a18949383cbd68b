/*
 * Keeps a lane for each viewer that holds the moves whose pictures are decoded later. moving
 * numbers each move, and await records a step for the current number and asks the picture cache,
 * with the viewer as the cache's lane. arrived stores each outcome by its move number, and resolve
 * then decides what is shown, working back from the newest step. failed holds an error until the
 * rest timer finds no newer move. Callbacks bound to m_context stop once this object is gone.
 */
#include "catalogue/LateShows.h"

#include "catalogue/PictureDecoder.h"
#include "db/dataset/TableSource.h"
#include "ui/BrowsingPace.h"

#include <QPointer>
#include <algorithm>

namespace korvane::catalogue {

LateShows::LateShows(SyncBlink syncBlinkTimer, Report report)
    : m_sync(std::move(syncBlinkTimer)), m_report(std::move(report)) {}

LateShows::~LateShows() = default;

// Made on first use, with a single-shot rest timer whose timeout runs rested for this viewer. The
// timer's connection uses m_context, so it ends with this object.
LateShows::Lane& LateShows::lane(ui::PictureViewer* viewer) {
    std::unique_ptr<Lane>& l = m_lanes[viewer];
    if (!l) {
        l = std::make_unique<Lane>();
        l->rest.setSingleShot(true);
        QObject::connect(&l->rest, &QTimer::timeout, &m_context,
                         [this, viewer] { rested(viewer); });
    }
    return *l;
}

void LateShows::moving(ui::PictureViewer* viewer) {
    Lane& l = lane(viewer);
    // Each move gets a new number. An error held for an earlier move is dropped and its rest timer
    // stopped, so only the move where the list rests can report.
    ++l.moves;
    l.since.start();
    l.error.reset();
    l.rest.stop();
}

void LateShows::settled(ui::PictureViewer* viewer) {
    const auto it = m_lanes.find(viewer);
    if (it != m_lanes.end())
        it->second->steps.clear();
}

bool LateShows::awaiting(const ui::PictureViewer* viewer) const {
    const auto it = m_lanes.find(viewer);
    return it != m_lanes.end() && !it->second->steps.empty();
}

void LateShows::await(ui::PictureViewer* viewer, PictureSource source) {
    Lane& l = lane(viewer);
    // The bytes go only to the cache request. The step keeps the source without them, so resolve
    // must read them again from the table if it has to ask a second time.
    QByteArray bytes = std::exchange(source.bytes, {});
    l.steps.push_back({l.moves, std::move(source), std::nullopt});
    ask(viewer, l.steps.back(), std::move(bytes));
}

void LateShows::ask(ui::PictureViewer* viewer, Step& step, QByteArray bytes) {
    PictureSource source = step.source;
    source.bytes = std::move(bytes);
    const quint64 move = step.move;
    // The callback finds its step by move number rather than by reference, because steps are
    // erased and the vector may reallocate before it runs. The QPointer makes the callback do
    // nothing once m_context is destroyed.
    QPointer<QObject> alive(&m_context);
    PictureCache::instance().await(viewer, std::move(source),
                                   [this, alive, viewer, move](const DecodeOutcome& outcome) {
                                       if (alive)
                                           arrived(viewer, move, outcome);
                                   });
}

void LateShows::failed(ui::PictureViewer* viewer, const QString& message) {
    Lane& l = lane(viewer);
    l.error = message;
    l.errorMove = l.moves;
    // The report waits until the held-key gap has passed since the last move. With a gap of G and
    // 40 ms already gone, the timer fires after G − 40. If more than G has gone, it fires at once.
    const qint64 left = ui::kHeldKeyGapMs - l.since.elapsed();
    l.rest.start(int(std::max<qint64>(0, left)));
}

void LateShows::rested(ui::PictureViewer* viewer) {
    Lane& l = lane(viewer);
    // If a newer move came after the failure, or a move cleared the error, the list did not rest
    // here and nothing is reported.
    if (!l.error || l.errorMove != l.moves)
        return;
    const QString message = *std::exchange(l.error, std::nullopt);
    m_report(viewer, [message] { throw PictureError(message); });
}

void LateShows::arrived(ui::PictureViewer* viewer, quint64 move, const DecodeOutcome& outcome) {
    Lane& l = lane(viewer);
    const auto step = std::find_if(l.steps.begin(), l.steps.end(),
                                   [move](const Step& s) { return s.move == move; });
    // A step already cleared by settled or resolved away is ignored, and so is one whose outcome
    // has already come.
    if (step == l.steps.end() || step->outcome)
        return;
    step->outcome = outcome;
    // Such a step has no error text, so resolve passes it over without reporting anything.
    if (!outcome.failed && outcome.picture.isNull()) {
        // Out of memory or the like: no picture and nothing to say.
        step->outcome->failed = true;
    }
    resolve(viewer);
}

void LateShows::resolve(ui::PictureViewer* viewer) {
    Lane& l = lane(viewer);
    while (!l.steps.empty()) {
        Step& newest = l.steps.back();
        if (!newest.outcome) {
            // While the newest is awaited, the last earlier one that came is
            // shown; earlier ones that failed are passed over.
            const quint64 awaited = newest.move;
            // Example: steps for moves 3, 4 and 5, with 4 decoded and 3 and 5 pending. Move 4 is
            // shown, 3 and 4 are erased (it.base() lies just past 4), and 5 stays awaited.
            for (auto it = l.steps.rbegin() + 1; it != l.steps.rend(); ++it) {
                if (it->outcome && !it->outcome->failed) {
                    showPicture(it->outcome->picture, *viewer, m_sync);
                    l.steps.erase(l.steps.begin(), it.base());
                    break;
                }
            }
            // Earlier failures are dropped here so the loop cannot fall back to them later. The
            // awaited newest step is kept even if it has failed.
            std::erase_if(l.steps, [awaited](const Step& s) {
                return s.move != awaited && s.outcome && s.outcome->failed;
            });
            return;
        }
        if (!newest.outcome->failed) {
            showPicture(std::move(newest.outcome->picture), *viewer, m_sync);
            // Only the model where the list stands can be taken along.
            if (newest.move == l.moves)
                viewer->adoptAwaitedStoredPicture();
            l.steps.clear();
            return;
        }
        // An error is reported only for the move where the list stands, and only when it has text.
        // Failures of moves passed over stay silent.
        if (newest.move == l.moves && !newest.outcome->error.isEmpty())
            failed(viewer, newest.outcome->error);
        l.steps.pop_back();
        // The picture is now the one before's, as single moves would leave
        // it; its decode may have been dropped as passed over.
        if (!l.steps.empty() && !l.steps.back().outcome) {
            Step& before = l.steps.back();
            try {
                // The bytes are read again from the table because steps do not keep them. If the
                // read throws, the step is marked failed, so the next pass of the loop falls back
                // further.
                ask(viewer, before, before.source.table->readBlob(before.source.ref));
            } catch (const std::exception&) {
                before.outcome = DecodeOutcome{{}, {}, true};
            }
        }
    }
}

} // namespace korvane::catalogue
