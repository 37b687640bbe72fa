// The status bar in the main frame's bottom area while the product main window
// streams to a local nginx ingest: the bar follows the stream's start and stop
// as the window reports them, shows the real send rate and live time, and the
// frame's first show starts the status report, which the stand-in of the
// product's service receives every 3000 ms.
#include "frame-status-fixture.h"

#include <vex-ui-css.h>
#include <vex-x-test-pointer.h>

#include <QImage>
#include <QScopeGuard>
#include <QSet>

#include <cstdlib>
#include <string>

namespace {

TEST_F(FrameStatus, TheBarInTheBottomAreaFollowsTheStreamAndTheReportReachesTheService)
{
    EXPECT_EQ(bar->parentWidget(), frame->bottomArea());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NE(frame->statusPanel(), nullptr);
    EXPECT_EQ(bar->resolutionText(), QStringLiteral("320x240"));
    EXPECT_EQ(bar->fpsText(), QStringLiteral("30fps"));
    // The frame's bottom edge holds the bar.
    const QRect area(frame->bottomArea()->mapTo(frame, QPoint()), frame->bottomArea()->size());
    EXPECT_GT(area.top(), frame->content()->mapTo(frame, QPoint()).y());
    EXPECT_FALSE(bar->isActive());

    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return bar->data().streamKbps > 200 && bar->data().networkTotal > 30 &&
                   bar->razeTitle()->liveDisplay()->elapsedSeconds() >= 2;
        },
        30000))
        << bar->data().streamKbps;
    EXPECT_TRUE(bar->cpuText().startsWith(QStringLiteral("CPU "))) << bar->cpuText().toStdString();
    EXPECT_EQ(bar->data().networkDropped, 0);
    const QString liveText = bar->razeTitle()->liveDisplay()->timeLabel()->text();
    EXPECT_TRUE(liveText.contains(QStringLiteral("00:00:"))) << liveText.toStdString();
    screenshot("frame_status_streaming");

    // The frame's first show started the status report: every 3000 ms a record
    // reaches the service, one sent while streaming with the send rate.
    EXPECT_TRUE(bar->statusMonitorRunning());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QJsonObject> records = services.statusRecords(kReportPath);
            return records.size() >= 2 && std::any_of(records.cbegin(), records.cend(), [](const QJsonObject &record) {
                       return record.value(QStringLiteral("streamBitrate")).toInt() > 200;
                   });
        },
        30000));
    const QList<QJsonObject> records = services.statusRecords(kReportPath);
    for (const QJsonObject &record : records) {
        for (const char *key :
             {"userID", "syloSession", "renderFPS", "streamBitrate", "recordBitrate", "unixTime", "cpuUsageVexil",
              "memoryUsing", "availableStorage", "realRenderFPS", "dropNetworkFrame", "streamOutputFPS"})
            EXPECT_TRUE(record.contains(QLatin1String(key))) << key;
        EXPECT_EQ(record.value(QStringLiteral("renderFPS")).toInt(), 30);
        EXPECT_EQ(record.value(QStringLiteral("dropNetworkFrame")).toInt(), 0);
    }
    const qint64 last = records.last().value(QStringLiteral("unixTime")).toInteger();
    const qint64 gap = last - records[records.size() - 2].value(QStringLiteral("unixTime")).toInteger();
    // Periodic, not a burst: a report held up by a busy machine comes late and the next one closer,
    // but there are never more reports than intervals (a coarse timer may be 5% early) since the start.
    EXPECT_LE(qint64(records.size()), (last - monitorStartedAfter) / 2850) << "gap " << gap;
    EXPECT_LE(gap, 6000);
    EXPECT_GT(records.last().value(QStringLiteral("memoryUsing")).toInteger(), 1);
    // While live the about dialog offers no update check, and keeps it so after the stop.
    auto about = std::make_unique<VEXAboutView>();
    auto *check = about->findChild<QPushButton *>(QStringLiteral("checkUpdateButton"));
    EXPECT_FALSE(check->isEnabled());

    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->razeTitle()->liveDisplay()->isCounting(); }, 5000));
    EXPECT_EQ(bar->razeTitle()->liveDisplay()->timeLabel()->text(), QStringLiteral("00:00:00"));
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(VEXAboutView().findChild<QPushButton *>(QStringLiteral("checkUpdateButton"))->isEnabled());
    screenshot("frame_status_stopped");
}

