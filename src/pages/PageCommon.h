#pragma once
// What the chipset page's navigation builds on: colours and filters of the
// two modes, the model caption rule, the alias indicator, the hourglass
// cursor and the re-selection of the remembered model after a TP/ISP switch.

#include "db/dataset/Dataset.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace korvane::pages {

inline const QString kTpFilter = QStringLiteral("type<>null");
inline const QString kTpFilterQualcomm = QStringLiteral("Type<>null");
inline const QString kIspFilter = QStringLiteral("Format<>null");

// The full name without the brand's first as many characters, at most 255
// characters; empty when the full name is not longer than the brand.
QString modelCaption(const QString& fullName, const QString& brand);

// The designer's Visible property: hidden by code or not, wherever the page is.
inline bool shown(const QWidget* w) {
    return !w->isHidden();
}

// Shows `indicator` when the alias list holds the upper-cased full name, hides
// it otherwise; an empty list leaves it as it was.
void scanAliases(const QStringList& lines, const QString& fullName, QWidget* indicator);

// A caption label moved to `left` on its own row.
void placeCaption(QLabel* label, const QString& caption, int left);

// No control of `window` keeps the keyboard focus.
void clearActiveControl(QWidget* window);

// The hourglass from construction or start() to destruction or stop(), also
// when an error ends the handler.
class WaitCursor {
public:
    WaitCursor() = default;
    explicit WaitCursor(bool startNow) {
        if (startNow)
            start();
    }
    ~WaitCursor() { stop(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    void start();
    void stop();

private:
    bool m_on = false;
};

// How a TP/ISP switch finds the remembered model again.
enum class Reselect {
    // Only the record left current goes through a move, so the after-scroll
    // loader decodes one picture however far down the model stands.
    TargetOnly,
    // Every record from the first on is visited in turn until the match, each
    // visit a move of its own; kept to check TargetOnly against.
    EveryRecord,
};

// Makes the first record of `dataset` whose `field` equals `text` current and
// returns true, or makes the first record current and returns false. A null
// field matches nothing. Errors of the moves (and of their loaders) pass out.
bool reselect(db::Dataset& dataset, const QString& field, const QString& text,
              Reselect how = Reselect::TargetOnly);

} // namespace korvane::pages
