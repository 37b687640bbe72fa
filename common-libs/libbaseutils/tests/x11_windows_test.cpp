// Windows of another program on an X server of the test's own: seen, told apart
// by state, and brought forward with and without a window manager.

#include <vex-mac-api.h>
#include <vex-cross-process-notification.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>
#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

using api = vex_libutil_api_mac;
using vex::test::waitUntil;

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

struct Client
{
    std::unique_ptr<QProcess> process;
    uint32_t window = 0;
    qint64 pid() const { return process->processId(); }
};

class X11Windows : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_previousDisplay = qgetenv("DISPLAY");
        s_server = new QProcess;
        s_server->start("Xvfb", {"-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"});
        ASSERT_TRUE(s_server->waitForStarted(10000));
        QByteArray number;
        ASSERT_TRUE(waitUntil([&] {
            s_server->waitForReadyRead(100);
            number += s_server->readAllStandardOutput();
            return number.contains('\n');
        }));
        qputenv("DISPLAY", ":" + number.trimmed());
    }

    static void TearDownTestSuite()
    {
        if (s_server) {
            s_server->kill();
            s_server->waitForFinished(5000);
            delete s_server;
            s_server = nullptr;
        }
        qputenv("DISPLAY", s_previousDisplay);
    }

    void SetUp() override
    {
        // The tests find "the other program" by its executable in /proc, so test processes
        // running at the same time would see each other's clients: one test at a time.
        ASSERT_TRUE(m_exclusive.tryLock(120000));
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY"));
        // The camera-effects application is "installed" as the test's X client.
        installAs(QStringLiteral(VEX_X11_CLIENT));
        connection = xcb_connect(nullptr, nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }

    void TearDown() override
    {
        for (Client &client : clients) {
            client.process->kill();
            client.process->waitForFinished(5000);
        }
        if (connection)
            xcb_disconnect(connection);
        QFile::remove(desktopFile());
        m_exclusive.unlock();
    }

    static QString desktopFile()
    {
        return vex_get_user_folder(VexUserFolder::Data) + "/applications/" + api::vex_lens_bundle_identifier() +
               ".desktop";
    }

    static void installAs(const QString &program)
    {
        QDir().mkpath(QFileInfo(desktopFile()).absolutePath());
        QFile file(desktopFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Desktop Entry]\nType=Application\nName=Lens\nExec=" + program.toUtf8() + " %U\n");
    }

    Client &startClient(const QString &title, const QString &mode = {})
    {
        Client client;
        client.process = std::make_unique<QProcess>();
        QStringList arguments{title};
        if (!mode.isEmpty())
            arguments.append(mode);
        client.process->start(QStringLiteral(VEX_X11_CLIENT), arguments);
        EXPECT_TRUE(client.process->waitForStarted(5000));
        QByteArray output;
        EXPECT_TRUE(waitUntil([&] {
            client.process->waitForReadyRead(100);
            output += client.process->readAllStandardOutput();
            return output.contains("ready\n");
        }));
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("window "))
                client.window = line.mid(7).toUInt();
        }
        clients.push_back(std::move(client));
        return clients.back();
    }

    uint32_t focusedWindow() const
    {
        xcb_get_input_focus_reply_t *reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        const uint32_t focus = reply ? reply->focus : 0;
        std::free(reply);
        return focus;
    }

    uint32_t topWindow() const
    {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
        uint32_t top = 0;
        if (tree && xcb_query_tree_children_length(tree) > 0)
            top = xcb_query_tree_children(tree)[xcb_query_tree_children_length(tree) - 1];
        std::free(tree);
        return top;
    }

    QLockFile m_exclusive{QStringLiteral(VEX_BUNDLE_DIR "/../x11-windows-test.lock")};
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    std::list<Client> clients;

    static inline QProcess *s_server = nullptr;
    static inline QByteArray s_previousDisplay;
};

TEST_F(X11Windows, AnotherProgramsWindowIsSeenByState)
{
    const QString lens = api::vex_lens_bundle_identifier();
    EXPECT_EQ(api::detectWindowStateForBundleID(lens).state, 0);
    EXPECT_EQ(vex_is_cam_window_visible(), 2);

    const struct
    {
        const char *mode;
        qint64 state;
        int camState;
    } cases[] = {{"--no-window", 1, 1}, {"--unmapped", 2, 1}, {"", 3, 0}};
    for (const auto &c : cases) {
        Client &client = startClient(QStringLiteral("Lens window"), QString::fromLatin1(c.mode));
        const VEXMacWindowDetectionResult result = api::detectWindowStateForBundleID(lens);
        EXPECT_EQ(result.state, c.state) << c.mode;
        EXPECT_TRUE(result.pids.contains(client.pid())) << c.mode;
        EXPECT_EQ(vex_is_cam_window_visible(), c.camState) << c.mode;
        if (c.state == 3) {
            ASSERT_EQ(result.visibleWindows.size(), 1);
            const VEXMacWindowInfo &info = result.visibleWindows.first();
            EXPECT_EQ(info.windowName, QStringLiteral("Lens window"));
            EXPECT_EQ(info.ownerName, QStringLiteral("X11Client"));
            EXPECT_EQ(info.windowPID, client.pid());
            EXPECT_EQ(info.windowNumber, qint64(client.window));
            EXPECT_EQ(api::detectWindowsForBundleID(lens).size(), 1);
        }
        client.process->kill();
        client.process->waitForFinished(5000);
        clients.pop_back();
    }

    // Two instances: both ids, windows of either.
    Client &first = startClient(QStringLiteral("first"));
    Client &second = startClient(QStringLiteral("second"), QStringLiteral("--unmapped"));
    const VEXMacWindowDetectionResult both = api::detectWindowStateForBundleID(lens);
    EXPECT_TRUE(both.pids.contains(first.pid()));
    EXPECT_TRUE(both.pids.contains(second.pid()));
    EXPECT_EQ(both.visibleWindows.size(), 1);
    EXPECT_EQ(both.nonVisibleWindows.size(), 1);
}

