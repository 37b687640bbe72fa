// The contact dialog: its address and message rules, the attachment limits and
// list, the protected error prefix, the diagnostic file (a fresh file in a
// folder of its own on every send, removed afterwards) and the send against
// the product services' stand-in, where a refused upload stays a failure.
#include <vex-studio-screenshot.h>
#include <VEXContactAttachments.h>
#include <VEXContactView.h>

#include <RIRApp.h>
#include <RIRStudioAPI.h>

#include <VEXAlertView.h>
#include <VEXCopyLabel.h>
#include <VEXRadioButton.h>
#include <libnetclient.h>
#include <vex-deployment.h>
#include <vex-modal-answer.h>
#include <vex-product-stand-in.h>
#include <vex-test-log-lines.h>

#include <rir/rir-module.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QScopeGuard>
#include <QSet>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

namespace {

// The size is set with resize(), so a file at the limit of megabytes needs no content written by
// the test. A failed open or resize is recorded as a test failure but the path is still returned.
// The folder's QTemporaryDir removes the file, so it has to outlive every use of the path.
QString makeFile(const QTemporaryDir &folder, const QString &name, qint64 size)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    return path;
}

// A file that cannot be opened gives an empty string, the same as an empty file. A caller
// comparing against expected text therefore fails in its own check instead of stopping here.
QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void screenshot(QWidget *widget, const char *name)
{
    vex::test::saveScreenshot(widget, QLatin1String(name));
}

TEST(ContactRules, AddressesMessagesAndFileFormats)
{
    using namespace vex::contact;
    // The last label passes with two letters (ex) and three (com) and fails with one (c) and seven
    // (example). An underscore in the domain and a second @ are refused, while a backslash before
    // the @ is allowed. A letter outside ASCII, as in usér, is refused, which is why the table is
    // read as UTF-8.
    const std::pair<const char *, bool> mails[] = {
        {"user@mail.example", false}, // seven letters in the last label
        {"user@mail.ex", true},       {"user.name+tag@sub.mail.com", true},
        {"user@mail.c", false},       {"user@mail_x.com", false},
        {"user@@mail.com", false},    {"a\\b@mail.com", true},
        {"usér@mail.com", false},     {"", false},
    };
    for (const auto &[mail, valid] : mails)
        EXPECT_EQ(checkMailValid(QString::fromUtf8(mail)), valid) << mail;

    // Two conditions meet here: at least ten code points, and at least one of them a letter. Nine
    // letters fail and ten pass. The punctuation line is 15 characters long and the emoji line is
    // over ten as well, yet both fail for want of a letter. Nine emoji and an "a" are 19 UTF-16
    // units but ten code points, and the Japanese line is exactly ten characters.
    const std::pair<QString, bool> messages[] = {
        {QStringLiteral("abcdefghi"), false},
        {QStringLiteral("abcdefghij"), true},
        {QStringLiteral("   ...!!!???   "), false},
        {QString::fromUtf8("😀😀😀😀😀 ❤️❤️ !!!"), false},
        {QString::fromUtf8("😀😀😀😀😀😀😀😀😀a"), true}, // ten code points, one a letter
        {QString::fromUtf8("日本語のテキストです"), true},
    };
    for (const auto &[message, valid] : messages)
        EXPECT_EQ(checkMessageValid(message), valid) << message.toStdString();

    // Only the last suffix counts and its case does not: PNG passes, and archive.tar.gz is judged
    // by gz. For .zip QFileInfo takes everything after the leading dot as the suffix, so it
    // passes. None of these files exists, the rule works on the name alone.
    const std::pair<const char *, bool> files[] = {
        {"shot.PNG", true}, {"clip.mp4", true}, {"notes.txt", true}, {"archive.tar.gz", false},
        {"noext", false},   {"run.exe", false}, {".zip", true},
    };
    for (const auto &[name, valid] : files)
        EXPECT_EQ(checkFileFormatValid(QFileInfo(QString::fromLatin1(name))), valid) << name;
}

