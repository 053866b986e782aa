// SPDX-License-Identifier: MIT
#include "qt/window_manager.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace carrier {
namespace {

// Motif window manager hints, as window managers read them.
constexpr std::uint32_t hints_functions = 1u << 0, hints_decorations = 1u << 1;
// Bit 0 would mean "all except those named" in both sets. It is left out here, so that each bit
// set adds what it names.
constexpr std::uint32_t function_resize = 1u << 1, function_move = 1u << 2, function_minimize = 1u << 3,
                        function_maximize = 1u << 4, function_close = 1u << 5;
constexpr std::uint32_t decoration_border = 1u << 1, decoration_resize_handle = 1u << 2, decoration_title = 1u << 3,
                        decoration_menu = 1u << 4, decoration_minimize = 1u << 5, decoration_maximize = 1u << 6;

// Null without an application or on a platform other than X11; each public function that talks to
// the server tests this first. The connection is Qt's and must not be closed here.
xcb_connection_t* x11_connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// Creates the atom if the server does not know it yet, so XCB_ATOM_NONE means that the request
// failed. Waits for the server's answer.
xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// `longs` limits the answer in units of four bytes. A property that is not set still gives a
// reply, with format 0, so callers check format and length as well as null before they read the
// value.
PropertyReply property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                       std::uint32_t longs)
{
    return PropertyReply(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, name, type, 0, longs), nullptr),
        &std::free);
}

xcb_window_t root_of(xcb_connection_t* connection)
{
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

bool supported_by_window_manager(xcb_connection_t* connection, xcb_atom_t wanted)
{
    const PropertyReply supported =
        property(connection, root_of(connection), atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 1024);
    if (supported == nullptr || supported->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    // The length is in bytes, and an atom takes four.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i)
        if (atoms[i] == wanted) return true;
    return false;
}

}  // namespace

// Every window may be moved and has a border; each flag of the frame adds its function together
// with the matching decoration, while the title is a decoration only.
void announce_frame(QWidget& window, const Frame& frame)
{
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return;
    std::uint32_t functions = function_move;
    std::uint32_t decorations = decoration_border;
    if (frame.title) decorations |= decoration_title;
    if (frame.system_menu) {
        functions |= function_close;
        decorations |= decoration_menu;
    }
    if (frame.minimize_box) {
        functions |= function_minimize;
        decorations |= decoration_minimize;
    }
    if (frame.maximize_box) {
        functions |= function_maximize;
        decorations |= decoration_maximize;
    }
    if (frame.resizable) {
        functions |= function_resize;
        decorations |= decoration_resize_handle;
    }
    // The first value says that only functions and decorations are set, so the two zeros at the
    // end are not read as settings. A frame with title and system menu gives functions 4 + 32 = 36
    // and decorations 2 + 8 + 16 = 26.
    const std::uint32_t hints[5] = {hints_functions | hints_decorations, functions, decorations, 0, 0};
    const xcb_atom_t motif = atom(connection, "_MOTIF_WM_HINTS");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), motif, motif, 32,
                        5, hints);
    // xcb only queues requests; this sends the hints now and not with some later request.
    xcb_flush(connection);
}

void announce_class(QWidget& window)
{
    xcb_connection_t* connection = x11_connection();
    const QByteArray class_name = QGuiApplication::desktopFileName().toUtf8();
    if (connection == nullptr || class_name.isEmpty()) return;
    // Two strings, each ending in its nul.
    const QByteArray value = QCoreApplication::applicationName().toLocal8Bit() + '\0' + class_name + '\0';
    // The size counts both nuls, since the second string is found by the end of the first.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()),
                        XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(value.size()),
                        value.constData());
    xcb_flush(connection);
}