// Each window carries the stacking layer it asks the window manager for.
TEST_F(X11Windows, AWindowsLayerFollowsItsStackingState)
{
    Client &client = startClient(QStringLiteral("Layered"));
    const xcb_atom_t state = atom(connection, "_NET_WM_STATE");
    const struct
    {
        const char *state;
        qint64 layer;
    } cases[] = {{nullptr, 0}, {"_NET_WM_STATE_ABOVE", 1}, {"_NET_WM_STATE_BELOW", -1}, {"_NET_WM_STATE_STICKY", 0}};
    for (const auto &c : cases) {
        if (c.state) {
            const xcb_atom_t value = atom(connection, c.state);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, client.window, state, XCB_ATOM_ATOM, 32, 1, &value);
        } else {
            xcb_delete_property(connection, client.window, state);
        }
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr)); // a round trip
        const VEXMacWindowDetectionResult result = api::detectWindowStateForBundleID(api::vex_lens_bundle_identifier());
        ASSERT_EQ(result.visibleWindows.size(), 1) << (c.state ? c.state : "none");
        EXPECT_EQ(result.visibleWindows.first().windowLayer, c.layer) << (c.state ? c.state : "none");
    }
}

TEST_F(X11Windows, ActivationBringsTheWindowForwardWithOrWithoutAWindowManager)
{
    Client &lens = startClient(QStringLiteral("Lens window"));
    // A window of the test's own on top, with the focus.
    const xcb_window_t own = xcb_generate_id(connection);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, own, root, 0, 0, 300, 300, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    xcb_map_window(connection, own);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, own, XCB_CURRENT_TIME);
    ASSERT_EQ(focusedWindow(), own);
    ASSERT_EQ(topWindow(), own);

    // No window manager: the library raises and focuses the window itself.
    EXPECT_TRUE(vex_active_cam_window());
    EXPECT_EQ(focusedWindow(), lens.window);
    EXPECT_EQ(topWindow(), lens.window);

    // A window manager that keeps the client list and takes activation requests.
    const xcb_atom_t active = atom(connection, "_NET_ACTIVE_WINDOW");
    const xcb_atom_t supported = atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32, 1, &active);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, clientList, XCB_ATOM_WINDOW, 32, 1, &lens.window);
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT;
    xcb_void_cookie_t redirect = xcb_change_window_attributes_checked(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_generic_error_t *error = xcb_request_check(connection, redirect);
    ASSERT_EQ(error, nullptr) << "another window manager runs on the test's own display";
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, own, XCB_CURRENT_TIME);
    xcb_flush(connection);

    EXPECT_EQ(api::detectWindowStateForBundleID(api::vex_lens_bundle_identifier()).state, 3)
        << "found through the manager's client list";
    EXPECT_TRUE(api::vex_activiate_app_pid(int(lens.pid())));
    bool asked = false;
    ASSERT_TRUE(waitUntil([&] {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                asked = asked ||
                        (message->type == active && message->window == lens.window && message->data.data32[0] == 2);
            }
            std::free(event);
        }
        return asked;
    }));
    EXPECT_EQ(focusedWindow(), own) << "the window manager decides, not the library";

    const uint32_t none = 0;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &none);
    xcb_delete_property(connection, root, supported);
    xcb_delete_property(connection, root, clientList);
    xcb_flush(connection);
}

TEST_F(X11Windows, TheActivationLinesTellWhetherAllWindowsAreHidden)
{
    const struct
    {
        const char *mode;
        const char *hidden;
    } cases[] = {{"", "0"}, {"--unmapped", "1"}, {"--no-window", "0"}};
    for (const auto &c : cases) {
        Client &client = startClient(QStringLiteral("Lens window"), QString::fromLatin1(c.mode));
        std::fflush(stderr);
        std::FILE *captured = std::tmpfile();
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(captured), STDERR_FILENO);
        api::vex_activiate_app_pid(int(client.pid()));
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        std::rewind(captured);
        std::string lines;
        char line[1024];
        while (std::fgets(line, sizeof line, captured))
            lines += line;
        std::fclose(captured);
        EXPECT_NE(lines.find(std::string("activiate running app isHidden is ") + c.hidden + "\n"), std::string::npos)
            << c.mode << "\n"
            << lines;
        client.process->kill();
        client.process->waitForFinished(5000);
        clients.pop_back();
    }
}

TEST_F(X11Windows, WithoutADisplayARunningProgramHasNoWindowList)
{
    installAs(QStandardPaths::findExecutable("sleep"));
    QProcess sleeper;
    sleeper.start("sleep", {"30"});
    ASSERT_TRUE(sleeper.waitForStarted(5000));
    const QByteArray display = qgetenv("DISPLAY");
    qunsetenv("DISPLAY");
    const VEXMacWindowDetectionResult result = api::detectWindowStateForBundleID(api::vex_lens_bundle_identifier());
    EXPECT_EQ(result.state, 1);
    EXPECT_TRUE(result.pids.contains(sleeper.processId()));
    EXPECT_EQ(vex_is_cam_window_visible(), 1);
    EXPECT_FALSE(vex_active_cam_window());
    qputenv("DISPLAY", display);
    sleeper.kill();
    sleeper.waitForFinished(5000);
}

} // namespace
