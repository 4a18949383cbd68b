#include "ui/LookupComboBox.h"

#include "ui/EventGuard.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <functional>

namespace korvane::ui {

namespace {

bool sameKey(const db::Value& a, const db::Value& b) {
    if (db::isNull(a) || db::isNull(b))
        return false;
    if (const auto* x = std::get_if<qint64>(&a))
        if (const auto* y = std::get_if<qint64>(&b))
            return *x == *y;
    return valueText(a) == valueText(b);
}

// Rows of the drop-down list, read through the combo box's column.
class ColumnModel : public QAbstractListModel {
public:
    explicit ColumnModel(const FieldColumn* column, QObject* parent)
        : QAbstractListModel(parent), m_column(column) {}
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_column->count());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return m_column->text(index.row());
    }
    void reload() {
        beginResetModel();
        endResetModel();
    }

private:
    const FieldColumn* m_column;
};

} // namespace

// The open drop-down list: a popup window that reports once how it closed,
// with the picked row or -1.
class LookupPopup : public QFrame {
public:
    LookupPopup(LookupComboBox* combo, const FieldColumn* column)
        : QFrame(combo, Qt::Popup), m_combo(combo) {
        // Font and colours of the box carry over to its list.
        setAttribute(Qt::WA_WindowPropagation);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        m_model = new ColumnModel(column, this);
        m_view = new QListView(this);
        m_view->setModel(m_model);
        m_view->setUniformItemSizes(true);
        m_view->setFrameShape(QFrame::NoFrame);
        m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view->setSelectionMode(QAbstractItemView::SingleSelection);
        m_view->setMouseTracking(true);
        m_view->viewport()->installEventFilter(this);
        m_view->installEventFilter(this);
        connect(m_view, &QListView::entered, m_view,
                [this](const QModelIndex& index) { m_view->setCurrentIndex(index); });
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(m_view);
    }

    std::function<void(qint64)> onFinished;

    bool isOpen() const { return m_open; }

    void open(qint64 currentRow, int rows) {
        m_model->reload();
        const int count = m_model->rowCount({});
        const int shown = std::clamp(count, 1, std::max(1, rows));
        setFont(m_combo->font());
        setPalette(m_combo->palette());
        m_view->setFont(m_combo->font());
        ensurePolished();
        m_view->ensurePolished();
        const int rowHeight =
            count > 0 ? m_view->sizeHintForRow(0) : m_view->fontMetrics().height() + 2;
        const int height = shown * rowHeight + 2 * (lineWidth() + 1);
        QPoint at = m_combo->mapToGlobal(QPoint(0, m_combo->height()));
        if (const QScreen* screen = m_combo->screen()) {
            const QRect avail = screen->availableGeometry();
            if (at.y() + height > avail.bottom() + 1)
                at.setY(m_combo->mapToGlobal(QPoint(0, 0)).y() - height);
        }
        setGeometry(QRect(at, QSize(m_combo->width(), height)));
        m_open = true;
        show();
        if (currentRow >= 0 && currentRow < count) {
            const QModelIndex index = m_model->index(static_cast<int>(currentRow));
            m_view->setCurrentIndex(index);
            m_view->scrollTo(index, QAbstractItemView::EnsureVisible);
        }
        m_view->setFocus(Qt::PopupFocusReason);
    }

    void reload() {
        if (m_open)
            m_model->reload();
    }

    QListView* view() const { return m_view; }

