#pragma once
// A small X client that drives a viewer from outside and watches its pixels:
// fake key presses and clicks through XTEST, a few sample pixels of the root
// window read in one round trip, top-level windows found by process id.
// Times are CLOCK_MONOTONIC.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace sidebyside {

double nowMs();
void sleepMs(double ms);

struct Rgb {
    int r = 0, g = 0, b = 0;
};
// Each channel within `tolerance` of the other's.
bool near(Rgb a, Rgb b, int tolerance);

struct Point {
    int x = 0, y = 0;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

class XWatch {
public:
    XWatch();
    ~XWatch();
    XWatch(const XWatch&) = delete;
    XWatch& operator=(const XWatch&) = delete;

    bool ok() const { return ok_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Sends a press and release of the key for `keysym` (an X keysym).
    void key(uint32_t keysym);
    void click(Point at, uint8_t button = 1);
    void movePointer(Point at);

    // The pixels at `points` of the root window, in one round trip.
    std::vector<Rgb> sample(const std::vector<Point>& points);
    // The whole root window, or a part of it, row by row.
    std::vector<Rgb> grabRoot();
    std::vector<Rgb> grabRect(Rect r);

    // The viewable top-level client window of process `pid`, largest first;
    // its client area in root coordinates.
    std::optional<Rect> windowOf(int pid);

    // Polls `points` until every one is within `tolerance` of `colour`, or
    // until `timeoutMs` has passed. Returns the time of the first poll that
    // saw it, or nothing on timeout. Polls about every `periodMs`.
    std::optional<double> waitFor(const std::vector<Point>& points, Rgb colour, int tolerance,
                                  double timeoutMs, double periodMs = 1.0);

private:
    uint8_t keycodeOf(uint32_t keysym);
    void fake(uint8_t type, uint8_t detail, Point at = {});
    uint32_t atom(const char* name);

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool ok_ = false;
};

} // namespace sidebyside
