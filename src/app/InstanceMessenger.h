#pragma once
// The running copy's ear: a local socket beside the single-copy lock, in the
// same private folder, on which a later start hands over its --find text.
// Only the user's own processes can reach it.

#include <QObject>
#include <QString>

class QLocalServer;

namespace korvane::app {

class InstanceMessenger : public QObject {
    Q_OBJECT
public:
    explicit InstanceMessenger(QObject* parent = nullptr);
    ~InstanceMessenger() override;

    // The socket that goes with a lock file.
    static QString socketPath(const QString& lockFilePath);

    // Serves later starts. Call only while holding the lock: a socket left
    // by a copy that died is removed first. False when it cannot listen.
    bool listen(const QString& socketPath);

    // Hands `text` to the copy serving at `socketPath`; true once that copy
    // has confirmed it.
    static bool sendFind(const QString& socketPath, const QString& text, int timeoutMs = 5000);

signals:
    void findRequested(const QString& text);

private:
    void onNewConnection();

    QLocalServer* m_server = nullptr;
};

} // namespace korvane::app