    // Closes the list and reports it once.
    void finish(qint64 row) {
        if (!m_open)
            return;
        m_open = false;
        hide();
        if (onFinished)
            onFinished(row);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            const QModelIndex index = m_view->indexAt(me->position().toPoint());
            if (me->button() == Qt::LeftButton && index.isValid()) {
                finish(index.row());
                return true;
            }
        } else if (watched == m_view && event->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(event);
            switch (ke->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                finish(m_view->currentIndex().isValid() ? m_view->currentIndex().row() : -1);
                return true;
            case Qt::Key_Escape:
            case Qt::Key_F4:
                finish(-1);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
                if (ke->modifiers() & Qt::AltModifier) {
                    finish(-1);
                    return true;
                }
                break;
            default:
                break;
            }
        }
        return QFrame::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // A press outside closes the list; on the box itself it must not
        // reopen it straight away.
        const QPoint global = event->globalPosition().toPoint();
        if (!rect().contains(event->position().toPoint())) {
            if (m_combo->rect().contains(m_combo->mapFromGlobal(global)))
                setAttribute(Qt::WA_NoMouseReplay);
            finish(-1);
            return;
        }
        QFrame::mousePressEvent(event);
    }

    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        if (m_open) {
            // Closed by the system (focus loss): report once the popup is gone.
            m_open = false;
            QMetaObject::invokeMethod(
                m_combo,
                [this] {
                    if (onFinished)
                        onFinished(-1);
                },
                Qt::QueuedConnection);
        }
    }

private:
    LookupComboBox* m_combo;
    ColumnModel* m_model;
    QListView* m_view;
    bool m_open = false;
};

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {
    // One item carries the display text; the drop-down list is our own.
    addItem(QString());
    setCurrentIndex(0);
    setFocusPolicy(Qt::StrongFocus);
}

LookupComboBox::~LookupComboBox() = default;

void LookupComboBox::setListSource(db::DataSource* source) {
    disconnect(m_stateConn);
    m_column.setSource(source);
    if (source)
        m_stateConn =
            connect(source, &db::DataSource::stateChanged, this, &LookupComboBox::onStateChanged);
    db::Dataset* ds = source ? source->dataset() : nullptr;
    m_seenDataset = ds;
    m_seenActive = ds && ds->isActive();
    if (m_popup)
        m_popup->reload();
    lookUp();
}

void LookupComboBox::setKeyField(const QString& field) {
    m_keyField = field;
    lookUp();
}

void LookupComboBox::setListField(const QString& field) {
    m_column.setField(field);
    lookUp();
}

QString LookupComboBox::listField() const {
    return m_column.field();
}

void LookupComboBox::setKeyValue(const db::Value& key) {
    m_keyValue = key;
    lookUp();
}

void LookupComboBox::lookUp(Origin origin) {
    m_row = -1;
    db::Dataset* ds = m_column.dataset();
    if (!ds || m_keyField.isEmpty() || db::isNull(m_keyValue)) {
        showText({});
        return;
    }
    try {
        if (ds->locate(m_keyField, m_keyValue)) {
            m_row = ds->recNo();
            showText(valueText(ds->value(m_column.field())));
            return;
        }
        showText({});
    } catch (...) {
        // Either the lookup itself failed, which shows nothing and goes no
        // further, or the record was found and only its after-scroll handler
        // failed: the move stands, so it is shown and the error goes on.
        showText({});
        bool moved = false;
        try {
            moved =
                ds->isActive() && ds->recNo() >= 0 && sameKey(ds->value(m_keyField), m_keyValue);
            if (moved) {
                m_row = ds->recNo();
                showText(valueText(ds->value(m_column.field())));
            }
        } catch (...) {
        }
        if (!moved)
            return;
        if (origin == Origin::Code)
            throw;
        // From a dataset signal: observers must not throw.
        reportEventError(this, currentExceptionMessage());
    }
}

void LookupComboBox::showText(const QString& text) {
    m_text = text;
    setItemText(0, text);
    update();
}

qint64 LookupComboBox::findKeyRow() const {
    const qint64 n = m_column.count();
    db::Dataset* ds = m_column.dataset();
    if (!ds || db::isNull(m_keyValue))
        return -1;
    for (qint64 row = 0; row < n; ++row) {
        try {
            if (sameKey(ds->valueAt(row, m_keyField), m_keyValue))
                return row;
        } catch (const db::DbError&) {
            return -1;
        }
    }
    return -1;
}

qint64 LookupComboBox::currentRow() const {
    return m_row >= 0 && m_row < m_column.count() ? m_row : -1;
}