namespace {

// The frame the window manager has put, or will put, around `window`
// (_NET_FRAME_EXTENTS); nothing where it has not said.
std::optional<QMargins> frame_extents(xcb_connection_t* connection, const QWidget& window)
{
    const PropertyReply reply = property(connection, static_cast<xcb_window_t>(window.winId()),
                                         atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (reply == nullptr || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16) return {};
    const auto* side = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // left, right, top, bottom, in the screen's pixels; Qt places windows
    // in its own, which differ where it scales (200 %).
    const qreal ratio = window.devicePixelRatioF();
    const auto logical = [ratio](std::uint32_t pixels) { return qRound(pixels / ratio); };
    return QMargins(logical(side[0]), logical(side[2]), logical(side[1]), logical(side[3]));
}

// The window manager sets the property about a millisecond after it is
// asked or has taken the window; one that never does costs 100 ms.
std::optional<QMargins> awaited_frame(xcb_connection_t* connection, const QWidget& window)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (const std::optional<QMargins> frame = frame_extents(connection, window)) return frame;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

// Where a shown window's frame is, as the X server and the window manager
// say. Qt's own figures come from the window manager's notices, which some
// get wrong (icewm tells a position 19 px below the window's); they are
// taken only where the window manager does not give its frame.
QRect frame_geometry(const QWidget& window)
{
    xcb_connection_t* connection = x11_connection();
    const std::optional<QMargins> frame =
        connection != nullptr ? frame_extents(connection, window) : std::optional<QMargins>{};
    if (!frame) return window.frameGeometry();
    using TranslateReply = std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)>;
    const TranslateReply origin(
        xcb_translate_coordinates_reply(
            connection,
            xcb_translate_coordinates(connection, static_cast<xcb_window_t>(window.winId()), root_of(connection), 0, 0),
            nullptr),
        &std::free);
    if (origin == nullptr) return window.frameGeometry();
    const qreal ratio = window.devicePixelRatioF();
    const QPoint corner(qRound(origin->dst_x / ratio), qRound(origin->dst_y / ratio));
    return QRect(corner, window.size()).marginsAdded(*frame);
}

}  // namespace

std::optional<QMargins> expected_frame(QWidget& window)
{
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return QMargins();
    const xcb_atom_t request = atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    if (!supported_by_window_manager(connection, request)) {
        // One that sets the frame only once it has the window (kwin_x11)
        // tells it after the window shows; one that never sets it, nothing
        // to wait for.
        if (supported_by_window_manager(connection, atom(connection, "_NET_FRAME_EXTENTS"))) return {};
        return QMargins();
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = request;
    xcb_send_event(connection, 0, root_of(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);
    return awaited_frame(connection, window);
}

void place_centred(QWidget& window, const QMargins& frame)
{
    const QWidget* owner = window.parentWidget() != nullptr ? window.parentWidget()->window() : nullptr;
    QRect area;
    if (owner != nullptr && owner->isVisible()) {
        area = frame_geometry(*owner);
    }
    else if (const QScreen* where = owner != nullptr ? owner->screen() : window.screen(); where != nullptr) {
        area = where->availableGeometry();
    }
    if (!area.isValid()) return;
    const QSize outer = window.size().grownBy(frame);
    const QPoint corner =
        area.topLeft() + QPoint((area.width() - outer.width()) / 2, (area.height() - outer.height()) / 2);
    window.setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window.size()));
}

namespace {

// Centres a shown window again once the window manager has set its frame
// (the PropertyNotify of _NET_FRAME_EXTENTS, which Qt asks for on its
// windows), however long a busy window manager takes; then it goes.
class FramedPlacer : public QObject, public QAbstractNativeEventFilter {
public:
    FramedPlacer(QWidget& window, xcb_atom_t extents)
        : QObject(&window), window_(window), id_(static_cast<xcb_window_t>(window.winId())), extents_(extents)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FramedPlacer() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    FramedPlacer(const FramedPlacer&) = delete;
    FramedPlacer& operator=(const FramedPlacer&) = delete;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (placed_ || type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->window == id_ && change->atom == extents_) place();
        return false;
    }
    // Places the window where its frame is known already; true then.
    bool place()
    {
        xcb_connection_t* connection = x11_connection();
        const std::optional<QMargins> frame =
            connection != nullptr ? frame_extents(connection, window_) : std::optional<QMargins>{};
        if (!frame) return false;
        placed_ = true;
        place_centred(window_, *frame);
        deleteLater();
        return true;
    }

private:
    QWidget& window_;
    xcb_window_t id_;
    xcb_atom_t extents_;
    bool placed_ = false;
};

}  // namespace

void place_centred_once_framed(QWidget& window)
{
    xcb_connection_t* connection = x11_connection();
    if (connection == nullptr) return;
    // The watch first, then a look: a frame set in between is not missed.
    auto* placer = new FramedPlacer(window, atom(connection, "_NET_FRAME_EXTENTS"));
    placer->place();
}

bool active_in_window_manager(const QWidget& window)
{
    xcb_connection_t* connection = x11_connection();
    // A window without a native one cannot be active, and asking winId() for it would create one.
    if (connection == nullptr || window.windowHandle() == nullptr) return false;
    const PropertyReply active =
        property(connection, root_of(connection), atom(connection, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 1);
    // Exactly one window id is expected; a property that is not set fails here.
    if (active == nullptr || active->format != 32 || xcb_get_property_value_length(active.get()) != 4) return false;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(active.get())) == window.winId();
}

}  // namespace carrier
