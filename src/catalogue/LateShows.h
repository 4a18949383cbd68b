#pragma once
// The pictures of moves made at a held key's pace that were not decoded yet.
// The newest is decoded on a worker first of all and shown when it comes;
// meanwhile the viewer keeps the last picture that was ready (the pictures
// decoded ahead are ready when their move comes). What a viewer shows once the moves stop is what
// single moves would have left: the last picture of the moves that decoded, and when the move where
// the list rests failed, the one before it that did not. An error of a model passed over is never
// shown; that of the model where the list rests is shown once, when it has rested there a moment.

#include "catalogue/PictureCache.h"
#include "catalogue/ShowRecordPicture.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace korvane::catalogue {

class LateShows {
public:
    // Runs `body`, which throws the error to show, where the viewer's
    // errors are reported.
    using Report = std::function<void(ui::PictureViewer*, const std::function<void()>& body)>;

    LateShows(SyncBlink syncBlinkTimer, Report report);
    ~LateShows();
    LateShows(const LateShows&) = delete;
    LateShows& operator=(const LateShows&) = delete;

    // Before every show on `viewer`: a new move, which the ones before it
    // are passed over by.
    void moving(ui::PictureViewer* viewer);
    // The move's show set or hid the picture: earlier moves' pictures are no
    // longer awaited.
    void settled(ui::PictureViewer* viewer);
    // The move's picture comes later.
    void await(ui::PictureViewer* viewer, PictureSource source);
    // The move's show failed with `message`: shown if the list rests there.
    void failed(ui::PictureViewer* viewer, const QString& message);

    // Some move's picture is still awaited.
    bool awaiting(const ui::PictureViewer* viewer) const;

private:
    struct Step {
        quint64 move = 0;
        PictureSource source; // its bytes are not kept
        std::optional<DecodeOutcome> outcome;
    };
    struct Lane {
        quint64 moves = 0;
        QElapsedTimer since; // the last move
        std::vector<Step> steps;
        std::optional<QString> error;
        quint64 errorMove = 0;
        QTimer rest;
    };

    Lane& lane(ui::PictureViewer* viewer);
    void ask(ui::PictureViewer* viewer, Step& step, QByteArray bytes);
    void arrived(ui::PictureViewer* viewer, quint64 move, const DecodeOutcome& outcome);
    void resolve(ui::PictureViewer* viewer);
    void rested(ui::PictureViewer* viewer);

    SyncBlink m_sync;
    Report m_report;
    std::unordered_map<const ui::PictureViewer*, std::unique_ptr<Lane>> m_lanes;
    QObject m_context; // ends the calls that arrive after this is gone
};

} // namespace korvane::catalogue
