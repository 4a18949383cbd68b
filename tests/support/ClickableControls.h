#pragma once
// A control that Qt calls visible can still lie under another one and never
// receive a click. These helpers list the controls of a window that a user
// can click, found in the window itself (no hand-kept list), and report each
// one that is not what the window finds under its own centre and quarters.

#include "ui/ClickPanel.h"
#include "ui/DbImage.h"
#include "ui/LookupComboBox.h"
#include "ui/LookupListBox.h"
#include "ui/PictureBox.h"
#include "ui/PictureViewer.h"
#include "ui/RadioButton.h"

#include <QStringList>
#include <QWidget>
#include <functional>

namespace korvane::test {

// Acts on a click: a list, a drop-down, a radio button, or a panel, picture
// or viewer whose click something listens to.
inline bool takesClicks(const QWidget* w) {
    if (qobject_cast<const ui::LookupComboBox*>(w) || qobject_cast<const ui::LookupListBox*>(w) ||
        qobject_cast<const ui::RadioButton*>(w))
        return true;
    if (const auto* c = qobject_cast<const ui::ClickPanel*>(w))
        return c->hasClickHandler();
    if (const auto* c = qobject_cast<const ui::PictureBox*>(w))
        return c->hasClickHandler();
    if (const auto* c = qobject_cast<const ui::DbImage*>(w))
        return c->hasClickHandler();
    if (const auto* c = qobject_cast<const ui::PictureViewer*>(w))
        return c->hasClickHandler();
    return false;
}

// Whether `w` is a page-sized piece (at least half its parent) that a later
// visible sibling lies over whole: how the window shows one of the pages
// stacked in its page area, one of the pictures stacked on the diagram panel,
// or the version history over the viewer. A button is never stacked away.
inline bool stackedAway(const QWidget* w) {
    const QWidget* parent = w->parentWidget();
    const QRect place = w->geometry();
    if (2 * qint64(place.width()) * place.height() < qint64(parent->width()) * parent->height())
        return false;
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(w)) + 1; i < siblings.size(); ++i) {
        const auto* s = qobject_cast<const QWidget*>(siblings[i]);
        if (s && !s->isWindow() && s->isVisible() && s->geometry().contains(place))
            return true;
    }
    return false;
}

// The controls of `window` (not of its pop-ups or other windows) that take
// clicks and are shown: visible, and not stacked away with their page.
inline QList<QWidget*> shownClickableControls(const QWidget* window) {
    QList<QWidget*> found;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisible() || !takesClicks(w))
            continue;
        bool away = false;
        for (const QWidget* a = w; a != window && !away; a = a->parentWidget())
            away = stackedAway(a);
        if (!away)
            found << w;
    }
    return found;
}

inline QString describe(const QWidget* w) {
    if (!w)
        return QStringLiteral("nothing");
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    for (const QWidget* p = w->parentWidget(); p && name.count(u'<') < 2; p = p->parentWidget())
        if (!p->objectName().isEmpty())
            name += QStringLiteral(" <") + p->objectName();
    return name;
}

// Each shown clickable control of `window` that is not (or does not hold) the
// widget `widgetAt` finds under its centre, or under the middle of one of its
// quarters (a control half under another is no better), given in global
// coordinates, as "control: covered by what lies there"; empty when all are
// reachable.
inline QStringList coveredControls(const QWidget* window,
                                   const std::function<QWidget*(const QPoint&)>& widgetAt) {
    QStringList covered;
    for (const QWidget* w : shownClickableControls(window)) {
        const QRect r = w->rect();
        const QPoint centre = r.center();
        const QPoint quarter(r.width() / 4, r.height() / 4);
        for (const QPoint& p : {centre, centre - quarter, centre + quarter,
                                centre + QPoint(quarter.x(), -quarter.y()),
                                centre + QPoint(-quarter.x(), quarter.y())}) {
            const QWidget* there = widgetAt(w->mapToGlobal(p));
            if (there && (there == w || w->isAncestorOf(there)))
                continue;
            covered << describe(w) + QStringLiteral(": covered by ") + describe(there);
            break;
        }
    }
    return covered;
}

// The same through the window's own look-up, which needs no screen.
inline QStringList coveredControls(const QWidget* window) {
    return coveredControls(window, [window](const QPoint& global) {
        return window->childAt(window->mapFromGlobal(global));
    });
}

} // namespace korvane::test
