#pragma once
// Shows the picture stored in a BLOB field of a data source's current record,
// stretched over the control. The kind is told by the leading bytes; a null,
// unknown or damaged picture leaves the control blank.

#include "db/dataset/Dataset.h"
#include "ui/ClickRule.h"
#include "ui/SourceBinding.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace korvane::ui {

class DbImage : public QWidget {
    Q_OBJECT
public:
    explicit DbImage(QWidget* parent = nullptr);

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const { return m_binding.source(); }
    void setDataField(const QString& field);
    QString dataField() const { return m_field; }

    const QImage& image() const;
    bool hasPicture() const { return !image().isNull(); }
    // Whether anything acts on a click of this control.
    bool hasClickHandler() const;

    // Decodes stored picture bytes: BMP, GIF (first frame), JPEG, PNG by their
    // leading bytes. Null image for anything else or a failed decode.
    static QImage decode(const QByteArray& bytes);

signals:
    void clicked();
    void mousePressed(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh();

    SourceBinding m_binding;
    QString m_field;
    // The bytes of the record shown; decoded only when drawn or asked for, so
    // the records a brand choice passes over on its way (the list dataset is
    // moved, closed and reopened several times) are never decoded.
    QByteArray m_bytes;
    // The last bytes decoded and their picture.
    mutable QByteArray m_decodedBytes;
    mutable QImage m_decoded;
    ClickRule m_click;
};

} // namespace korvane::ui
