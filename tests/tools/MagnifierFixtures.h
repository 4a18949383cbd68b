#pragma once

// What the magnifier tests share: the application and, under Xvfb, a board
// to look at.

#include "XServer.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace korvane::tools::test {

inline QApplication& app() {
    static int argc = 1;
    static char name[] = "magnifier_test";
    static char* argv[] = {name, nullptr};
    // Never destroyed: tearing Qt down during static destruction crashes.
    static auto* instance = new QApplication(argc, argv);
    return *instance;
}

// Real screen reading, under Xvfb (korvane_add_xvfb_test).
class MagnifierXvfb : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        KORVANE_NEED_X_SERVER();
    }
};

// A window painted in four coloured quadrants.
class Quadrants : public QWidget {
public:
    Quadrants() : QWidget(nullptr, Qt::FramelessWindowHint) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width() / 2;
        const int h = height() / 2;
        p.fillRect(0, 0, w, h, QColor(200, 0, 0));
        p.fillRect(w, 0, width() - w, h, QColor(0, 200, 0));
        p.fillRect(0, h, w, height() - h, QColor(0, 0, 200));
        p.fillRect(w, h, width() - w, height() - h, QColor(200, 200, 200));
    }
};

} // namespace korvane::tools::test