// The encoding button waits while a go-live request is pending and otherwise
// opens the video settings.
TEST_F(FrameStatus, TheEncodingButtonWaitsForAPendingGoLiveAndAsksForTheVideoSettings)
{
    QWidget *encoding = bar->encodingButton();
    ASSERT_NE(encoding, nullptr);
    emit frame->onGolivePending(true);
    EXPECT_FALSE(encoding->isEnabled());
    emit frame->onGolivePending(false);
    EXPECT_TRUE(encoding->isEnabled());
    QSignalSpy asked(bar, &VEXBasicStatusBar::encodingSettingsRequested);
    // The settings dialog the request opens is answered at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    closer.start(100);
    QTest::mouseClick(encoding, Qt::LeftButton, {}, encoding->rect().center());
    closer.stop();
    EXPECT_EQ(asked.size(), 1);
}

// The gear after the resolution and frame rate says, under the pointer, that it opens the video settings.
TEST_F(FrameStatus, TheEncodingButtonSaysWhatItOpens)
{
    QWidget *encoding = bar->encodingButton();
    ASSERT_NE(encoding, nullptr);
    auto *gear = encoding->findChild<QLabel *>(QStringLiteral("encodingSettingIcon"));
    ASSERT_NE(gear, nullptr);
    QTest::mouseMove(gear, gear->rect().center());
    QTest::mouseMove(gear, gear->rect().center() + QPoint(1, 0));
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000)) << "a tooltip shows over the gear";
    EXPECT_EQ(QToolTip::text(), QTStr("Basic.StatusBar.VideoSettings.Tip"));
    EXPECT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_frame_status_settings_tip")));
    QToolTip::hideText();
}

TEST_F(FrameStatus, TheUpdateDialogFollowsTheFrame)
{
    RIRStudioAPI *api = basic->getApi();
    ASSERT_NE(api, nullptr);
    // Hiding the frame while the dialog is up ends it as "later".
    bool wasUp = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = nullptr;
        wasUp = QTest::qWaitFor(
            [&] {
                dialog = frame->findChild<VEXUpdateView *>();
                return dialog && dialog->isVisible();
            },
            10000);
        screenshot("frame_update_dialog");
        frame->hide();
    });
    EXPECT_FALSE(api->vex_show_update_info_view(false, QStringLiteral("9.0.0.1"), QString(), QString(), true, frame));
    EXPECT_TRUE(wasUp);

    // Opened while the frame is hidden, it waits hidden and comes up with the frame.
    bool waitedHidden = false;
    QTimer::singleShot(300, [&] {
        QPointer<VEXUpdateView> dialog = frame->findChild<VEXUpdateView *>();
        waitedHidden = dialog && !dialog->isVisible();
        frame->show();
        if (!QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }, 10000)) {
            if (dialog)
                dialog->reject();
            return;
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("nowUpdateBtn")), Qt::LeftButton);
    });
    EXPECT_TRUE(api->vex_show_update_info_view(false, QStringLiteral("9.0.0.1"), QString(), QString(), true, frame));
    EXPECT_TRUE(waitedHidden);
}