// One view goes through all the steps, so each count builds on the one before: 0 after the
// oversized file, 1, still 1, 2, still 2, 3, and 2 after the deletion. Moving or removing a step
// shifts the expected numbers of those after it. The tip holds the message of the latest refusal
// and is empty again after an add that was accepted in full.
TEST(ContactAttachments, LimitsOfSizeCountAndFormat)
{
    QTemporaryDir folder;
    VEXContactView view;
    // The limit itself is already too much: a file of exactly kMaxFileBytes is refused and one a
    // single byte smaller is taken.
    const QString big = makeFile(folder, "big.png", vex::contact::kMaxFileBytes);
    const QString almost = makeFile(folder, "almost.png", vex::contact::kMaxFileBytes - 1);
    view.addFiles({big});
    EXPECT_TRUE(view.attachments().isEmpty());
    EXPECT_EQ(view.tipText(), QCoreApplication::translate("VEXContactView", "Contact.Report.File.Max10M"));
    view.addFiles({almost});
    ASSERT_EQ(view.attachments().size(), 1);
    EXPECT_TRUE(view.tipText().isEmpty());
    // Held and selected files of 20 MiB together are refused as a whole.
    const QString rest = makeFile(folder, "rest.png", vex::contact::kMaxTotalBytes - (vex::contact::kMaxFileBytes - 1));
    // The held file has kMaxFileBytes - 1 bytes and this one is sized to bring the sum to exactly
    // kMaxTotalBytes, so the total limit is exclusive too. If the total is at least twice the
    // limit for one file, this file also breaks the single limit, and the expected tip then shows
    // that the total is reported first.
    view.addFiles({rest});
    EXPECT_EQ(view.attachments().size(), 1);
    EXPECT_EQ(view.tipText(), QCoreApplication::translate("VEXContactView", "Contact.Report.File.Max20M"));
    // A suffix in capitals passes, one outside the list does not; the good one stays.
    const QString upper = makeFile(folder, "UPPER.PNG", 10);
    const QString bad = makeFile(folder, "tool.exe", 10);
    // Format is judged file by file, unlike the total size and the count, which turn down the
    // whole selection. The tip still reports the format error although one file of the pair was
    // added.
    view.addFiles({upper, bad});
    EXPECT_EQ(view.attachments().size(), 2);
    EXPECT_EQ(view.tipText(), QCoreApplication::translate("VEXContactView", "Contact.File.Format.Error"));
    // Two held and three selected make five: none is added.
    view.addFiles({makeFile(folder, "a.txt", 1), makeFile(folder, "b.txt", 1), makeFile(folder, "c.txt", 1)});
    // Even the files that would still have fitted are left out, so the two held before remain.
    EXPECT_EQ(view.attachments().size(), 2);
    EXPECT_EQ(view.tipText(), QCoreApplication::translate("VEXContactView", "Contact.File.Max.Count"));

    // A long name is elided to 311 pixels: the item is 349 wide; deleting renumbers.
    const QString longName = makeFile(folder, QString(120, QLatin1Char('n')) + QStringLiteral(".txt"), 1);
    // The name is 124 characters long, far more than 311 pixels hold. The remaining 38 of the
    // item's 349 pixels surround the name. This add also brings the list to three, so the new item
    // sits at index 2.
    view.addFiles({longName});
    ASSERT_EQ(view.attachments().size(), 3);
    auto *list = view.findChild<QListWidget *>(QStringLiteral("tagListWidget"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 3);
    auto *item = qobject_cast<VEXFileItemView *>(list->itemWidget(list->item(2)));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->width(), 349);
    // U+2026 is the single ellipsis character that Qt's eliding puts at the end.
    EXPECT_TRUE(item->fileName().endsWith(QChar(0x2026)));
    // The spy has to be connected before the click. The signal's argument is the position of the
    // item in the list, counted from 0, so the third attachment reports 2.
    QSignalSpy deleted(item, &VEXFileItemView::deleteItem);
    item->deleteButton()->click();
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted.first().first().toInt(), 2);
    EXPECT_EQ(view.attachments().size(), 2);
    EXPECT_TRUE(view.tipText().isEmpty());

    // A disabled file button neither changes nor signals.
    VEXFileButton button;
    QSignalSpy selected(&button, &VEXFileButton::fileSelected);
    // QTest delivers the mouse events straight to the button, so it works without being shown. The
    // status property is what the state is read from: "disable", then "clicked" between press and
    // release.
    button.setFileButtonEnabled(false);
    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(selected.size(), 0);
    EXPECT_EQ(button.property("status").toString(), QStringLiteral("disable"));
    button.setFileButtonEnabled(true);
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(button.property("status").toString(), QStringLiteral("clicked"));
    QTest::mouseRelease(&button, Qt::LeftButton);
    // The spy has been counting since before the button was disabled, so exactly one signal in
    // total also means that the disabled press left nothing behind to be delivered later.
    EXPECT_EQ(selected.size(), 1);
}

