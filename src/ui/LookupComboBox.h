#pragma once
// Brand drop-down bound to a list source: it holds a key value, finds that key
// in the list dataset (making the found record current) and shows the found
// record's list field, or nothing when the key is not there.

#include "db/dataset/Dataset.h"
#include "ui/FieldColumn.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>

namespace korvane::ui {

class LookupPopup;

class LookupComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LookupComboBox(QWidget* parent = nullptr);
    ~LookupComboBox() override;

    // Setting the list source, the key value, or the list dataset (re)opening
    // looks the key up again.
    void setListSource(db::DataSource* source);
    db::DataSource* listSource() const { return m_column.source(); }
    void setKeyField(const QString& field);
    QString keyField() const { return m_keyField; }
    void setListField(const QString& field);
    QString listField() const;
    void setKeyValue(const db::Value& key);
    db::Value keyValue() const { return m_keyValue; }

    // Rows of the open drop-down list (9 unless changed).
    void setDropDownRows(int rows) { m_dropDownRows = rows; }
    int dropDownRows() const { return m_dropDownRows; }

    // The list field of the found record exactly as shown; empty when none.
    QString text() const { return m_text; }

    // Drop-down list state; the list is our own, not QComboBox's.
    bool isDroppedDown() const;
    void showPopup() override;
    void hidePopup() override; // closes without a pick (runs close-up)
    // The open drop-down list, for tests and styling; null while closed.
    QWidget* popupWidget() const;
    // Picks row `row` of the open list as the user would: click, then close-up.
    void pickRow(qint64 row);
    // The same pick without showing the list: click, then close-up.
    void pickRowClosed(qint64 row);

signals:
    void clicked(); // a brand was chosen: picked, stepped to or typed
    void closeUp(); // the drop-down list closed, after clicked() on a pick
    void entered(); // the box received the focus

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    enum class Origin { Code, Signal };
    void lookUp(Origin origin = Origin::Code);
    void showText(const QString& text);
    // The record of `row` becomes current and its key the key value.
    void choose(qint64 row);
    void typeAhead(const QString& typed);
    void onStateChanged();
    void onPopupFinished(qint64 pickedRow);
    qint64 currentRow() const;
    qint64 findKeyRow() const;

    FieldColumn m_column;
    QPointer<db::Dataset> m_seenDataset;
    bool m_seenActive = false;
    QString m_keyField;
    db::Value m_keyValue;
    QString m_text;
    qint64 m_row = -1; // row of the found record, -1 when none
    int m_dropDownRows = 9;
    QMetaObject::Connection m_stateConn;
    LookupPopup* m_popup = nullptr;
    QString m_search;
    QElapsedTimer m_searchClock;
};

} // namespace korvane::ui
