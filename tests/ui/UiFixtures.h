#pragma once
// In-memory tables behind real datasets, an application object and an event
// log for the control tests.

#include "db/dataset/Dataset.h"
#include "db/dataset/TableSource.h"

#include <QApplication>
#include <QHash>
#include <QStringList>
#include <memory>

namespace korvane::uitest {

QApplication& app();

// First base of a fixture whose members are widgets.
struct WithApp {
    WithApp() { app(); }
};

// `Num_D`, `Nom_D`, `Logo`: one record per name, keys 10, 20, 30, ... in the
// given order; `logos` (optional) are the `Logo` bytes, empty for null.
std::shared_ptr<db::MemoryTable> brandTable(const QStringList& names,
                                            const QList<QByteArray>& logos = {});

// `Num_D`, `Model`: `count` models named "M000000", "M000001", ...
std::shared_ptr<db::MemoryTable> modelTable(qint64 count);

// A table dataset over `name`, ordered by `index`, opened.
std::unique_ptr<db::Table> openTable(db::MemoryTableProvider& provider, const QString& name,
                                     const QString& index);

// Records what happened, in order: "scroll N" for each after-scroll of the
// datasets watched (N = current row), and whatever the test appends.
class EventLog {
public:
    void watch(db::Dataset* dataset);
    void add(const QString& entry) { m_entries << entry; }
    QStringList take() {
        QStringList out = m_entries;
        m_entries.clear();
        return out;
    }

private:
    QStringList m_entries;
};

} // namespace korvane::uitest