// The file button's icon and the attachment's delete icon come from the dialog's style sheet,
// with a picture for each state the controls take.
TEST(ContactAttachments, TheFileControlsShowAPictureForEachState)
{
    QTemporaryDir folder;
    VEXContactView view;
    // The view is shown and exposed before anything is measured, because the pictures are compared
    // as they are really drawn with the style sheet applied.
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.addFiles({makeFile(folder, "screen.png", 10)});
    auto *button = view.findChild<VEXFileButton *>();
    auto *list = view.findChild<QListWidget *>(QStringLiteral("tagListWidget"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 1);
    auto *item = qobject_cast<VEXFileItemView *>(list->itemWidget(list->item(0)));
    ASSERT_NE(item, nullptr);
    QWidget *icon = button->findChild<QWidget *>(QStringLiteral("fileIconLabel"));
    QWidget *remove = item->findChild<QWidget *>(QStringLiteral("deleteIcon"));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(remove, nullptr);
    // The brightest pixel a control draws: none at all without a picture.
    auto brightest = [](QWidget *widget) {
        // grab() renders the widget into a pixmap, so the measurement does not depend on other
        // windows lying on top of it.
        const QImage image = widget->grab().toImage();
        int best = 0;
        // Each pixel's grey value is weighted by its opacity, so a transparent one counts as 0
        // whatever its colour. A grey of 200 at alpha 128 counts as 200 * 128 / 255 = 100.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                best = std::max(best, qGray(image.pixel(x, y)) * qAlpha(image.pixel(x, y)) / 255);
        return best;
    };
    // The events are made by hand so that the real pointer need not move. sendEvent() delivers
    // them before it returns, which lets the next line measure the new state at once. They go to
    // the button or the item while the child icon is measured, so the parent must pass its state
    // on to the icon.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent leave(QEvent::Leave);

    const int normal = brightest(icon);
    EXPECT_GT(normal, 100) << "the file button shows its icon";
    QApplication::sendEvent(button, &enter);
    EXPECT_GT(brightest(icon), normal) << "brighter under the pointer";
    screenshot(&view, "contact_attachment_hover");
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-app-dialogs_contact_attachment_hover"));
    // The pointer has to leave before the button is disabled. The comparison with the normal
    // picture then covers the disabled state alone and no remains of the hover.
    QApplication::sendEvent(button, &leave);
    button->setFileButtonEnabled(false);
    EXPECT_LT(brightest(icon), normal) << "dimmed while disabled";
    button->setFileButtonEnabled(true);

    const int removeNormal = brightest(remove);
    EXPECT_GT(removeNormal, 60) << "the attachment shows its delete icon";
    QApplication::sendEvent(item, &enter);
    EXPECT_GT(brightest(remove), removeNormal);
    QApplication::sendEvent(item, &leave);
    // Drawing the same state twice gives the same pixels, so equality can be asked for here and
    // not just "darker than before".
    EXPECT_EQ(brightest(remove), removeNormal);
}

// A press that began on the file button picks files even when the pointer is let go outside it.
TEST(ContactAttachments, AReleaseOutsideTheFileButtonStillPicks)
{
    // A larger host leaves room to release outside the button but still inside the window. The
    // point (200, 80) is in the button's own coordinates: beyond its 120 by 30 pixels, and at
    // (220, 100) in the 300 by 120 host.
    QWidget host;
    host.resize(300, 120);
    auto *button = new VEXFileButton(&host);
    button->setGeometry(20, 20, 120, 30);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QSignalSpy selected(button, &VEXFileButton::fileSelected);
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(button->property("status").toString(), QStringLiteral("clicked"));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(200, 80));
    EXPECT_EQ(selected.size(), 1);
    // The status goes back to "normal" after the release, so the pressed look does not stick when
    // the pointer ends up elsewhere.
    EXPECT_EQ(button->property("status").toString(), QStringLiteral("normal"));
}

