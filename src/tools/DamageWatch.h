#pragma once

// Private to the tools layer: the X extension side of ScreenReader.

#if defined(KORVANE_HAVE_XCB_EXT)

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <memory>
#include <optional>
#include <xcb/damage.h>
#include <xcb/xcb.h>

namespace korvane::tools {

struct ShmSegment;

// Damage to the root window and raw pointer motion, on a connection of its
// own so that these events never reach Qt and are read without a round
// trip: each tick only drains what has arrived.
class DamageWatch {
public:
    DamageWatch();
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;
    ~DamageWatch();

    void start();
    void stop();

    // The second slot, for a picture to be composed in place and put without
    // a copy; the memory stays valid while the result is held.
    std::shared_ptr<unsigned char> pictureMemory() const;

    // Returns once the server has read what the last put showed: its memory
    // may be rewritten.
    void awaitPut();

    bool active() const { return connection_ != nullptr; }

    int descriptor() const;

    // `global` of the root through shared memory; null where it cannot.
    QImage grab(const QRect& global);

    // The segment's second slot is only rewritten once the server has read
    // it (awaitPut); a picture composed there is put without a copy.
    bool put(xcb_window_t window, const QImage& image);

    // Whether the pointer may have moved since the last pointer() call.
    bool moved();

    // The pointer through this connection: no other thread reads it, so the
    // round trip wakes only the caller (Qt's own connection wakes its event
    // reader as well).
    std::optional<QPoint> pointer();

    bool changed(const QRect& rect);

    // A grab is about to read the screen: what changed before it is seen.
    void grabbed();

private:
    static constexpr qsizetype kSlotBytes = 256 * 256 * 4;

    // A graphics context for `window`, made when the window is first seen
    // (Qt may recreate its native window).
    bool target(xcb_window_t window);

    // Raw motion of every master pointer (XInput 2), reported on the root.
    void watchMotion(xcb_window_t root);

    // One read of the socket at most: what arrives later leaves the
    // descriptor readable and is seen at the next read; the other looks of a
    // tick only take what the replies' reads already queued.
    void drain(bool readSocket = false);

    xcb_connection_t* connection_ = nullptr;
    xcb_damage_damage_t damage_ = 0;
    uint8_t notifyType_ = 0;
    QRegion damaged_;
    bool everything_ = true;
    bool failed_ = false;
    uint8_t xiOpcode_ = 0;
    bool moved_ = true;
    // The pointer's position from motion over our windows, unless something
    // moved since; used once, so a look for a warp still asks the server.
    std::optional<QPoint> known_;
    std::unique_ptr<ShmSegment> shm_;
    xcb_window_t putWindow_ = 0;
    xcb_gcontext_t gc_ = 0;
    uint8_t putDepth_ = 0;
    uint8_t completionType_ = 0;
    bool putPending_ = false; // the server may still read the second slot
};

} // namespace korvane::tools

#endif
