#include "forms/Anchors.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace korvane::forms {
namespace {

// Keeps the placement rules of one parent's children; lives as the parent's
// child so it goes with it.
class Arranger : public QObject {
public:
    explicit Arranger(QWidget* parent) : QObject(parent), m_parent(parent) {
        parent->installEventFilter(this);
    }

    static Arranger* of(QWidget* parent) {
        for (QObject* child : parent->children()) {
            if (auto* arranger = dynamic_cast<Arranger*>(child))
                return arranger;
        }
        return new Arranger(parent);
    }

    void addDocked(QWidget* child, Dock side) {
        m_docked.push_back({child, side});
        child->installEventFilter(this);
        arrange();
    }

    void addAnchored(QWidget* child, Edges edges) {
        const QRect r = child->geometry();
        m_lastOuter = m_parent->size();
        m_anchored.push_back({child, edges, r, m_lastOuter, r});
    }

    void arrange() {
        QRect free = m_parent->contentsRect();
        for (const Docked& d : m_docked) {
            if (!d.child || d.child->isHidden() || d.side == Dock::Fill)
                continue;
            const QSize s = d.child->size();
            switch (d.side) {
            case Dock::Top:
                d.child->setGeometry(free.left(), free.top(), free.width(), s.height());
                free.setTop(free.top() + s.height());
                break;
            case Dock::Bottom:
                d.child->setGeometry(free.left(), free.bottom() + 1 - s.height(), free.width(),
                                     s.height());
                free.setBottom(free.bottom() - s.height());
                break;
            case Dock::Left:
                d.child->setGeometry(free.left(), free.top(), s.width(), free.height());
                free.setLeft(free.left() + s.width());
                break;
            case Dock::Right:
                d.child->setGeometry(free.right() + 1 - s.width(), free.top(), s.width(),
                                     free.height());
                free.setRight(free.right() - s.width());
                break;
            case Dock::Fill:
                break;
            }
        }
        for (const Docked& d : m_docked) {
            if (d.child && d.side == Dock::Fill)
                d.child->setGeometry(free.normalized());
        }

        const QSize outer = m_parent->size();
        for (Anchored& a : m_anchored) {
            if (!a.child)
                continue;
            if (a.child->geometry() != a.applied) {
                // Code placed the child since: that place is its new design.
                a.design = a.child->geometry();
                a.designOuter = m_lastOuter;
            }
            const int dw = outer.width() - a.designOuter.width();
            const int dh = outer.height() - a.designOuter.height();
            QRect r = a.design;
            spread(r, dw, a.edges.testFlag(Edge::Left), a.edges.testFlag(Edge::Right), true);
            spread(r, dh, a.edges.testFlag(Edge::Top), a.edges.testFlag(Edge::Bottom), false);
            a.child->setGeometry(r);
            a.applied = a.child->geometry();
        }
        m_lastOuter = outer;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (watched == m_parent) {
            if (t == QEvent::Resize || t == QEvent::Show)
                arrange();
        } else if (t == QEvent::ShowToParent || t == QEvent::HideToParent) {
            arrange();
        }
        return false;
    }

private:
    struct Docked {
        QPointer<QWidget> child;
        Dock side;
    };
    struct Anchored {
        QPointer<QWidget> child;
        Edges edges;
        QRect design; // place for the parent size designOuter
        QSize designOuter;
        QRect applied; // place last given, to notice code moving it
    };

    // One axis of an anchored child for a parent grown by `delta`: both edges
    // stretch it, the far edge moves it along, no edge keeps it centred.
    static void spread(QRect& r, int delta, bool nearEdge, bool farEdge, bool horizontal) {
        int pos = horizontal ? r.left() : r.top();
        int len = horizontal ? r.width() : r.height();
        if (nearEdge && farEdge)
            len = qMax(0, len + delta);
        else if (farEdge)
            pos += delta;
        else if (!nearEdge)
            pos += delta / 2;
        if (horizontal)
            r.setRect(pos, r.top(), len, r.height());
        else
            r.setRect(r.left(), pos, r.width(), len);
    }

    QWidget* m_parent;
    std::vector<Docked> m_docked;
    std::vector<Anchored> m_anchored;
    QSize m_lastOuter;
};

} // namespace

void dock(QWidget* child, Dock side) {
    Arranger::of(child->parentWidget())->addDocked(child, side);
}

void anchor(QWidget* child, Edges edges) {
    Arranger::of(child->parentWidget())->addAnchored(child, edges);
}

void relayout(QWidget* parent) {
    Arranger::of(parent)->arrange();
}

} // namespace korvane::forms
