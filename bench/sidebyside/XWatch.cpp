/*
 * Connects to the X server named by the environment, keeps the first screen's root window and
 * size, and marks itself usable only when that root has depth 24, the server sends images least
 * significant byte first, and XTEST answers. All input goes through fake, which only queues an
 * XTEST request; key, movePointer and click then wait on a GetInputFocus reply, which flushes the
 * queue and returns only after the server has handled what came before. Pixel reads use GetImage
 * in Z-pixmap format and turn each 4-byte pixel into Rgb through pixelAt. windowOf joins the
 * window manager's client list with each window's process id and geometry, and waitFor repeats
 * sample against the monotonic clock of nowMs.
 */
#include "XWatch.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <xcb/xtest.h>

namespace sidebyside {

namespace {

// xcb replies are released with free, so std::free is the deleter.
template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A null reply gives an empty Reply that tests false, which is how each caller here detects a
// failed request.
template <typename T> Reply<T> own(T* p) {
    return Reply<T>(p, &std::free);
}

// Bytes 0 to 2 hold blue, green and red; byte 3 is never read.
Rgb pixelAt(const uint8_t* bgrx) {
    return {bgrx[2], bgrx[1], bgrx[0]};
}

} // namespace

// Only differences are meaningful: tv_sec 5 and tv_nsec 250000000 give 5250.0 ms.
double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// 1500.5 ms splits into tv_sec 1 and tv_nsec 500500000; zero or negative durations return without
// sleeping.
void sleepMs(double ms) {
    if (ms <= 0)
        return;
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(ms / 1e3);
    ts.tv_nsec = static_cast<long>((ms - static_cast<double>(ts.tv_sec) * 1e3) * 1e6);
    nanosleep(&ts, nullptr);
}

// {100,50,0} against {103,48,0} with tolerance 3 is near; a tolerance under 1000 never accepts
// sample's {-1000,-1000,-1000}.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Every early return leaves ok_ false, so callers must check ok() before using any other member.
XWatch::XWatch() {
    c_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c_) != 0)
        return;
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    // The sampling reads 32-bit little-endian pixels, as Xvfb's depth 24 has.
    if (screen == nullptr || screen->root_depth != 24 ||
        setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return;
    root_ = screen->root;
    width_ = screen->width_in_pixels;
    height_ = screen->height_in_pixels;
    // ok_ becomes true only when the server answers this XTEST version query.
    auto ext = own(xcb_test_get_version_reply(c_, xcb_test_get_version(c_, 2, 2), nullptr));
    ok_ = ext != nullptr;
}

// xcb_connect returns a connection object even when connecting fails, so this also releases a
// failed connection.
XWatch::~XWatch() {
    if (c_ != nullptr)
        xcb_disconnect(c_);
}

// Scans every keycode from min_keycode to max_keycode and each of its keysym columns, returning
// the first keycode holding keysym; a keysym found only in a shifted column still gives its
// keycode, and key presses no modifier with it. Returns 0 when the request fails or nothing
// matches.
uint8_t XWatch::keycodeOf(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    const uint8_t first = setup->min_keycode;
    const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    auto map = own(
        xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, first, count), nullptr));
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    for (int k = 0; k < count; ++k)
        for (int i = 0; i < per; ++i)
            if (syms[k * per + i] == keysym)
                return static_cast<uint8_t>(first + k);
    return 0;
}

// For motion events `at` gives absolute root coordinates, truncated to 16 bits; key and button
// events take the default Point.
void XWatch::fake(uint8_t type, uint8_t detail, Point at) {
    xcb_test_fake_input(c_, type, detail, XCB_CURRENT_TIME, root_, static_cast<int16_t>(at.x),
                        static_cast<int16_t>(at.y), 0);
}

void XWatch::key(uint32_t keysym) {
    const uint8_t code = keycodeOf(keysym);
    fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_RELEASE, code);
    // The round trip makes sure the server has taken both events.
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// The round trip makes the pointer position current before anything samples the screen.
void XWatch::movePointer(Point at) {
    fake(XCB_MOTION_NOTIFY, 0, at);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// Moving first makes the press and release land at `at`.
void XWatch::click(Point at, uint8_t button) {
    fake(XCB_MOTION_NOTIFY, 0, at);
    fake(XCB_BUTTON_PRESS, button);
    fake(XCB_BUTTON_RELEASE, button);
    free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// All GetImage requests go out before any reply is awaited, so n points cost one round trip;
// replies are taken in request order, so out[i] belongs to points[i], and a failed or short reply
// gives the -1000 placeholder.
std::vector<Rgb> XWatch::sample(const std::vector<Point>& points) {
    std::vector<xcb_get_image_cookie_t> cookies;
    cookies.reserve(points.size());
    for (const Point& p : points)
        cookies.push_back(xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_,
                                        static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), 1, 1,
                                        ~0U));
    std::vector<Rgb> out;
    out.reserve(points.size());
    for (auto cookie : cookies) {
        auto reply = own(xcb_get_image_reply(c_, cookie, nullptr));
        out.push_back(reply && xcb_get_image_data_length(reply.get()) >= 4
                          ? pixelAt(xcb_get_image_data(reply.get()))
                          : Rgb{-1000, -1000, -1000});
    }
    return out;
}

