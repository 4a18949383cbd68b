#pragma once
// For fixtures of real-window tests, once the application object exists.
// Without an X server the test is skipped (a run by hand on the offscreen
// platform); where ctest runs it under Xvfb (KORVANE_XVFB is set) a missing
// server fails it instead of letting it pass unseen.

#include <QGuiApplication>
#include <gtest/gtest.h>

#define KORVANE_NEED_X_SERVER()                                                                    \
    do {                                                                                           \
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {                             \
            if (qEnvironmentVariableIsSet("KORVANE_XVFB"))                                         \
                FAIL() << "no X server under Xvfb (platform "                                      \
                       << QGuiApplication::platformName().toStdString() << ")";                    \
            GTEST_SKIP() << "needs an X server";                                                   \
        }                                                                                          \
    } while (false)
