#include "tools/DamageWatch.h"

#if defined(KORVANE_HAVE_XCB_EXT)

#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <utility>
#include <xcb/shm.h>
#include <xcb/xinput.h>

namespace korvane::tools {

// A shared-memory segment the server writes grabbed pixels into, so they do
// not travel through the socket.
struct ShmSegment {
    xcb_connection_t* connection = nullptr;
    xcb_shm_seg_t seg = 0;
    void* addr = nullptr;
    qsizetype size = 0;
    // Our mapping may outlive the server's: a picture can live in it.
    std::shared_ptr<void> mapping;

    ~ShmSegment() {
        if (addr != nullptr) {
            xcb_shm_detach(connection, seg);
            xcb_flush(connection);
        }
    }

    static std::unique_ptr<ShmSegment> open(xcb_connection_t* c, qsizetype bytes) {
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
        if (ext == nullptr || ext->present == 0) {
            return nullptr;
        }
        const int id = shmget(IPC_PRIVATE, static_cast<size_t>(bytes), IPC_CREAT | 0600);
        if (id < 0) {
            return nullptr;
        }
        void* addr = shmat(id, nullptr, 0);
        auto segment = std::make_unique<ShmSegment>();
        segment->connection = c;
        segment->seg = xcb_generate_id(c);
        xcb_generic_error_t* error = nullptr;
        if (addr != reinterpret_cast<void*>(-1)) {
            error = xcb_request_check(
                c, xcb_shm_attach_checked(c, segment->seg, static_cast<uint32_t>(id), 0));
        }
        // Gone once both sides detach; nothing outlives the program.
        shmctl(id, IPC_RMID, nullptr);
        if (addr == reinterpret_cast<void*>(-1)) {
            return nullptr;
        }
        if (error != nullptr) {
            std::free(error);
            shmdt(addr);
            return nullptr;
        }
        segment->addr = addr;
        segment->size = bytes;
        segment->mapping = std::shared_ptr<void>(addr, [](void* a) { shmdt(a); });
        return segment;
    }
};

DamageWatch::DamageWatch() = default;

DamageWatch::~DamageWatch() {
    stop();
}

void DamageWatch::start() {
    if (connection_ != nullptr || failed_) {
        return;
    }
    connection_ = xcb_connect(nullptr, nullptr);
    const xcb_query_extension_reply_t* ext =
        xcb_connection_has_error(connection_) == 0
            ? xcb_get_extension_data(connection_, &xcb_damage_id)
            : nullptr;
    std::free(xcb_damage_query_version_reply(connection_,
                                             xcb_damage_query_version(connection_, 1, 1), nullptr));
    if (ext == nullptr || ext->present == 0) {
        failed_ = true;
        stop();
        return;
    }
    notifyType_ = static_cast<uint8_t>(ext->first_event + XCB_DAMAGE_NOTIFY);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    damage_ = xcb_generate_id(connection_);
    // One note while the damaged area grows, not one per drawn rectangle:
    // the disc's own shaped window alone makes some two hundred a tick.
    xcb_damage_create(connection_, damage_, root, XCB_DAMAGE_REPORT_LEVEL_BOUNDING_BOX);
    watchMotion(root);
    // The magnifier's grabs, then the disc it puts on its window.
    shm_ = ShmSegment::open(connection_, 2 * kSlotBytes);
    if (const xcb_query_extension_reply_t* shm = xcb_get_extension_data(connection_, &xcb_shm_id);
        shm_ && shm != nullptr) {
        completionType_ = static_cast<uint8_t>(shm->first_event + XCB_SHM_COMPLETION);
    }
    putWindow_ = 0;
    putPending_ = false;
    xcb_flush(connection_);
    damaged_ = QRegion();
    everything_ = true; // what changed while nobody watched is unknown
    moved_ = true;
    known_.reset();
}

void DamageWatch::stop() {
    shm_.reset();
    if (connection_ != nullptr) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
    }
    putWindow_ = 0;
    gc_ = 0;
    everything_ = true;
    putPending_ = false;
}

std::shared_ptr<unsigned char> DamageWatch::pictureMemory() const {
    if (!shm_) {
        return nullptr;
    }
    return {shm_->mapping, static_cast<unsigned char*>(shm_->addr) + kSlotBytes};
}

void DamageWatch::awaitPut() {
    if (!putPending_ || connection_ == nullptr) {
        return;
    }
    drain();
    if (putPending_) {
        // Requests run in order: any reply comes after the put was read.
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
        putPending_ = false;
    }
}

int DamageWatch::descriptor() const {
    return connection_ != nullptr && xiOpcode_ != 0 ? xcb_get_file_descriptor(connection_) : -1;
}