// The dialog measures and elides an attachment's name in the font of the style sheet the
// name is drawn in, whatever font the application has.
TEST(ContactAttachments, TheNameIsMeasuredInTheFontItIsDrawnIn)
{
    // The application font is shared by all tests in the process, so the guard puts it back even
    // when an ASSERT leaves the test early. Being declared before the view, it runs after the view
    // is gone.
    const QFont appFont = QApplication::font();
    auto restore = qScopeGuard([&] { QApplication::setFont(appFont); });
    QFont large = appFont;
    // 24 pixels is twice the style sheet's 12. Measuring with the application's font would make
    // the widths and the eliding below clearly different.
    large.setPixelSize(24);
    QApplication::setFont(large);

    QTemporaryDir folder;
    VEXContactView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString name = QStringLiteral("holiday-stream.png");
    const QString longName = QString(80, QLatin1Char('w')) + QStringLiteral(".png");
    // Row 0 holds a name that may be shown whole, row 1 one of 80 w's that has to be elided. The
    // loop picks the expected text by the row, so the order of the files matters.
    view.addFiles({makeFile(folder, name, 10), makeFile(folder, longName, 10)});
    auto *list = view.findChild<QListWidget *>(QStringLiteral("tagListWidget"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    for (int row = 0; row < 2; ++row) {
        auto *item = qobject_cast<VEXFileItemView *>(list->itemWidget(list->item(row)));
        ASSERT_NE(item, nullptr);
        auto *label = item->findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(item->fileNameLabelFont().pixelSize(), 12) << "the style sheet's font";
        EXPECT_EQ(label->font().pixelSize(), 12) << "the name is drawn in the style sheet's font";
        const QFontMetrics drawn(label->font());
        const QString shown = row == 0 ? name : longName;
        // elidedText() returns a text that fits unchanged, so one expectation serves both rows.
        // The expected width below is 38 pixels plus the text's width, capped at 311: an elided
        // name gives 38 + 311 = 349.
        EXPECT_EQ(item->fileName(), drawn.elidedText(shown, Qt::ElideRight, 311));
        // The label's own size hint may round the text's width up by a pixel.
        EXPECT_NEAR(item->width(), 38 + std::min(drawn.horizontalAdvance(shown), 311), 1);
        EXPECT_GE(label->width(), drawn.horizontalAdvance(item->fileName())) << "the shown name is not cut";
    }
    screenshot(&view, "contact_attachment_names");
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-app-dialogs_contact_attachment_names"));
}

TEST(ContactPrefix, TheErrorTextIsProtectedAndCountsTowardsTheLimits)
{
    // The view puts a line break after the error text, so the protected part is 12 + 1 = 13
    // characters and the user's own text starts on the second line.
    VEXContactView view(QStringLiteral("Error 123456"));
    view.show();
    auto *edit = view.findChild<QTextEdit *>(QStringLiteral("textEdit"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->toPlainText(), QStringLiteral("Error 123456\n"));
    // Typing inside the prefix is undone once the queued check runs.
    QTextCursor cursor(edit->document());
    // Position 3 lies inside "Error". The text goes in through a cursor on the document and not
    // through key events, so the protection has to react to the changed text itself. The check is
    // queued, hence the wait that keeps the event loop running.
    cursor.setPosition(3);
    cursor.insertText(QStringLiteral("X"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->toPlainText() == QStringLiteral("Error 123456\n"); }, 5000));
    // Typing after it stays; 6000 characters are cut at 5000, prefix included.
    edit->moveCursor(QTextCursor::End);
    // The insertion happens at the editor's own cursor, which is moved to the end first so that it
    // does not touch the prefix. 13 + 6000 characters are cut to 5000, which leaves 4987 of the
    // w's.
    edit->insertPlainText(QString(6000, QLatin1Char('w')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit->toPlainText().size() == 5000; }, 5000));
    EXPECT_TRUE(edit->toPlainText().startsWith(QStringLiteral("Error 123456\nwww")));
    // The send button waits for a type and a valid address.
    EXPECT_FALSE(view.sendEnabled());
    view.findChild<QLineEdit *>(QStringLiteral("emailLineEdit"))->setText(QStringLiteral("user@mail.com"));
    EXPECT_FALSE(view.sendEnabled());
    QTest::mouseClick(view.findChild<VEXRadioButton *>(QStringLiteral("radioButtonTypeAdvice")), Qt::LeftButton);
    EXPECT_TRUE(view.sendEnabled());
    screenshot(&view, "contact_dialog");
}

class ContactSend : public testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        api = new RIRStudioAPI(nullptr);
        vex_frontend_set_callbacks_internal(api);
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
    }
    void TearDown() override
    {
        SetGlobalConfig(nullptr);
        config_close(global);
        vex_frontend_set_callbacks_internal(nullptr);
        delete api;
        vex::http::Initializer::cleanup();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // Fills in everything the send button waits for: an address, a message of 20 characters and a
    // type. The wait allows for checks that run from the event loop. An ASSERT in a helper only
    // leaves the helper, so a caller goes on after a failure here.
    void fill(VEXContactView &view)
    {
        view.findChild<QLineEdit *>(QStringLiteral("emailLineEdit"))->setText(QStringLiteral("user@mail.com"));
        view.findChild<QTextEdit *>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("The preview is dark."));
        QTest::mouseClick(view.findChild<VEXRadioButton *>(QStringLiteral("radioButtonTypeError")), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.sendEnabled(); }, 5000));
    }

    QList<vex::test::RecordedRequest> contacts()
    {
        QList<vex::test::RecordedRequest> found;
        for (const auto &request : services.server().requests())
            if (request.path == vex::test::ProductStandIn::contactPath())
                found.append(request);
        return found;
    }

    // Members are destroyed in reverse order, so the folder with global.ini outlives the others.
    // The configuration itself is closed earlier, in TearDown.
    QTemporaryDir folder;
    config_t *global = nullptr;
    vex::test::ProductStandIn services;
    RIRStudioAPI *api = nullptr;
};

