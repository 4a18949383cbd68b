/*
 * A scrolling list that draws one row per entry of a FieldColumn over the list source's dataset
 * and highlights the dataset's current record. The vertical scroll bar's value is the top row, one
 * step per row, and updateScrollBar sizes its range from the row count and the rows that fit.
 * Mouse press, drag, release and navigation keys all end in choose, which moves the dataset,
 * remembers the row and its text, scrolls it into view and emits clicked. stateChanged from the
 * source resets the column and the scroll position; recordChanged only scrolls and repaints.
 */
#include "ui/LookupListBox.h"

#include "ui/EventGuard.h"
#include "ui/ListKeyStep.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace korvane::ui {

LookupListBox::LookupListBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

void LookupListBox::setListSource(db::DataSource* source) {
    // The old source's connections are dropped first, so a list moved to another source no longer
    // reacts to the old one.
    disconnect(m_stateConn);
    disconnect(m_recordConn);
    m_column.setSource(source);
    if (source) {
        m_stateConn =
            connect(source, &db::DataSource::stateChanged, this, &LookupListBox::onStateChanged);
        m_recordConn =
            connect(source, &db::DataSource::recordChanged, this, &LookupListBox::onRecordChanged);
    }
    // This also runs with a null source, so the column, scroll range and highlight match the new
    // source at once.
    onStateChanged();
}

void LookupListBox::setListField(const QString& field) {
    m_column.setField(field);
    viewport()->update();
}

db::Value LookupListBox::keyValue() const {
    db::Dataset* ds = m_column.dataset();
    // A null value comes back when there is no dataset, no key field, or the dataset throws
    // DbError for the field.
    if (!ds || m_keyField.isEmpty())
        return {};
    try {
        return ds->value(m_keyField);
    } catch (const db::DbError&) {
        return {};
    }
}

void LookupListBox::setRowCount(int rows) {
    // Negative counts become 0; for example 5 rows of 16 px with a 1 px frame give a height of 82
    // px.
    m_rowCount = std::max(0, rows);
    resize(width(), m_rowCount * rowHeight() + 2 * frameWidth());
}

int LookupListBox::rowHeight() const {
    // Kept at 1 or more, because every row calculation in this file divides by it.
    return std::max(1, fontMetrics().height());
}

void LookupListBox::setTextColor(const QColor& color) {
    m_textColor = color;
    viewport()->update();
}

qint64 LookupListBox::topRow() const {
    // The scroll bar steps one row at a time, so its value is the index of the top row.
    return verticalScrollBar()->value();
}

qint64 LookupListBox::rowAt(const QPoint& viewportPos) const {
    if (viewportPos.y() < 0)
        return -1;
    // For example, top row 10, y 40 and row height 16 give row 12.
    const qint64 row = topRow() + viewportPos.y() / rowHeight();
    return row < count() ? row : -1;
}

qint64 LookupListBox::rowAtClamped(int y) const {
    const qint64 n = count();
    if (n == 0)
        return -1;
    // At least one row counts as visible, even in a viewport shorter than a row.
    const int visible = std::max(1, viewport()->height() / rowHeight());
    const qint64 top = topRow();
    qint64 row;
    if (y < 0)
        row = top - 1; // dragging above the list walks up one row at a time
    else if (y >= visible * rowHeight())
        row = top + visible; // and below it, down
    else
        row = top + y / rowHeight();
    // For example, top 5 with 8 visible rows gives 4 above the list and 13 below it, each then
    // kept within 0 to n-1.
    return std::clamp<qint64>(row, 0, n - 1);
}

qint64 LookupListBox::currentRow() const {
    db::Dataset* ds = m_column.dataset();
    return ds ? ds->recNo() : -1;
}

void LookupListBox::scrollToRow(qint64 row) {
    // -1 means there is no current record, so the view does not scroll.
    if (row < 0)
        return;
    const int visible = std::max(1, viewport()->height() / rowHeight());
    QScrollBar* bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(static_cast<int>(row));
    else if (row >= bar->value() + visible)
        bar->setValue(static_cast<int>(row - visible + 1));
}

void LookupListBox::clickRow(qint64 row) {
    if (row < 0 || row >= count())
        return;
    setFocus(Qt::MouseFocusReason);
    scrollToRow(row);
    const int h = rowHeight();
    // The point is 2 px in from the left and at the vertical middle of the row after scrolling, so
    // rowAt maps it back to `row`.
    const QPointF at(2, static_cast<double>(row - topRow()) * h + h / 2.0);
    const QPointF global = viewport()->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The handlers are called directly rather than posted, so the press has chosen the row before
    // the release runs.
    mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    mouseReleaseEvent(&release);
}

void LookupListBox::scrollContents(int dy) {
    viewport()->scroll(0, dy);
}

void LookupListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const int h = rowHeight();
    const qint64 n = count();
    const qint64 current = currentRow();
    const QRect area = event->rect();
    const int margin = 2;
    // Painting starts at the first row that meets the dirty rectangle; a negative top edge counts
    // as 0.
    qint64 row = topRow() + std::max(0, area.top()) / h;
    for (int y = static_cast<int>(row - topRow()) * h; y <= area.bottom() && row < n;
         y += h, ++row) {
        const QRect line(0, y, viewport()->width(), h);
        if (row == current) {
            painter.fillRect(line, palette().color(QPalette::Highlight));
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(m_textColor);
        }
        painter.drawText(line.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_column.text(row));
        // The dotted focus frame is drawn only while the list has the focus.
        if (row == current && hasFocus()) {
            painter.setPen(QPen(palette().color(QPalette::HighlightedText), 1, Qt::DotLine));
            painter.drawRect(line.adjusted(0, 0, -1, -1));
        }
    }
}

void LookupListBox::choose(qint64 row, bool move, bool autoRepeat) {
    db::Dataset* ds = m_column.dataset();
    if (!ds || row < 0 || row >= count())
        return;
    // Presses and keys always move the dataset; a drag or release moves it only when it is on
    // another record.
    if (move || ds->recNo() != row) {
        // The pace object stays alive across moveTo and is told whether this is a held key's
        // repeat.
        const BrowsingPace::Move pace(m_pace.next(autoRepeat));
        ds->moveTo(row);
    }
    // mouseMoveEvent compares against this row, so a drag that stays on the same row does not
    // choose it again.
    m_lastChosen = row;
    m_selectedItem = m_column.text(row);
    scrollToRow(row);
    viewport()->update();
    // clicked is emitted even when the dataset did not have to move.
    emit clicked();
}

void LookupListBox::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // The event is accepted before handling, so it does not reach the parent even if the handler
    // stops early.
    event->accept();
    // An error in the move or the click ends the press there: no mouse-down.
    runEvent(this, [&] {
        if (event->button() == Qt::LeftButton) {
            const qint64 row = rowAt(pos);
            // A press below the last row starts no drag, so the matching release does nothing.
            m_dragging = row >= 0;
            if (row >= 0)
                choose(row, true);
        }
        // mousePressed is emitted for every button, with the position in viewport coordinates.
        emit mousePressed(event->button(), pos);
    });
}

void LookupListBox::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const qint64 row = rowAtClamped(event->position().toPoint().y());
    if (row >= 0 && row != m_lastChosen)
        runEvent(this, [&] { choose(row, false); });
}

void LookupListBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // The drag is ended before choose, so a failure there cannot leave it running.
    m_dragging = false;
    runEvent(this, [&] { choose(rowAtClamped(event->position().toPoint().y()), false); });
}

void LookupListBox::keyPressEvent(QKeyEvent* event) {
    const qint64 current = currentRow();
    // A page is one row fewer than fit; for example, a 160 px viewport with 16 px rows gives 9.
    const qint64 page = std::max(1, viewport()->height() / rowHeight() - 1);
    const std::optional<qint64> target =
        listKeyStep(event->key(), current, count(), page, HomeEndKeys::Move);
    if (!target) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
    // A target of -1 or the current row is accepted but chooses nothing.
    if (*target >= 0 && *target != current)
        runEvent(this, [&] { choose(*target, true, event->isAutoRepeat()); });
}

void LookupListBox::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The number of visible rows depends on the viewport height, so the scroll range is
    // recomputed.
    updateScrollBar();
}

void LookupListBox::scrollContentsBy(int, int) {
    // paintEvent reads the top row from the scroll bar, so a full repaint is enough here.
    viewport()->update();
}

QSize LookupListBox::sizeHint() const {
    // With no row count set, the hint is 10 rows high and 120 px wide.
    const int rows = m_rowCount > 0 ? m_rowCount : 10;
    return {120, rows * rowHeight() + 2 * frameWidth()};
}

void LookupListBox::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the row height and so the number of rows that fit.
    if (event->type() == QEvent::FontChange)
        updateScrollBar();
}

void LookupListBox::onStateChanged() {
    m_column.invalidate();
    m_lastChosen = -1;
    m_dragging = false;
    updateScrollBar();
    // Scrolling to the top first, then to the current row, leaves a far current row on the last
    // visible line.
    verticalScrollBar()->setValue(0);
    scrollToRow(currentRow());
    viewport()->update();
}

void LookupListBox::onRecordChanged() {
    scrollToRow(currentRow());
    viewport()->update();
}

void LookupListBox::updateScrollBar() {
    const int visible = std::max(1, viewport()->height() / rowHeight());
    const qint64 n = count();
    QScrollBar* bar = verticalScrollBar();
    // For example, 50 rows with 8 visible give a range of 0 to 42; fewer rows than fit give 0.
    bar->setRange(0, static_cast<int>(std::max<qint64>(0, n - visible)));
    bar->setPageStep(visible);
}

} // namespace korvane::ui