// Returns width times height pixels, row by row; 1080 rows make 16 bands of 64 and a last band of
// 56, and a failed band is filled with Rgb{} so later rows keep their positions.
std::vector<Rgb> XWatch::grabRoot() {
    std::vector<Rgb> out;
    // In bands, so that no request exceeds the server's limit.
    for (int y = 0; y < height_; y += 64) {
        const int h = std::min(64, height_ - y);
        auto reply = own(xcb_get_image_reply(
            c_,
            xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, static_cast<int16_t>(y),
                          static_cast<uint16_t>(width_), static_cast<uint16_t>(h), ~0U),
            nullptr));
        // Rows follow each other with no gap, since a row of 4-byte pixels already meets any
        // scanline pad.
        const uint8_t* data = reply ? xcb_get_image_data(reply.get()) : nullptr;
        for (int i = 0; i < width_ * h; ++i)
            out.push_back(data != nullptr ? pixelAt(data + 4 * i) : Rgb{});
    }
    return out;
}

// Returns r.w times r.h pixels row by row, all Rgb{} if the request fails.
std::vector<Rgb> XWatch::grabRect(Rect r) {
    std::vector<Rgb> out;
    auto reply = own(xcb_get_image_reply(
        c_,
        xcb_get_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, static_cast<int16_t>(r.x),
                      static_cast<int16_t>(r.y), static_cast<uint16_t>(r.w),
                      static_cast<uint16_t>(r.h), ~0U),
        nullptr));
    const uint8_t* data = reply ? xcb_get_image_data(reply.get()) : nullptr;
    for (int i = 0; i < r.w * r.h; ++i)
        out.push_back(data != nullptr ? pixelAt(data + 4 * i) : Rgb{});
    return out;
}

// only_if_exists is 0, so the server creates a missing atom; 0 comes back only when the request
// fails.
uint32_t XWatch::atom(const char* name) {
    auto reply = own(xcb_intern_atom_reply(
        c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : 0;
}

// Reads up to 1024 windows of the root's _NET_CLIENT_LIST, keeps those whose _NET_WM_PID equals
// pid and that are viewable, and returns the largest by area; on equal areas the earlier window
// stays.
std::optional<Rect> XWatch::windowOf(int pid) {
    const uint32_t clients = atom("_NET_CLIENT_LIST");
    const uint32_t wmPid = atom("_NET_WM_PID");
    auto list = own(xcb_get_property_reply(
        c_, xcb_get_property(c_, 0, root_, clients, XCB_ATOM_WINDOW, 0, 1024), nullptr));
    if (!list)
        return std::nullopt;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    // The length is in bytes, and each window id takes 4.
    const int n = xcb_get_property_value_length(list.get()) / 4;
    std::optional<Rect> best;
    for (int i = 0; i < n; ++i) {
        const xcb_window_t w = windows[i];
        auto p = own(xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, wmPid, XCB_ATOM_CARDINAL, 0, 1), nullptr));
        if (!p || xcb_get_property_value_length(p.get()) != 4 ||
            *static_cast<const uint32_t*>(xcb_get_property_value(p.get())) !=
                static_cast<uint32_t>(pid))
            continue;
        auto attr =
            own(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr));
        auto geo = own(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr));
        auto at = own(xcb_translate_coordinates_reply(
            c_, xcb_translate_coordinates(c_, w, root_, 0, 0), nullptr));
        if (!attr || !geo || !at || attr->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // The translated origin (0,0) is the window's inner top-left in root coordinates; 800x600
        // (480000) replaces a kept 640x480 (307200).
        const Rect r{at->dst_x, at->dst_y, geo->width, geo->height};
        if (!best || r.w * r.h > best->w * best->h)
            best = r;
    }
    return best;
}

// The time returned is taken before that poll's sampling starts; timeout is checked only after a
// failing poll, so a poll that matches just past timeoutMs still succeeds.
std::optional<double> XWatch::waitFor(const std::vector<Point>& points, Rgb colour, int tolerance,
                                      double timeoutMs, double periodMs) {
    const double start = nowMs();
    for (;;) {
        const double t = nowMs();
        // Starting false for an empty list means no points are never seen, and the call ends by
        // timeout.
        bool all = !points.empty();
        for (const Rgb& px : sample(points))
            all = all && near(px, colour, tolerance);
        if (all)
            return t;
        if (t - start > timeoutMs)
            return std::nullopt;
        sleepMs(periodMs);
    }
}

} // namespace sidebyside