TEST_F(FrameStatus, TheSideBarsOwnButtonsOpenTheirWindows)
{
    // The chat button: the first use floats the chat beside the frame's right edge and stores
    // that; later uses toggle it.
    QDockWidget *chat = basic->Ui()->chatDock;
    config_set_bool(global, "ChatConfig", "initializedGeometry", false);
    chat->setFloating(false);
    chat->hide();
    frame->on_chat_clicked();
    EXPECT_TRUE(chat->isFloating());
    const QPoint corner = frame->mapToGlobal(QPoint(frame->frameGeometry().width(), 0));
    EXPECT_EQ(chat->geometry().top(), corner.y() - 28);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(config_get_bool(global, "ChatConfig", "initializedGeometry"));
    EXPECT_FALSE(config_get_bool(global, "ChatConfig", "isResetDockClicked"));
    const char *state = config_get_string(global, "BasicWindow", "DockState");
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(QByteArray::fromBase64(state).isEmpty());
    screenshot("frame_chat_dock");
    frame->on_chat_clicked();
    EXPECT_FALSE(chat->isVisible());
    frame->on_chat_clicked();
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(chat->property("vis").toBool());
    // The start's call only places a dock that was never placed.
    frame->showChatView(false, true);
    EXPECT_TRUE(chat->isVisible());
    // A reset dock is placed again on the next click.
    config_set_bool(global, "ChatConfig", "isResetDockClicked", true);
    chat->setFloating(false);
    frame->on_chat_clicked();
    EXPECT_TRUE(chat->isFloating());
    EXPECT_TRUE(chat->isVisible());
    EXPECT_FALSE(config_get_bool(global, "ChatConfig", "isResetDockClicked"));

    // A widget the frame hides gives up its place in the layout.
    QWidget row;
    auto *rowLayout = new QHBoxLayout(&row);
    auto *kept = new QLabel(QStringLiteral("kept"));
    auto *gone = new QLabel(QStringLiteral("gone"));
    QSizePolicy retained = gone->sizePolicy();
    retained.setRetainSizeWhenHidden(true);
    gone->setSizePolicy(retained);
    rowLayout->addWidget(kept);
    rowLayout->addWidget(gone);
    row.show();
    frame->hiddenWidget(gone);
    EXPECT_TRUE(gone->isHidden());
    EXPECT_FALSE(gone->sizePolicy().retainSizeWhenHidden());
    frame->hiddenWidget(nullptr);

    // The remote-control window is shown and hidden by its button.
    QWidget remote;
    frame->remoteControlClicked();
    frame->setRemoteControlView(&remote);
    frame->initRemoteControlView(false);
    EXPECT_FALSE(remote.isVisible());
    frame->remoteControlClicked();
    EXPECT_TRUE(remote.isVisible());
    frame->remoteControlClicked();
    EXPECT_FALSE(remote.isVisible());
    frame->initRemoteControlView(true);
    EXPECT_TRUE(remote.isVisible());
    frame->setRemoteControlView(nullptr);

    // The resolution button opens the guide over the frame and comes back unchecked.
    QWidget *guideParent = nullptr;
    VEXMainView::setResolutionGuideOpener([&](QWidget *parent) { guideParent = parent; });
    auto *resolution = frame->findChild<QPushButton *>(QStringLiteral("ResolutionBtn"));
    ASSERT_NE(resolution, nullptr);
    QTest::mouseClick(resolution, Qt::LeftButton);
    EXPECT_EQ(guideParent, frame);
    EXPECT_FALSE(resolution->isChecked());
    VEXMainView::setResolutionGuideOpener({});
}

// Where the floating chat overlaps the frame (its side bar), the screen shows the chat's own pixels: of the
// pixels where the chat and the frame draw differently, the screen holds the chat's. 0 when they never
// differ there.
double chatShownOverFrame(QDockWidget *chat, QWidget *frame, int *differing)
{
    const QRect overlap = chat->frameGeometry().intersected(frame->frameGeometry());
    *differing = 0;
    if (overlap.isEmpty())
        return 0;
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().copy(overlap);
    const QImage own = chat->grab().toImage().copy(QRect(chat->mapFromGlobal(overlap.topLeft()), overlap.size()));
    const QImage under = frame->grab(QRect(frame->mapFromGlobal(overlap.topLeft()), overlap.size())).toImage();
    const auto near = [](QRgb a, QRgb b, int by) {
        return std::abs(qRed(a) - qRed(b)) <= by && std::abs(qGreen(a) - qGreen(b)) <= by &&
               std::abs(qBlue(a) - qBlue(b)) <= by;
    };
    int chatShown = 0;
    for (int y = 0; y < overlap.height() && y < own.height() && y < under.height(); ++y)
        for (int x = 0; x < overlap.width() && x < own.width() && x < under.width(); ++x) {
            if (near(own.pixel(x, y), under.pixel(x, y), 24))
                continue;
            ++*differing;
            chatShown += near(screen.pixel(x, y), own.pixel(x, y), 12);
        }
    return *differing ? double(chatShown) / *differing : 0;
}

