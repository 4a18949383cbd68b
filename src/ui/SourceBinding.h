#pragma once
// A control's tie to one data source: every move, opening, closing or swap of
// the source's dataset calls the control's refresh.

#include "db/dataset/Dataset.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace korvane::ui {

class SourceBinding {
public:
    // Follows `source` (none: follows nothing). False when it already did.
    bool follow(db::DataSource* source, QObject* receiver, const std::function<void()>& refresh) {
        if (source == m_source)
            return false;
        QObject::disconnect(m_recordConn);
        QObject::disconnect(m_stateConn);
        m_source = source;
        if (source) {
            m_recordConn =
                QObject::connect(source, &db::DataSource::recordChanged, receiver, refresh);
            m_stateConn =
                QObject::connect(source, &db::DataSource::stateChanged, receiver, refresh);
        }
        return true;
    }
    db::DataSource* source() const { return m_source; }

private:
    QPointer<db::DataSource> m_source;
    QMetaObject::Connection m_recordConn;
    QMetaObject::Connection m_stateConn;
};

} // namespace korvane::ui