QImage DamageWatch::grab(const QRect& global) {
    const qsizetype bytes = qsizetype{4} * global.width() * global.height();
    if (!shm_ || bytes > kSlotBytes) {
        return {};
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    std::unique_ptr<xcb_shm_get_image_reply_t, decltype(&std::free)> reply(
        xcb_shm_get_image_reply(connection_,
                                xcb_shm_get_image(connection_, root,
                                                  static_cast<int16_t>(global.x()),
                                                  static_cast<int16_t>(global.y()),
                                                  static_cast<uint16_t>(global.width()),
                                                  static_cast<uint16_t>(global.height()), ~0U,
                                                  XCB_IMAGE_FORMAT_Z_PIXMAP, shm_->seg, 0),
                                nullptr),
        &std::free);
    if (!reply || reply->size < bytes) {
        return {};
    }
    return QImage(static_cast<const uchar*>(shm_->addr), global.width(), global.height(),
                  qsizetype{4} * global.width(), QImage::Format_RGB32);
}

bool DamageWatch::put(xcb_window_t window, const QImage& image) {
    const qsizetype rowBytes = qsizetype{4} * image.width();
    if (!shm_ || rowBytes * image.height() > kSlotBytes || window == 0 ||
        image.format() != QImage::Format_RGB32 || !target(window)) {
        return false;
    }
    auto* slot = static_cast<uchar*>(shm_->addr) + kSlotBytes;
    if (image.constBits() != slot || image.bytesPerLine() != rowBytes) {
        awaitPut();
        for (int y = 0; y < image.height(); ++y) {
            std::memcpy(slot + rowBytes * y, image.constScanLine(y), static_cast<size_t>(rowBytes));
        }
    }
    const auto w = static_cast<uint16_t>(image.width());
    const auto h = static_cast<uint16_t>(image.height());
    xcb_shm_put_image(connection_, window, gc_, w, h, 0, 0, w, h, 0, 0, putDepth_,
                      XCB_IMAGE_FORMAT_Z_PIXMAP, 1, shm_->seg, kSlotBytes);
    xcb_flush(connection_);
    putPending_ = true;
    return true;
}

bool DamageWatch::moved() {
    drain(true);
    return moved_ || xiOpcode_ == 0;
}

std::optional<QPoint> DamageWatch::pointer() {
    if (connection_ == nullptr) {
        return std::nullopt;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    drain();
    moved_ = false; // motion after this query is seen at the next call
    if (const std::optional<QPoint> p = std::exchange(known_, std::nullopt)) {
        return p;
    }
    std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root), nullptr),
        &std::free);
    if (!reply) {
        return std::nullopt;
    }
    return QPoint(reply->root_x, reply->root_y);
}

bool DamageWatch::changed(const QRect& rect) {
    drain();
    return everything_ || damaged_.intersects(rect);
}

void DamageWatch::grabbed() {
    drain();
    if (connection_ != nullptr) {
        // The server forgets it too, so the next drawing is noted afresh;
        // this runs before the grab, which therefore shows all of it.
        xcb_damage_subtract(connection_, damage_, XCB_NONE, XCB_NONE);
    }
    damaged_ = QRegion();
    everything_ = !active();
}

bool DamageWatch::target(xcb_window_t window) {
    if (window == putWindow_) {
        return gc_ != 0;
    }
    putWindow_ = window;
    if (gc_ != 0) {
        xcb_free_gc(connection_, gc_);
        gc_ = 0;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr),
        &std::free);
    // 24 and 32 bits deep both take the pictures' 32-bit words as they are.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32)) {
        return false;
    }
    putDepth_ = geometry->depth;
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, window, 0, nullptr);
    return true;
}

void DamageWatch::watchMotion(xcb_window_t root) {
    xiOpcode_ = 0;
    const xcb_query_extension_reply_t* xi = xcb_get_extension_data(connection_, &xcb_input_id);
    if (xi == nullptr || xi->present == 0) {
        return;
    }
    std::unique_ptr<xcb_input_xi_query_version_reply_t, decltype(&std::free)> version(
        xcb_input_xi_query_version_reply(connection_, xcb_input_xi_query_version(connection_, 2, 0),
                                         nullptr),
        &std::free);
    if (!version || version->major_version < 2) {
        return;
    }
    struct {
        xcb_input_event_mask_t head;
        uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION};
    xcb_input_xi_select_events(connection_, root, 1, &mask.head);
    // Over our own windows the motion itself tells where the pointer is,
    // so the usual look at it needs no round trip. Qt keeps its own
    // selection: several clients may watch motion on one window.
    mask.bits = XCB_INPUT_XI_EVENT_MASK_MOTION;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->handle() != nullptr) {
            xcb_input_xi_select_events(connection_, static_cast<xcb_window_t>(window->winId()), 1,
                                       &mask.head);
        }
    }
    xiOpcode_ = xi->major_opcode;
}

void DamageWatch::drain(bool readSocket) {
    if (connection_ == nullptr) {
        return;
    }
    xcb_generic_event_t* e =
        readSocket ? xcb_poll_for_event(connection_) : xcb_poll_for_queued_event(connection_);
    for (; e != nullptr; e = xcb_poll_for_queued_event(connection_)) {
        if ((e->response_type & 0x7f) == XCB_GE_GENERIC) {
            const auto* ge = reinterpret_cast<const xcb_ge_generic_event_t*>(e);
            if (ge->extension == xiOpcode_ && xiOpcode_ != 0) {
                moved_ = true;
                // The server sends a device's raw motion before the motion
                // it causes: a position known after the last raw motion is
                // where the pointer is now.
                known_.reset();
                if (ge->event_type == XCB_INPUT_MOTION) {
                    const auto* m = reinterpret_cast<const xcb_input_motion_event_t*>(e);
                    known_ = QPoint(m->root_x >> 16, m->root_y >> 16);
                }
            }
        } else if (completionType_ != 0 && (e->response_type & 0x7f) == completionType_) {
            putPending_ = false;
        } else if ((e->response_type & 0x7f) == notifyType_) {
            const auto* n = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
            damaged_ += QRect(n->area.x, n->area.y, n->area.width, n->area.height);
            // Many small changes far from the lens: keep one rectangle.
            if (damaged_.rectCount() > 32) {
                damaged_ = damaged_.boundingRect();
            }
        }
        std::free(e);
    }
    if (xcb_connection_has_error(connection_) != 0) {
        stop();
        failed_ = true;
    }
}

} // namespace korvane::tools

#endif