// The chat's first place overlaps the frame's side bar on a full-width frame; it stands in front of the
// frame, with no window manager to keep it there: whether it is placed before the frame shows or the start
// raises the frame after placing it, and when the side bar's button shows it again.
TEST_F(FrameStatus, TheChatStandsInFrontOfTheFramesSideBar)
{
    QDockWidget *chat = basic->Ui()->chatDock;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct
    {
        const char *name;
        bool placedBeforeShow;
    } cases[] = {{"placed-before-the-frame-shows", true}, {"frame-raised-after-placing", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        config_set_bool(global, "ChatConfig", "initializedGeometry", false);
        chat->setFloating(false);
        chat->hide();
        frame->hide();
        frame->setGeometry(0, 0, screen.width() - 155, 900);
        if (c.placedBeforeShow) {
            frame->showChatView(false, true);
            frame->show();
        } else {
            frame->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
            frame->showChatView(false, true);
            basic->SetShowing(true, false);
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible() && chat->isFloating(); }, 5000));
        QTest::qWait(500);
        EXPECT_LT(chat->geometry().left(), frame->frameGeometry().right()) << "the chat overlaps the frame";
        EXPECT_LE(chat->frameGeometry().right(), screen.right()) << "kept on the screen";
        EXPECT_GT(chat->frameGeometry().right(), screen.right() - 5) << "at the screen's right edge";
        screenshot((std::string("chat_in_front_") + c.name).c_str());
        int differing = 0;
        EXPECT_GT(chatShownOverFrame(chat, frame, &differing), 0.9) << "the frame covers the chat";
        EXPECT_GT(differing, 100);
    }

    // The side bar's button hides and shows it again; the frame raised at a wake-up keeps it behind it no more.
    frame->on_chat_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chat->isVisible(); }, 3000));
    frame->on_chat_clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible(); }, 3000));
    basic->SetShowing(true, false);
    QTest::qWait(500);
    screenshot("chat_in_front_after_the_button");
    int differing = 0;
    EXPECT_GT(chatShownOverFrame(chat, frame, &differing), 0.9) << "the frame covers the chat";
    EXPECT_GT(differing, 100);
    chat->hide();
    chat->setFloating(false);
}

// A real X Escape with the keyboard in the floating chat closes it as the side bar's chat button does
// (its "vis" kept), and the button shows it again; an Escape in the main window leaves a docked chat.
TEST_F(FrameStatus, ARealEscapeClosesTheFloatingChat)
{
    vex::test::XTestPointer x;
    ASSERT_TRUE(x.ready()) << "the X server's test extension";
    QDockWidget *chat = basic->Ui()->chatDock;
    config_set_bool(global, "ChatConfig", "initializedGeometry", false);
    frame->showChatView(false, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible() && chat->isFloating(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    chat->setProperty("vis", true);
    chat->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chat));
    QWidget *inside = nullptr;
    for (QWidget *child : chat->widget()->findChildren<QWidget *>())
        if (child->isVisible() && child->focusPolicy() != Qt::NoFocus) {
            inside = child;
            break;
        }
    if (inside) {
        inside->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return inside->hasFocus(); }, 2000));
    }
    x.moveTo(chat->mapToGlobal(chat->rect().center()));
    x.key(0xff1b);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chat->isVisible(); }, 3000)) << "Escape leaves the chat open";
    EXPECT_TRUE(chat->property("vis").toBool()) << "hidden as the side bar's button hides it";
    frame->on_chat_clicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return chat->isVisible(); }, 3000)) << "the side bar's button shows it again";

    chat->setFloating(false);
    chat->show();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    x.moveTo(frame->mapToGlobal(QPoint(200, 200)));
    x.key(0xff1b);
    QTest::qWait(300);
    EXPECT_TRUE(chat->isVisible()) << "an Escape in the main window hid the docked chat";
    chat->hide();
}