TEST_F(ContactSend, TheDiagnosticFileIsFreshForEverySendAndGoesAfterIt)
{
    rir_scene_t *scene = rir_scene_create("Main");
    // The colour source may be missing. Then nothing is added to the scene, and its line in the
    // file is not asked for further down.
    rir_source_t *colour = rir_source_create("color_source", "Back", nullptr, nullptr);
    rir_sceneitem_t *back = colour ? rir_scene_add(scene, colour) : nullptr;
    (void)back;
    rir_sceneitem_t *group = rir_scene_add_group(scene, "Group");
    (void)group;
    VEXContactView view;
    const QString first = view.WriteUserDetailInfo();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("userInfo.txt"));
    // Both checks are needed: the path lies under the temporary folder, and the file's own folder
    // is not that folder itself. The name stays userInfo.txt each time, so only a folder of its
    // own keeps two files apart.
    EXPECT_TRUE(first.startsWith(QDir::tempPath()));
    EXPECT_NE(QFileInfo(first).absolutePath(), QDir::tempPath()) << "a folder of its own";
    const QString text = readAll(first);
    for (const char *part :
         {"Base Info:\n  VexilRazeStudio Version: ", "\n  VexilSession: ", "\n\nLoaded Scenes:\n", "  scene 'Main':\n",
          "    source: Group(group)\n", "\n\nDefault Audio Mixer:\n", "\n\nAudio monitoring device:\n  Name: "})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    // The core runs without video and audio here: their blocks are left out.
    rir_video_info video{};
    // The presence of the block is compared with what the core itself reports, so the check holds
    // with and without video. The audio block is treated the same way.
    EXPECT_EQ(text.contains(QStringLiteral("Video Settings:")), rir_get_video_info(&video));
    rir_audio_info audio{};
    EXPECT_EQ(text.contains(QStringLiteral("Audio Settings:")), rir_get_audio_info(&audio));
    if (colour) {
        EXPECT_TRUE(text.contains(QStringLiteral("    source: Back(color_source)\n")));
    }
    EXPECT_FALSE(text.contains(QStringLiteral("userID")));
    // Another program's file of the same name in the temporary folder stays untouched.
    const QString shared = QDir::temp().filePath(QStringLiteral("userInfo.txt"));
    // A leftover from an earlier run is removed first. The inner block then closes the file, which
    // flushes its text to disk before the view writes again.
    QFile::remove(shared);
    {
        QFile other(shared);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("someone else's");
    }
    // The same view writes twice, since it is the view that has to remember its previous file in
    // order to remove it.
    const QString second = view.WriteUserDetailInfo();
    EXPECT_NE(second, first);
    EXPECT_FALSE(QFile::exists(first)) << "the previous file goes with the next write";
    EXPECT_EQ(readAll(shared), QStringLiteral("someone else's"));
    QFile::remove(shared);
    // The test gives back its own references; the scene held one of its own on the source it
    // contains.
    rir_source_release(colour);
    rir_scene_release(scene);
}