void LookupComboBox::onStateChanged() {
    m_column.invalidate();
    db::DataSource* source = m_column.source();
    db::Dataset* ds = source ? source->dataset() : nullptr;
    const bool active = ds && ds->isActive();
    const bool reopened = ds != m_seenDataset || (active && !m_seenActive);
    m_seenDataset = ds;
    m_seenActive = active;
    if (m_popup)
        m_popup->reload();
    if (reopened) {
        lookUp(Origin::Signal);
    } else if (!active) {
        m_row = -1;
        showText({});
    } else {
        // Refiltered: the rows changed but the shown record stays shown.
        m_row = findKeyRow();
    }
}

void LookupComboBox::choose(qint64 row) {
    db::Dataset* ds = m_column.dataset();
    if (!ds || row < 0 || row >= m_column.count())
        return;
    try {
        m_keyValue = ds->valueAt(row, m_keyField);
    } catch (const db::DbError&) {
        m_keyValue = {};
    }
    // Move to the row itself rather than to the first record with its key,
    // so equal keys in a list do not all land on one record.
    ds->moveTo(row);
    m_row = row;
    showText(m_column.text(row));
}

bool LookupComboBox::isDroppedDown() const {
    return m_popup && m_popup->isOpen();
}

void LookupComboBox::showPopup() {
    if (isDroppedDown())
        return;
    if (!m_popup) {
        m_popup = new LookupPopup(this, &m_column);
        m_popup->onFinished = [this](qint64 row) { onPopupFinished(row); };
    }
    m_popup->open(currentRow(), m_dropDownRows);
}

void LookupComboBox::hidePopup() {
    if (m_popup)
        m_popup->finish(-1);
}

QWidget* LookupComboBox::popupWidget() const {
    return isDroppedDown() ? m_popup->view() : nullptr;
}

void LookupComboBox::pickRow(qint64 row) {
    showPopup();
    m_popup->finish(row);
}

void LookupComboBox::pickRowClosed(qint64 row) {
    if (isDroppedDown())
        m_popup->finish(row); // the pick closes the open list
    else
        onPopupFinished(row);
}

void LookupComboBox::onPopupFinished(qint64 pickedRow) {
    runEvent(this, [&] {
        if (pickedRow >= 0 && pickedRow < m_column.count()) {
            choose(pickedRow);
            emit clicked();
        }
        emit closeUp();
    });
}

void LookupComboBox::typeAhead(const QString& typed) {
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > 1000)
        m_search.clear();
    m_searchClock.start();
    m_search += typed;
    const qint64 n = m_column.count();
    auto find = [&](const QString& prefix) -> qint64 {
        for (qint64 row = 0; row < n; ++row)
            if (m_column.text(row).startsWith(prefix, Qt::CaseInsensitive))
                return row;
        return -1;
    };
    qint64 row = find(m_search);
    if (row < 0 && m_search != typed) {
        m_search = typed;
        row = find(m_search);
    }
    if (row >= 0 && row != currentRow()) {
        choose(row);
        emit clicked();
    }
}

void LookupComboBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool alt = event->modifiers() & Qt::AltModifier;
    if (key == Qt::Key_F4 || ((key == Qt::Key_Down || key == Qt::Key_Up) && alt) ||
        key == Qt::Key_Space) {
        showPopup();
        event->accept();
        return;
    }
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        event->accept();
        const qint64 n = m_column.count();
        if (n == 0)
            return;
        const qint64 current = currentRow();
        qint64 target = current < 0 ? 0 : current + (key == Qt::Key_Down ? 1 : -1);
        target = std::clamp<qint64>(target, 0, n - 1);
        if (target != current) {
            runEvent(this, [&] {
                choose(target);
                emit clicked();
            });
        }
        return;
    }
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        event->accept();
        runEvent(this, [&] { typeAhead(typed); });
        return;
    }
    event->ignore();
}

void LookupComboBox::wheelEvent(QWheelEvent* event) {
    // The wheel belongs to the window (size presets), never to the brand.
    event->ignore();
}

void LookupComboBox::focusInEvent(QFocusEvent* event) {
    QComboBox::focusInEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        runEvent(this, [&] { emit entered(); });
}

} // namespace korvane::ui
