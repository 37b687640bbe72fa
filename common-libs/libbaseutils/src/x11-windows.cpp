/*
 * Lists the client windows of an X display and brings chosen ones to the front. clientWindows and
 * activateWindows each open a connection of their own, resolve the atoms and close it on return,
 * so nothing is shared between calls. windowsOf narrows a list to some processes, and the ids of
 * what it finds can go to activateWindows. Both work through the window manager's properties where
 * it publishes them, and otherwise deal with the windows directly.
 */
#include "x11-windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace vex::x11 {

namespace {

struct ConnectionCloser
{
    void operator()(xcb_connection_t *connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

// xcb hands out replies allocated with malloc that the caller has to free; a failed request gives
// null, which the callers test for.
template <typename Reply> ReplyPtr<Reply> owned(Reply *reply)
{
    return ReplyPtr<Reply>(reply, &std::free);
}

// A connection to the display of $DISPLAY, with its first screen's root window.
Connection connect(xcb_window_t &root)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return nullptr;
    int screenNumber = 0;
    Connection connection(xcb_connect(nullptr, &screenNumber));
    // xcb_connect returns an object even when it fails, so the error check decides; the closer
    // releases that object too.
    if (!connection || xcb_connection_has_error(connection.get()))
        return nullptr;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    // The number comes from the display name: ":0.1" gives 1, hence one step to the second screen.
    // If the list ends first, the check below fails the connection.
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem <= 0)
        return nullptr;
    root = screens.data->root;
    return connection;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    // The 0 asks the server to create a name it does not know yet, so XCB_ATOM_NONE comes back
    // only when the request fails.
    auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The 32-bit values of a property, nothing when it is absent.
std::optional<QList<uint32_t>> cardinals(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property,
                                         xcb_atom_t type)
{
    // The length counts 32-bit units, so at most 65536 values are read.
    auto reply = owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 1 << 16), nullptr));
    // A property that exists with another type passes this check but brings no data, which gives
    // an empty list and not nullopt.
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 32)
        return std::nullopt;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes: 12 bytes are 3 values.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    QList<uint32_t> list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(values[i]);
    return list;
}

QByteArray bytes(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    // 4096 units of four bytes: text beyond 16384 bytes is cut.
    auto reply = owned(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// Each member costs a round trip to the server, so the set is built once per connection, not once
// per window.
struct Atoms
{
    explicit Atoms(xcb_connection_t *c)
        : clientList(atom(c, "_NET_CLIENT_LIST")), pid(atom(c, "_NET_WM_PID")), name(atom(c, "_NET_WM_NAME")),
          utf8(atom(c, "UTF8_STRING")), supported(atom(c, "_NET_SUPPORTED")),
          activeWindow(atom(c, "_NET_ACTIVE_WINDOW")), state(atom(c, "_NET_WM_STATE")),
          above(atom(c, "_NET_WM_STATE_ABOVE")), below(atom(c, "_NET_WM_STATE_BELOW"))
    {
    }
    xcb_atom_t clientList;
    xcb_atom_t pid;
    xcb_atom_t name;
    xcb_atom_t utf8;
    xcb_atom_t supported;
    xcb_atom_t activeWindow;
    xcb_atom_t state;
    xcb_atom_t above;
    xcb_atom_t below;
};

// Without a window manager to wrap them in frames, the direct children of the root are the
// programs' own windows.
QList<uint32_t> topLevelWindows(xcb_connection_t *connection, xcb_window_t root)
{
    QList<uint32_t> list;
    auto tree = owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return list;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        list.append(children[i]);
    return list;
}

} // namespace

// nullopt means that no display could be reached; an empty list means that it has no matching
// windows.
std::optional<QList<ClientWindow>> clientWindows()
{
    xcb_window_t root = 0;
    const Connection connection = connect(root);
    if (!connection)
        return std::nullopt;
    xcb_connection_t *c = connection.get();
    const Atoms atoms(c);
    const std::optional<QList<uint32_t>> managed = cardinals(c, root, atoms.clientList, XCB_ATOM_WINDOW);
    // Only a missing property leads to the fallback; a list that is present but empty is used as
    // it is.
    const QList<uint32_t> ids = managed ? *managed : topLevelWindows(c, root);

    QList<ClientWindow> windows;
    for (uint32_t id : ids) {
        auto attributes = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
        if (!attributes || attributes->override_redirect)
            continue; // gone meanwhile, or a menu or tool tip
        ClientWindow window;
        window.id = id;
        window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        const auto pid = cardinals(c, id, atoms.pid, XCB_ATOM_CARDINAL);
        // 0 stands for an unknown process, as a window need not carry this property; windowsOf
        // leaves such windows out.
        window.pid = pid && !pid->isEmpty() ? qint64(pid->first()) : 0;
        QByteArray title = bytes(c, id, atoms.name, atoms.utf8);
        // The older WM_NAME is read as Latin-1, and only when the UTF-8 title is missing or empty.
        window.title = title.isEmpty() ? QString::fromLatin1(bytes(c, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING))
                                       : QString::fromUtf8(title);
        const QList<QByteArray> wmClass = bytes(c, id, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING).split('\0');
        // WM_CLASS holds two strings, each ended by a zero byte: "xterm\0XTerm\0" splits into
        // "xterm", "XTerm" and an empty rest, and index 1 is the class.
        window.className = wmClass.size() > 1 ? QString::fromLatin1(wmClass.at(1)) : QString();
        if (const auto states = cardinals(c, id, atoms.state, XCB_ATOM_ATOM))
            window.layer = states->contains(atoms.above) ? 1 : states->contains(atoms.below) ? -1 : 0;
        windows.append(window);
    }
    return windows;
}

// Keeps the order of the input, which matters if the first one found is to end on top.
QList<ClientWindow> windowsOf(const QList<ClientWindow> &windows, const QSet<qint64> &pids)
{
    QList<ClientWindow> found;
    for (const ClientWindow &window : windows) {
        if (window.pid > 0 && pids.contains(window.pid))
            found.append(window);
    }
    return found;
}

// True means that the server has answered and the connection still works, not that a window has
// the focus.
bool activateWindows(const QList<uint32_t> &windows)
{
    if (windows.isEmpty())
        return false;
    xcb_window_t root = 0;
    const Connection connection = connect(root);
    if (!connection)
        return false;
    xcb_connection_t *c = connection.get();
    const Atoms atoms(c);
    const std::optional<QList<uint32_t>> supported = cardinals(c, root, atoms.supported, XCB_ATOM_ATOM);
    // A window manager lists the requests it understands on the root window; if this one is
    // missing, the windows are raised directly.
    const bool managed = supported && supported->contains(atoms.activeWindow);

    // The first window ends on top with the focus.
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        const xcb_window_t window = *it;
        if (managed) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = atoms.activeWindow;
            event.data.data32[0] = 2; // from a pager: the request stands for the user
            event.data.data32[1] = XCB_CURRENT_TIME;
            // Goes to the root window, where the window manager listens with these masks; the
            // window meant is named inside the event.
            xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&event));
        } else {
            // No window manager to ask: what it would do.
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            // Mapped first, because the server refuses the input focus to a window that is not
            // viewable.
            xcb_map_window(c, window);
            xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
    }
    if (!managed)
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, windows.first(), XCB_CURRENT_TIME);
    // A round trip, so that every request has been handled when this returns.
    auto focus = owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    // Errors about single windows, such as one closed meanwhile, do not count here; only a broken
    // connection does.
    return focus && !xcb_connection_has_error(c);
}

} // namespace vex::x11