TEST_F(ContactSend, ASentInquiryClosesTheDialogAndARefusedOneStaysAFailure)
{
    // Sent: the dialog accepts, the address is kept for the next time, the diagnostic file went along and is gone.
    {
        // The block ends this view before the next one is built, so the address found there can
        // only have come through the configuration.
        VEXContactView view;
        view.show();
        fill(view);
        // The click returns only when the whole send is over, so the result, the recorded request
        // and the stored address can be checked right after it without waiting.
        QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
        EXPECT_EQ(view.result(), QDialog::Accepted);
        EXPECT_EQ(view.lastResult(), 1);
        ASSERT_EQ(contacts().size(), 1);
        EXPECT_TRUE(contacts().first().body.contains("filename=\"userInfo.txt\""));
        EXPECT_TRUE(contacts().first().body.contains("Base Info:"));
        EXPECT_STREQ(config_get_string(global, "BasicWindow", "ContactEmail"), "user@mail.com");
    }
    VEXContactView next;
    EXPECT_EQ(next.findChild<QLineEdit *>(QStringLiteral("emailLineEdit"))->text(), QStringLiteral("user@mail.com"));

    // Refused while open: a warning box, the dialog stays open with its content.
    services.setContactReply(400, R"({"code":1203})");
    next.show();
    fill(next);
    int boxes = 0;
    QString boxText;
    // The answer has to be arranged before the click: the box is modal and holds the click up
    // until someone closes it. The handler runs while the box is open, the only moment to read its
    // text or take its picture, and done() then lets the send continue.
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *box) {
            boxText = box->findChild<QLabel *>(QStringLiteral("messageLabel"))
                          ? box->findChild<QLabel *>(QStringLiteral("messageLabel"))->text()
                          : QString();
            screenshot(box, "contact_dialog_refused");
            box->done(QDialogButtonBox::Ok);
        },
        &boxes);
    QTest::mouseClick(next.findChild<QPushButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
    EXPECT_EQ(boxes, 1);
    // The result codes seen in this test are 1 for a sent inquiry, 4 for the refusal with status
    // 400 and code 1203, and 2 for the 502 answer whose body is HTML.
    EXPECT_EQ(next.lastResult(), 4);
    EXPECT_TRUE(next.isVisible());
    EXPECT_EQ(next.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(),
              QStringLiteral("The preview is dark."));

    // Closed during the upload: whatever the answer, no box, the address is kept and the dialog ends accepted.
    services.setContactReply(502, "<html>bad gateway</html>");
    config_set_string(global, "BasicWindow", "ContactEmail", "kept@mail.com");
    VEXContactView closing;
    closing.show();
    fill(closing);
    closing.findChild<QLineEdit *>(QStringLiteral("emailLineEdit"))->setText(QStringLiteral("new@mail.com"));
    // The timer cannot fire before an event loop runs, and the next one to run is the one inside
    // the click while the upload waits. That hides the dialog after the send began and before its
    // answer is handled.
    QTimer::singleShot(0, &closing, [&] { closing.hide(); });
    QTest::mouseClick(closing.findChild<QPushButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
    EXPECT_EQ(closing.lastResult(), 2);
    EXPECT_EQ(closing.result(), QDialog::Accepted);
    // A box opened late from the event loop gets 300 ms to appear. The count of 1 further down is
    // still the box from the refused send.
    QTest::qWait(300);
    vex::test::saveScreenScreenshot(QStringLiteral("contact_dialog_closed_during_upload"));
    for (QWidget *top : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<VEXAlertView *>(top) && top->isVisible()) << "no box for a closed dialog";
    EXPECT_EQ(boxes, 1);
    EXPECT_STREQ(config_get_string(global, "BasicWindow", "ContactEmail"), "new@mail.com");
}

// Gives a slot's do-nothing answer: zero for a number, null for a pointer, an empty object for a
// class. A void slot has no value to build, so it takes the first branch.
template <typename R> R neutral()
{
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// A main table whose upload answers a code the form does not know, and that looks at the form
// while it waits for the answer.
class OtherAnswerTable : public RIRStudioProductSlots
{
public:
    using RIRStudioProductSlots::on_event;
// The callback list calls this macro once for each of its slots and so writes an override for
// every one, which makes the class complete enough to create. A slot added to the list is covered
// without a change here. The upload is overridden by hand below.
#define CONTACT_TEST_RIR_SLOT(kind, result, name, parameters, arguments)                                               \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return neutral<result>();                                                                                      \
    }
    RIR_FRONTEND_CALLBACK_LIST(CONTACT_TEST_RIR_SLOT)
#undef CONTACT_TEST_RIR_SLOT
    int vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE, const QString &, const QString &,
                                   const QList<QFileInfo> &) override
    {
        // The callback runs inside the upload call, so the answer is held back for as long as it
        // takes. It touches widgets and therefore relies on being called in the GUI thread.
        if (whileWaiting)
            whileWaiting();
        return answer;
    }
    int answer = 0;
    std::function<void()> whileWaiting;
};

// The signed-in user's code, as the account service gives it.
struct UserCodeTable : vex_frontend_general_callbacks
{
// result() also compiles for void, so these slots need no helper template.
#define CONTACT_TEST_GENERAL_SLOT(kind, result, name, forwarder, parameters, arguments)                                \
    result name parameters override                                                                                    \
    {                                                                                                                  \
        return result();                                                                                               \
    }
    VEX_FRONTEND_GENERAL_CALLBACK_LIST(CONTACT_TEST_GENERAL_SLOT)
#undef CONTACT_TEST_GENERAL_SLOT
};

struct CodeTable : UserCodeTable
{
    explicit CodeTable(const QString &code) : code(code) {}
    // The one slot with a real answer; the others keep the empty values of the base. The code is
    // stored in the table, so it can be asked for any number of times.
    QString vex_get_vexil_usercode() override { return code; }
    QString code;
};

// The two English texts of the e-mail row, as the bundle's locale gives them.
class EmailRowTexts : public QTranslator
{
public:
    // The context is ignored and only the key decides. For any other key the null string tells Qt
    // to go on to the next translator and finally to the key itself.
    QString translate(const char *, const char *key, const char *, int) const override
    {
        if (qstrcmp(key, "Contact.Email.Title") == 0)
            return QStringLiteral("E-mail for our reply");
        if (qstrcmp(key, "Contact.Email.Report.ID.Prefix") == 0)
            return QStringLiteral("Your ID:");
        return {};
    }
    // A QTranslator that has loaded no file calls itself empty, and installTranslator() looks at
    // that. The texts here live in code, so the answer has to be given by hand.
    bool isEmpty() const override { return false; }
};