// The bright blobs of a picture (4-connected, brighter than `above` in every channel): their bounds.
QList<QRect> brightBlobs(const QImage &picture, int above)
{
    QList<QRect> blobs;
    QSet<qint64> seen;
    const auto bright = [&](int x, int y) {
        const QRgb c = picture.pixel(x, y);
        return qRed(c) > above && qGreen(c) > above && qBlue(c) > above;
    };
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            if (!bright(x, y) || seen.contains(qint64(y) * picture.width() + x))
                continue;
            QRect bounds(x, y, 1, 1);
            QList<QPoint> todo{{x, y}};
            seen.insert(qint64(y) * picture.width() + x);
            while (!todo.isEmpty()) {
                const QPoint p = todo.takeLast();
                bounds |= QRect(p, QSize(1, 1));
                for (const QPoint next : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
                    if (!picture.rect().contains(next) || !bright(next.x(), next.y()) ||
                        seen.contains(qint64(next.y()) * picture.width() + next.x()))
                        continue;
                    seen.insert(qint64(next.y()) * picture.width() + next.x());
                    todo.append(next);
                }
            }
            blobs.append(bounds);
        }
    return blobs;
}

// Under the application's sheets, the "more" buttons of the floating chat's title and of a docked dock's
// header draw three round dots on the screen: each dot's blob is as wide as it is high.
TEST_F(FrameStatus, TheMoreButtonsOfTheDockTitlesDrawRoundDots)
{
    vex_set_global_css(VEXUiApp::globalCssNames(), {QString()});
    const auto sheets = qScopeGuard([] { vex_set_global_css({}, {}); });
    QDockWidget *chat = basic->Ui()->chatDock;
    config_set_bool(global, "ChatConfig", "initializedGeometry", false);
    frame->showChatView(false, true);
    QDockWidget *scenes = basic->Ui()->scenesDock;
    scenes->setFloating(false);
    scenes->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible() && chat->isFloating(); }, 5000));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chat));
    QTest::qWait(500);
    screenshot("more_buttons");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    // The floating chat and each docked dock whose header shows its more button.
    QList<QDockWidget *> docks{chat};
    for (QDockWidget *dock : basic->findChildren<QDockWidget *>())
        if (dock != chat && dock->isVisible() && !dock->isFloating())
            docks.append(dock);
    int checked = 0;
    for (QDockWidget *dock : docks) {
        SCOPED_TRACE(dock->objectName().toStdString());
        QWidget *more = nullptr;
        for (QWidget *button : dock->findChildren<QWidget *>(QStringLiteral("advButton")))
            if (button->isVisible() && button->property("useFor").toString() == QLatin1String("dockTitle"))
                more = button;
        if (!more) {
            EXPECT_NE(dock, chat) << "the chat's title shows its more button";
            continue;
        }
        ++checked;
        const QRect place(more->mapToGlobal(QPoint(0, 0)), more->size());
        EXPECT_EQ(place.size(), QSize(24, 24));
        const QList<QRect> dots = brightBlobs(screen.copy(place), 120);
        ASSERT_EQ(dots.size(), 3) << "button " << place.width() << "x" << place.height();
        for (const QRect &dot : dots) {
            EXPECT_GE(dot.width(), 2);
            EXPECT_LE(std::abs(dot.width() - dot.height()), 1)
                << "a dot drawn " << dot.width() << "x" << dot.height() << " in a button of " << place.width() << "x"
                << place.height();
        }
    }
    EXPECT_GE(checked, 2) << "the chat's and a docked dock's more buttons";
    chat->hide();
    chat->setFloating(false);
}

} // namespace
