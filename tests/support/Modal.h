#pragma once
// A modal dialog runs its own event loop, so a test answers it from a timer.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace korvane::test {

// Runs `step` on the modal dialog of type T once it is up.
template <typename T> void whenModal(std::function<void(T*)> step) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, step] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            step(dialog);
        }
    });
    timer->start();
}

} // namespace korvane::test