// The user's ID is shown whole and inside the form: a short code beside the e-mail title, a long one (the
// local account service's 36-character codes) on the row below it, never cut.
TEST(ContactForm, TheUsersIdShowsWholeHoweverLongItIs)
{
    EmailRowTexts english;
    QCoreApplication::installTranslator(&english);
    // The guard is declared after the translator and so runs before it is destroyed; Qt never
    // keeps a pointer to a dead one. Each view lives inside the loop and is gone by then.
    const auto restoreTable = qScopeGuard([&] {
        QCoreApplication::removeTranslator(&english);
        vex_frontend_set_general_callbacks_internal(nullptr);
    });
    for (const char *text : {"U-7", "baf3a1b8-8870-49e0-9d3c-5a1e2f40c6b7"}) {
        SCOPED_TRACE(text);
        const QString code = QString::fromLatin1(text);
        // The table is owned from here on.
        vex_frontend_set_general_callbacks_internal(new CodeTable(code));
        // A new form is built for each code, after the table that supplies the code has been set.
        VEXContactView view;
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        auto *copy = view.findChild<VEXCopyLabel *>(QStringLiteral("copyUserID"));
        auto *title = view.findChild<QLabel *>(QStringLiteral("emailLabel"));
        ASSERT_TRUE(copy && title);
        QLabel *shown = copy->label();
        EXPECT_EQ(shown->text(), code);
        EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(code)) << "the code is cut";
        // The code and the title may have different parents, so both are converted to the view's
        // coordinates before they are compared.
        const QRect box(copy->mapTo(&view, QPoint()), copy->size());
        EXPECT_TRUE(view.rect().contains(box)) << "inside the form";
        // The code counts as beside the title when its top edge lies above the title's bottom
        // edge. With a title from y 100 to 120, a code starting at 105 is beside it and one at 120
        // is below. The bound of 10 characters merely separates the two samples of 3 and 36.
        const bool beside = copy->mapTo(&view, QPoint()).y() < title->mapTo(&view, QPoint()).y() + title->height();
        EXPECT_EQ(beside, code.size() < 10) << "a short code beside the title, a long one below it";
        EXPECT_FALSE(QRect(title->mapTo(&view, QPoint()), title->size()).intersects(box));
        vex::test::saveScreenScreenshot(QStringLiteral("contact_dialog_user_id_%1").arg(code.size()));
    }
}

// While the upload waits the spinner turns over the form; an answer outside the known codes
// only writes its log line: no box, the form stays open with its content.
TEST(ContactWaiting, TheSpinnerTurnsAndAnUnknownAnswerOnlyLogs)
{
    vex::test::LogLines logs;
    // A static local is initialised once, so the log is set up a single time per process even if
    // the test is repeated.
    static const bool logging = [] { return vex_log_init("p", "", "k", "", "2.0.2.271", "test", "contact"); }();
    Q_UNUSED(logging);
    const auto restoreLog = qScopeGuard([] { vex_reset_log_handler(); });
    OtherAnswerTable table;
    vex_frontend_set_callbacks_internal(&table);
    // The table lives on the stack. The guard, declared after it, clears the global pointer before
    // the table goes, and the view, declared later still, is destroyed before both.
    const auto restoreTable = qScopeGuard([] { vex_frontend_set_callbacks_internal(nullptr); });

    VEXContactView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.findChild<QLineEdit *>(QStringLiteral("emailLineEdit"))->setText(QStringLiteral("user@mail.com"));
    view.findChild<QTextEdit *>(QStringLiteral("textEdit"))->setPlainText(QStringLiteral("The preview is dark."));
    QTest::mouseClick(view.findChild<VEXRadioButton *>(QStringLiteral("radioButtonTypeError")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.sendEnabled(); }, 5000));

    // One value lies below the known codes and one above. Both passes use the same view, which
    // shows that the form can send again after an unknown answer.
    for (int answer : {0, 7}) {
        SCOPED_TRACE(answer);
        table.answer = answer;
        // A set keeps each frame number once, so three entries mean three different pictures and
        // not three looks at the same one.
        QSet<int> frames;
        bool covered = false;
        // Set anew on every pass, because it refers to that pass's frames and covered. The overlay
        // is looked up in here since it exists only while the upload waits. An ASSERT leaves just
        // this function, and covered then stays false for the check after the click.
        table.whileWaiting = [&] {
            auto *overlay = view.findChild<QWidget *>(QStringLiteral("loadingBG"));
            auto *button = overlay ? overlay->findChild<QPushButton *>(QStringLiteral("loadingBtn")) : nullptr;
            ASSERT_NE(button, nullptr);
            covered = overlay->isVisible() && overlay->size() == overlay->parentWidget()->size();
            // The spinner's frames follow one another every 100 ms.
            static_cast<void>(QTest::qWaitFor(
                [&] {
                    frames.insert(button->property("status").toInt());
                    return frames.size() >= 3;
                },
                10000));
            if (frames.size() >= 3)
                vex::test::saveScreenScreenshot(QStringLiteral("contact_dialog_sending"), 0);
        };
        int boxes = 0;
        // No box is expected. The answer is arranged all the same, so that one opening against
        // expectation is closed and counted and does not block the click for good.
        vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) { box->done(QDialogButtonBox::Ok); }, &boxes);
        // The earlier answer's lines have all arrived: a late one cannot pass for this answer's.
        ASSERT_TRUE(logs.settle());
        // The second pass still finds the first one's line in the log, so only an increase over
        // this count shows that the new answer was logged.
        const int before = logs.countNow(QStringLiteral("vex_upload_contactus_files other error"));
        QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("sendButton")), Qt::LeftButton);
        EXPECT_TRUE(covered);
        EXPECT_GE(frames.size(), 3) << "the spinner turns";
        EXPECT_EQ(view.lastResult(), answer);
        EXPECT_EQ(boxes, 0) << "no box for an answer outside 2 to 5";
        // Log lines arrive with a delay, so the increase is waited for and not read once.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return logs.countNow(QStringLiteral("vex_upload_contactus_files other error")) > before; }, 10000));
        EXPECT_TRUE(view.isVisible());
        EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("loadingBG")), nullptr) << "the overlay went";
        EXPECT_EQ(view.findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText(),
                  QStringLiteral("The preview is dark."));
    }
}

