#pragma once
// Model list bound to a list source: one row per passing record of its
// dataset, in dataset order. Choosing a row moves the dataset to that record.

#include "db/dataset/Dataset.h"
#include "ui/BrowsingPace.h"
#include "ui/FieldColumn.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QPointer>

namespace korvane::ui {

class LookupListBox : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
public:
    explicit LookupListBox(QWidget* parent = nullptr);

    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return m_column.source(); }
    void setKeyField(const QString& field) { m_keyField = field; }
    QString keyField() const { return m_keyField; }
    void setListField(const QString& field);
    QString listField() const { return m_column.field(); }
    // Key field value of the dataset's current record (null when none).
    db::Value keyValue() const;

    // Visible rows: sets the height to rows * rowHeight() plus the frame.
    void setRowCount(int rows);
    int rowCount() const { return m_rowCount; }
    int rowHeight() const;

    void setTextColor(const QColor& color);
    QColor textColor() const { return m_textColor; }

    // Text of the row last chosen by the user (mouse or keys); it survives
    // reloading the list, so a mode switch can look the model up again.
    QString selectedItem() const { return m_selectedItem; }

    qint64 count() const { return m_column.count(); }
    QString itemText(qint64 row) const { return m_column.text(row); }
    qint64 topRow() const;
    // Row at a viewport position; -1 below the last row.
    qint64 rowAt(const QPoint& viewportPos) const;
    // Current record of the dataset, the highlighted row; -1 when none.
    qint64 currentRow() const;
    void scrollToRow(qint64 row);
    // A left click on row `row` as the user gives it: the list takes the
    // focus, the press chooses the row, the release on it chooses it again.
    void clickRow(qint64 row);

    // Shifts what is drawn by dy pixels without changing rows; the uncovered
    // strip is redrawn, the rest keeps the old drawing until the next full paint.
    void scrollContents(int dy);

signals:
    void clicked();                                        // a row was chosen
    void mousePressed(Qt::MouseButton button, QPoint pos); // after clicked()

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    QSize sizeHint() const override;
    void changeEvent(QEvent* event) override;

private:
    // Moves the dataset to `row` (always when `move`, else only if it is
    // elsewhere) and runs the click event. `autoRepeat`: a held key's repeat.
    void choose(qint64 row, bool move, bool autoRepeat = false);
    void onStateChanged();
    void onRecordChanged();
    void updateScrollBar();
    qint64 rowAtClamped(int y) const;

    FieldColumn m_column;
    QString m_keyField;
    int m_rowCount = 0;
    QColor m_textColor = Qt::black;
    QString m_selectedItem;
    qint64 m_lastChosen = -1;
    bool m_dragging = false;
    BrowsingPace m_pace;
    QMetaObject::Connection m_stateConn;
    QMetaObject::Connection m_recordConn;
};

} // namespace korvane::ui