// The inquiry types take one row while their texts fit and wrap onto more rows when a
// language's labels are long, in their order and within the form's width.
TEST(ContactForm, TheInquiryTypesWrapWhenTheirLabelsAreLong)
{
    VEXContactView view;
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QList<VEXRadioButton *> types;
    // The names are listed in the order expected on screen; the order check below relies on that.
    // All four are checked for null before the helpers use them.
    for (const char *name :
         {"radioButtonTypeError", "radioButtonTypeAdvice", "radioButtonTypeConsult", "radioButtonTypeOther"})
        types.append(view.findChild<VEXRadioButton *>(QString::fromLatin1(name)));
    ASSERT_FALSE(types.contains(nullptr));
    // Counts rows as the number of different top edges: four types at the same y give 1, each at
    // its own y gives 4.
    auto rows = [&] {
        QSet<int> tops;
        for (VEXRadioButton *type : types)
            tops.insert(type->mapTo(&view, QPoint()).y());
        return int(tops.size());
    };
    // Reading order means that the top edge never moves up from one type to the next, and that x
    // strictly grows within a row. When a new row begins x may jump back to the left. The right
    // edge of each must also stay within the form.
    auto inOrderAndInside = [&] {
        for (qsizetype i = 0; i < types.size(); ++i) {
            const QPoint at = types[i]->mapTo(&view, QPoint());
            if (at.x() + types[i]->width() > view.width())
                return false;
            if (i > 0) {
                const QPoint before = types[i - 1]->mapTo(&view, QPoint());
                if (at.y() < before.y() || (at.y() == before.y() && at.x() <= before.x()))
                    return false;
            }
        }
        return true;
    };
    auto relabel = [&](const QStringList &labels) {
        for (qsizetype i = 0; i < types.size(); ++i)
            types[i]->setText(labels[i]);
    };
    relabel({QStringLiteral("Bug"), QStringLiteral("Idea"), QStringLiteral("Ask"), QStringLiteral("Else")});
    // Changing a text only requests a new layout, which happens in the event loop, so the rows are
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 1; }, 5000)) << "short labels share one row";
    EXPECT_TRUE(inOrderAndInside());
    const QString longer = QStringLiteral(" - a label as long as languages make it");
    // The short texts are kept in front, giving for example "Bug - a label as long as languages
    // make it". Four such labels must end up on four rows, in the same order.
    relabel(
        {types[0]->text() + longer, types[1]->text() + longer, types[2]->text() + longer, types[3]->text() + longer});
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 4; }, 5000)) << "each long label on a row of its own";
    EXPECT_TRUE(inOrderAndInside());
    // The form grows with the rows: the message field below stays clear of the last type.
    auto *message = view.findChild<QWidget *>(QStringLiteral("textBackWidget"));
    // The message field has to begin below the bottom edge of the fourth type, the lowest one now
    // that each has its own row.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return message->mapTo(&view, QPoint()).y() > types[3]->mapTo(&view, QPoint()).y() + types[3]->height(); },
        5000));
    auto *send = view.findChild<QWidget *>(QStringLiteral("sendButton"));
    // The same holds one step further down: the send button must not begin above the end of the
    // message field. On failure the form's height, minimum and size hint are printed, which tells
    // a form that did not grow from a layout that went wrong inside it.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return send->mapTo(&view, QPoint()).y() >= message->mapTo(&view, QPoint()).y() + message->height(); },
        5000))
        << view.height() << " " << view.minimumHeight() << " " << view.sizeHint().height() << " "
        << send->mapTo(&view, QPoint()).y() << " " << message->mapTo(&view, QPoint()).y() + message->height();
    vex::test::saveScreenScreenshot(QStringLiteral("contact_dialog_long_types"));
}

} // namespace
