// The text-motion templates in the product window: the stand-in's "textTemplatePC"
// category gives one button group per template group in a text-motion source's
// properties, a template of a future version gets no button, one template is
// checked at a time, and a chosen template is applied to the source. A template whose files are
// gone is downloaded again when the properties open: the loading shows until its button can be
// built, and a failed download (also of the catalogue) asks whether to try again.
#include "product-template-fixture.h"

#include <CategoryTextTemplate.h>
#include <TextMotionRemoteDataHandler.h>
#include <TextMotionTemplateDataHelper.h>
#include <VEXBasicProperties.h>
#include <VEXPropertiesView.h>
#include <vex-basic-calls.h>
#include <vex-frontend-api.h>
#include <vex-product-stand-in.h>
#include <vex-rsm-paths.h>
#include <vex-stand-in-server.h>

#include <rir/rir-properties-vex.h>

#include <QButtonGroup>
#include <QDir>
#include <QJsonArray>
#include <QFile>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace {

// Both settings default to 0, an id that no offered template has. The 1702 and the tab 1 that the
// choosing test reads at its end can therefore come only from the choice made in the window.
void textMotionDefaults(rir_data_t *settings)
{
    rir_data_set_default_int(settings, "tm.tab", 0);
    rir_data_set_default_int(settings, "tm.template", 0);
}

// The property names repeat the keys of the defaults, so what the form's two controls write lands
// in the settings that the tests read back.
rir_properties_t *textMotionProperties(void *)
{
    rir_properties_t *props = rir_properties_create();
    vex_properties_create(props, VEX_PROPERTY_TM_TEMPLATE_TAB, "tm.tab", "Template groups");
    vex_properties_create(props, VEX_PROPERTY_TM_TAB_TEMPLATE_LIST, "tm.template", "Templates");
    return props;
}

class ProductTextMotion : public vex::test::ProductTemplateFixture
{
protected:
    // A static function hides the base's function of the same name, so the base's set-up of the
    // suite has to be called by hand. The source kind is registered once here and serves all tests
    // of the suite.
    static void SetUpTestSuite()
    {
        ProductTemplateFixture::SetUpTestSuite();
        vex::test::registerTemplateSourceKind("vexil_text_motion_source", "Text Motion", textMotionDefaults,
                                              textMotionProperties);
    }

    void SetUp() override
    {
        ProductTemplateFixture::SetUp();
        // The catalogue and its pictures must be on offer before the download is started. The wait
        // that follows counts groups, not templates: four templates in BASIC and SPECIAL give two
        // names.
        offerTemplates();
        downloadAllResources();
        ASSERT_TRUE(
            QTest::qWaitFor([] { return TextMotionRemoteDataHandler::instance()->templateNames().size() == 2; }, 5000));
    }

    // Two groups of two templates; "MOTION_1703" needs a program of the future.
    void offerTemplates()
    {
        vex::test::StandInServer &server = files();
        const QString base = server.baseUrl();
        struct Entry
        {
            const char *group, *id, *colour, *limit;
        };
        // An empty limit leaves a template usable. ">=99.0" asks for a program version far above
        // the running one, which is why MOTION_1703 must end up without a button and without a
        // group.
        const Entry entries[] = {{"BASIC", "MOTION_1600", "#e0402a", ""},
                                 {"BASIC", "MOTION_1601", "#2ae040", ""},
                                 {"SPECIAL", "MOTION_1702", "#402ae0", ""},
                                 {"SPECIAL", "MOTION_1703", "#e0e02a", ">=99.0"}};
        QMap<QString, QJsonArray> groups;
        // Each id gives two routes, for example /res/text/MOTION_1600.png and
        // /res/text/MOTION_1600_preview.png. The server is given the bare path, while the
        // catalogue needs the full address with the base in front.
        for (const Entry &entry : entries) {
            const QByteArray thumb = QStringLiteral("/res/text/%1.png").arg(entry.id).toUtf8();
            const QByteArray preview = QStringLiteral("/res/text/%1_preview.png").arg(entry.id).toUtf8();
            server.route("GET", thumb,
                         vex::test::Reply::withStatus(200, vex::test::solidPng(QSize(48, 27), entry.colour)));
            server.route("GET", preview,
                         vex::test::Reply::withStatus(200, vex::test::solidPng(QSize(48, 27), entry.colour)));
            const QJsonObject media{
                {"thumbnail", QJsonObject{{"en", QJsonObject{{"url", base + QString::fromUtf8(thumb)}}}}},
                {"preview", QJsonObject{{"en", QJsonObject{{"url", base + QString::fromUtf8(preview)}}}}}};
            groups[entry.group].append(
                QJsonObject{{"itemId", entry.id},
                            {"version", 1},
                            {"properties", QJsonObject{{"versionLimit", entry.limit}, {"mediaProperties", media}}}});
        }
        // The array fixes the order of the groups: BASIC is index 0 and SPECIAL index 1, the value
        // that "tm.tab" has after the second tab is chosen.
        QJsonArray groupArray;
        for (const char *group : {"BASIC", "SPECIAL"})
            groupArray.append(QJsonObject{{"groupId", group}, {"items", groups.value(group)}});
        const QJsonObject catalogue{
            {"categoryId", "textTemplatePC"}, {"version", 3}, {"group", groupArray}, {"items", QJsonValue()}};
        server.route("GET", "/res/text/textTemplatePC.json", vex::test::Reply::json(QJsonDocument(catalogue).toJson()));
        // The entry in the category list points to the catalogue served above, and both carry the
        // same categoryId and version 3. Change them together.
        services.offerCategory(QJsonObject{{"categoryId", "textTemplatePC"},
                                           {"version", 3},
                                           {"categoryUniqueKey", "textTemplatePC"},
                                           {"resourceUrl", base + "/res/text/textTemplatePC.json"},
                                           {"fallbackUrl", QString()}});
    }

    // The downloaded thumbnail of MOTION_1600 is lost: the next check of the templates fails.
    static void loseFirstThumbnail()
    {
        // The file may be removed only once the whole category is in place. A download still
        // running could otherwise write the thumbnail again after its removal, and nothing would
        // be missing.
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return vex::rsm::getResourceManager()->checkCategory("textTemplatePC").second; }, 20000))
            << "the templates are not downloaded";
        const vex::rsm::Item item =
            vex::rsm::getResourceManager()->getGroupItem("textTemplatePC", "BASIC", "MOTION_1600").second;
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(item);
        ASSERT_TRUE(QFile::remove(item.file(0))) << item.file(0).toStdString();
    }

    VEXBasicProperties *openTextMotionProperties(RIRSource &source)
    {
        return openPropertiesOfNewSource(source, "vexil_text_motion_source", "Motion");
    }

    // The button is looked up by its object name at each call, so one that is not built yet, or is
    // already deleted, counts as not shown. The dialog itself must be visible too, because
    // isVisible() also depends on the parents.
    static bool loadingShown(QWidget *dialog)
    {
        auto *loading = dialog->findChild<QWidget *>("loadingBtn");
        return loading && loading->isVisible();
    }

    // The button's id in its group is the number at the end of the item id, 1600 for
    // "MOTION_1600". A missing group, a missing button and a hidden button all give nullptr, so
    // the tests can wait on this one value.
    static QAbstractButton *firstTemplateButton()
    {
        QButtonGroup *group = vex_get_text_motion_template_helper_instance()->getTemplateButtons("basic");
        QAbstractButton *button = group ? group->button(1600) : nullptr;
        return button && button->isVisible() ? button : nullptr;
    }

    // This must stay equal to the thumbnail path that offerTemplates() builds for MOTION_1600,
    // since the tests replace that route to hold or fail the download.
    static QByteArray firstThumbnailPath() { return "/res/text/MOTION_1600.png"; }
};

// The catalogue loads on the resource manager's worker thread, which may be the first to ask for the
// handler: the group names are still written on the main thread, where the properties read them.
TEST_F(ProductTextMotion, TheTemplateNamesOfACatalogueLoadedOnAWorkerAreWrittenOnTheMainThread)
{
    TextMotionRemoteDataHandler *handler = TextMotionRemoteDataHandler::instance();
    EXPECT_EQ(handler->thread(), qApp->thread());
    std::atomic<QThread *> writer{nullptr};
    // The watcher is declared after writer and so is destroyed before it. That ends the connection
    // while the captured variable still exists.
    QObject watch;
    // A direct connection runs the lambda in the thread that emits the signal, which makes
    // currentThread() the writing thread. A queued one would report the watcher's thread whoever
    // wrote the names.
    QObject::connect(
        handler, &TextMotionRemoteDataHandler::templateNamesRead, &watch,
        [&writer] { writer = QThread::currentThread(); }, Qt::DirectConnection);
    std::thread loader([] {
        CategoryTextTemplate &category = CategoryTextTemplate::instance();
        category.jsonLoaded(vex::rsm::getResourceManager(), category.getCategory());
    });
    // The main thread handles no events while it waits in join(). Names handed over to it are
    // written only when the following qWaitFor runs the event loop, so the handover must not block
    // the worker.
    loader.join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return writer.load() != nullptr; }, 5000)) << "the names were not written";
    EXPECT_EQ(writer.load(), qApp->thread());
    // The names are the group ids in lower case: "BASIC" in the catalogue becomes "basic" here.
    EXPECT_EQ(handler->templateNames().values(), QStringList({QStringLiteral("basic"), QStringLiteral("special")}));
}

TEST_F(ProductTextMotion, ATemplateChosenInTheFormAppliesToTheSource)
{
    ITextMotionTemplateHelper *helper = vex_get_text_motion_template_helper_instance();
    ASSERT_NE(helper, nullptr) << "the frontend hands out no text-motion template data";
    EXPECT_EQ(helper, vex_get_text_motion_template_helper_instance()) << "one instance for the process";
    EXPECT_EQ(helper->getTemplateNameList(), (QStringList{"basic", "special"}));
    EXPECT_EQ(helper->getDefaultTemplateId(), 1600);

    RIRSource source(rir_source_create("vexil_text_motion_source", "Motion", nullptr, nullptr));
    // The wrapper holds a reference of its own, so this gives back the one from the creation and
    // the source lives on until the end of the test.
    rir_source_release(source);
    basic->OpenProperties(source);
    VEXBasicProperties *dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
            return dialog && dialog->isVisible();
        },
        5000));
    // The group is asked for as "Basic" although the name list says "basic": the lookup must not
    // depend on the case of the name.
    QButtonGroup *basicGroup = helper->getTemplateButtons("Basic");
    QButtonGroup *special = helper->getTemplateButtons("special");
    ASSERT_NE(basicGroup, nullptr);
    ASSERT_NE(special, nullptr);
    // A template gets its button once its thumbnail has arrived.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Button 1600 must be visible because its tab is the one in front. For 1702, behind
            // the second tab, it is enough that the button exists.
            return basicGroup->buttons().size() == 2 && basicGroup->button(1600) &&
                   basicGroup->button(1600)->isVisible() && special->button(1702) != nullptr;
        },
        8000));
    // The wait above ends as soon as the expected buttons are there. The extra time lets a wrong
    // button for 1703 turn up before the count is taken.
    QTest::qWait(300);
    ASSERT_EQ(special->buttons().size(), 1) << "the template of a future version has a button";
    EXPECT_EQ(special->button(1702)->property("ID").toInt(), 1702);
    EXPECT_EQ(helper->findTemplateGroupStr(1702), "special");
    EXPECT_TRUE(helper->findTemplateGroupStr(1703).isNull());
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_templates"));

    // The second group's tab, then its template: only that one stays checked, and the source has it.
    QTest::mouseClick(basicGroup->button(1601), Qt::LeftButton);
    EXPECT_TRUE(basicGroup->button(1601)->isChecked());
    QPushButton *specialTab = nullptr;
    // The tab buttons share one object name, so the text has to tell them apart. The tab shows the
    // group id "SPECIAL", not the helper's lower-case name.
    for (auto *tab : dialog->findChildren<QPushButton *>("TMTabTemplistBtn"))
        if (tab->text() == "SPECIAL")
            specialTab = tab;
    ASSERT_NE(specialTab, nullptr);
    QTest::mouseClick(specialTab, Qt::LeftButton);
    // The click on the template needs a visible button, and 1702 becomes visible only after its
    // tab has come to the front.
    ASSERT_TRUE(QTest::qWaitFor([&] { return special->button(1702)->isVisible(); }, 5000));
    QTest::mouseClick(special->button(1702), Qt::LeftButton);
    EXPECT_TRUE(special->button(1702)->isChecked());
    // The two buttons are in different QButtonGroups, and a group's exclusive check covers only
    // its own buttons. Unchecking 1601 when 1702 is chosen therefore has to be done across the
    // groups.
    EXPECT_FALSE(basicGroup->button(1601)->isChecked()) << "two templates stay checked";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_template_chosen"));
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
    // The settings are read only after OK has closed the window, so they show what the source
    // keeps and not a state of the form.
    RIRDataAutoRelease settings = rir_source_get_settings(source);
    EXPECT_EQ(rir_data_get_int(settings, "tm.template"), 1702);
    EXPECT_EQ(rir_data_get_int(settings, "tm.tab"), 1);
}

TEST_F(ProductTextMotion, TemplatesMissingAtOpeningShowTheLoadingUntilTheirDownloadEnds)
{
    ASSERT_NO_FATAL_FAILURE(loseFirstThumbnail());
    // The stand-in holds the thumbnail until the loading has been seen (the files' stand-in answers nothing else
    // meanwhile).
    const HeldReply held = holdReply(firstThumbnailPath(), vex::test::solidPng(QSize(48, 27), "#e0402a"));
    const auto release = held.release;
    const auto asked = held.asked;
    const auto unblock = qScopeGuard([release] { *release = true; });

    RIRSource source;
    VEXBasicProperties *dialog = openTextMotionProperties(source);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loadingShown(dialog); }, 10000)) << "no loading while downloading";
    // The loading alone does not prove a download. The request counter shows that the server was
    // really asked for the thumbnail, and since the reply is still held, the missing button
    // checked next is no matter of timing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->load() > 0; }, 10000)) << "the thumbnail is not downloaded";
    EXPECT_EQ(firstTemplateButton(), nullptr) << "a template without its thumbnail has a button";
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_templates_loading"));

    *release = true;
    // Both conditions are awaited together, because the button's appearance and the end of the
    // loading need not fall in the same pass of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstTemplateButton() != nullptr && !loadingShown(dialog); }, 15000))
        << "the downloaded template gets no button";
    // The helper is one instance for the whole process, so a button found through it could belong
    // to another window. This ties it to the dialog opened here.
    EXPECT_TRUE(dialog->isAncestorOf(firstTemplateButton()));
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_templates_downloaded"));
}

// A download already running when the window opens (the program's start downloads every category) ends
// while the form is being built, so its end is announced before the window listens: the check then finds
// the templates in place, and the template that arrived meanwhile still gets its button.
TEST_F(ProductTextMotion, ADownloadEndingWhileTheWindowOpensStillGivesItsTemplateAButton)
{
    ASSERT_NO_FATAL_FAILURE(loseFirstThumbnail());
    const HeldReply held = holdReply(firstThumbnailPath(), vex::test::solidPng(QSize(48, 27), "#e0402a"));
    const auto release = held.release;
    const auto asked = held.asked;
    const auto unblock = qScopeGuard([release] { *release = true; });
    // The download is started by the test and not by the window. Waiting for the request makes
    // sure it is running, and held at the thumbnail, before the window opens.
    CategoryTextTemplate::instance().download();
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked->load() > 0; }, 10000)) << "the thumbnail is not downloaded";

    // The download ends after the form's buttons are made, before the window is done.
    bool ended = false;
    // The group is passed as a function and not as a pointer, so it is looked up at the time it is
    // needed, while the form is being built.
    const auto basicGroup = [] { return vex_get_text_motion_template_helper_instance()->getTemplateButtons("basic"); };
    vex::test::OnFirstButtonPlaced placed(basicGroup, [release, &ended] {
        *release = true;
        // The loop sleeps instead of using qWait, so the main thread handles no events and the
        // window cannot go on building before the download has ended. 400 rounds of 25 ms give it
        // at most 10 seconds.
        for (int waited = 0; waited < 400 && !ended; ++waited) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            ended = vex::rsm::getResourceManager()->getCategoryState("textTemplatePC") == vex::rsm::State::Ok;
        }
    });
    RIRSource source;
    VEXBasicProperties *dialog = openTextMotionProperties(source);
    ASSERT_NE(dialog, nullptr);
    // Without this check the test could pass for the wrong reason: a download ending later would
    // reach a window that already listens.
    ASSERT_TRUE(ended) << "the download did not end while the form was built";
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstTemplateButton() != nullptr; }, 10000))
        << "the template that arrived while the window opened has no button";
    EXPECT_TRUE(dialog->isAncestorOf(firstTemplateButton()));
    EXPECT_FALSE(loadingShown(dialog));
    QTest::qWait(200);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_template_arrived_at_opening"));
}

TEST_F(ProductTextMotion, AFailedTemplateDownloadAsksToRetryOrToStop)
{
    struct Case
    {
        const char *name;
        bool retry;
    };
    // The order of the cases matters. After "retry" the thumbnail is back, so loseFirstThumbnail()
    // finds a complete category again. After "stop" it stays missing, and a case that followed
    // would wait in vain for the templates.
    for (const Case &c : {Case{"retry", true}, Case{"stop", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(loseFirstThumbnail());
        vex::test::StandInServer &server = files();
        server.route("GET", firstThumbnailPath(), vex::test::Reply::withStatus(500));
        QStringList alerts;
        // The hook captures locals of this round by reference, so it is taken off again further
        // down, before they go out of scope.
        VEXAlertView::setRunHook([&](VEXAlertView *box) {
            alerts.append(box->messageLabel() ? box->messageLabel()->text() : QString());
            // The loading is looked at when the alert comes up, and the result is kept by value
            // for the timer. The answer is clicked 50 ms later, when the alert is up and can be
            // photographed.
            const bool loading = vex_basic_properties_window() && loadingShown(vex_basic_properties_window());
            QTimer::singleShot(50, box, [&, box, loading] {
                EXPECT_TRUE(loading) << "the loading is gone before the answer";
                vex::test::saveScreenScreenshot(
                    QStringLiteral("vexui-main_text_motion_download_failed_%1").arg(c.name));
                if (!c.retry)
                    return box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); // "OK"
                // The good reply must be in place before the click on "Retry". The other way
                // round, the new download could still get the 500 and raise a second alert.
                server.route("GET", firstThumbnailPath(),
                             vex::test::Reply::withStatus(200, vex::test::solidPng(QSize(48, 27), "#e0402a")));
                box->buttonBox()->button(QDialogButtonBox::Ok)->click(); // "Retry"
            });
        });
        RIRSource source;
        VEXBasicProperties *dialog = openTextMotionProperties(source);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty() && !loadingShown(dialog); }, 20000))
            << "the failed download reached no one";
        if (c.retry) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return firstTemplateButton() != nullptr; }, 15000))
                << "the retried download gives no button";
        }
        // This leaves time for a second alert to appear, so that the count of one means the user
        // was asked just once.
        QTest::qWait(300);
        EXPECT_EQ(alerts.size(), 1);
        EXPECT_EQ(alerts.value(0), vex_translate_qstr("Basic.resource.downlaod.failed.retry"));
        EXPECT_EQ(firstTemplateButton() != nullptr, c.retry);
        EXPECT_FALSE(loadingShown(dialog));
        VEXAlertView::setRunHook({});
        dialog->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
    }
}

// A window closed before the check of its templates answers gets no answer, but the templates
// that were not ready are downloaded again all the same.
TEST_F(ProductTextMotion, AWindowClosedBeforeItsCheckAnswersGetsNoAnswerButTheDownloadStarts)
{
    ASSERT_NO_FATAL_FAILURE(loseFirstThumbnail());
    // The route's handler can outlive this test's local variables, so the counter is shared with
    // it instead of captured by reference.
    auto asked = std::make_shared<std::atomic<int>>(0);
    files().route("GET", firstThumbnailPath(), [asked](const vex::test::RecordedRequest &) {
        ++*asked;
        return vex::test::Reply::withStatus(500);
    });
    vex::rsm::IResourceManager *manager = vex::rsm::getResourceManager();
    // The state is still Ok although the file is gone: removing it has told the manager nothing.
    // Only the check asked for below can find the loss.
    ASSERT_EQ(manager->getItemState("textTemplatePC", "MOTION_1600"), vex::rsm::State::Ok);
    QStringList alerts;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        alerts.append(box->messageLabel() ? box->messageLabel()->text() : QString());
        QTimer::singleShot(50, box, [box] { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); });
    });
    const auto unhook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    // Each answer of the manager's thread follows what was asked of it before.
    const auto passManagerThread = [manager] {
        // The flag is shared because the callback may still come after the wait has given up and
        // this function has returned.
        auto passed = std::make_shared<std::atomic<bool>>(false);
        manager->checkCategory("textTemplatePC", [passed](vex::rsm::Category, bool) { *passed = true; });
        return QTest::qWaitFor([&] { return passed->load(); }, 10000);
    };

    // The manager's thread is held: the check answers only once the window asking for it is gone.
    auto release = std::make_shared<std::atomic<bool>>(false);
    const auto unblock = qScopeGuard([release] { *release = true; });
    // This callback keeps the manager's thread busy, so a check asked for later has to queue
    // behind it. 600 rounds of 50 ms limit the hold to 30 seconds if the release never comes.
    manager->checkCategory("textTemplatePC", [release](vex::rsm::Category, bool) {
        for (int waited = 0; !*release && waited < 600; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    bool answered = false;
    {
        // The end of this block destroys the window while its check is still queued. The flag
        // lives outside the block, so a late answer would be seen and not write to a dead
        // variable.
        QObject window;
        TextMotionRemoteDataHandler::instance()->initTMData(&window, [&answered](bool) { answered = true; });
        QTest::qWait(200); // its check is asked for
    }
    *release = true;
    // The order of the three steps counts. The first pass lets the held check finish, the event
    // loop then delivers its answer to the main thread, and the second pass covers what that
    // answer asked of the manager in turn.
    ASSERT_TRUE(passManagerThread());
    QCoreApplication::processEvents(); // the answer to the closed window
    ASSERT_TRUE(passManagerThread());
    EXPECT_FALSE(answered) << "the closed window is not answered";
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked->load() > 0; }, 20000))
        << "the closed window's check downloads the template again";

    // The next window asks for its own failed download.
    RIRSource source;
    VEXBasicProperties *dialog = openTextMotionProperties(source);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty() && !loadingShown(dialog); }, 20000))
        << "the failed download reached no one";
    QTest::qWait(300);
    // The number of alerts is left open here, unlike in the retry test. Each one that comes must
    // carry the text of the failed download.
    for (const QString &alert : alerts)
        EXPECT_EQ(alert, vex_translate_qstr("Basic.resource.downlaod.failed.retry"));
    EXPECT_EQ(firstTemplateButton(), nullptr);
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
}

// Without the library's item the first preparation of the web folder copies nothing into it (the
// item's empty path would be the working folder).
TEST_F(ProductTextMotion, TheWebFolderTakesNothingFromTheWorkingFolder)
{
    const QString web = vex::rsm::getAppDataPath(QStringLiteral("textTemplatePC/web"));
    // The folder has to be gone before the check, so that the preparation starts from nothing and
    // a marker found later can only have been copied by it.
    ASSERT_TRUE(QDir(web).removeRecursively());
    QTemporaryDir working;
    ASSERT_TRUE(working.isValid());
    QFile marker(working.filePath("working-folder-marker.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(working.path()));
    // The guard is declared after the temporary folder and therefore runs first. The process has
    // left the folder by the time it is deleted, which some platforms would otherwise refuse.
    const auto back = qScopeGuard([previous] { QDir::setCurrent(previous); });

    QObject window;
    bool answered = false;
    TextMotionRemoteDataHandler::instance()->initTMData(&window, [&answered](bool) { answered = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000)) << "the check did not answer";
    EXPECT_FALSE(QFile::exists(web + QStringLiteral("/working-folder-marker.txt")))
        << "the working folder was copied into the web folder";
}

// The category list does not name the templates: the download that the opening asks for cannot
// load them, and the user is asked as after a failed download; a retry asks again, OK stops it.
TEST_F(ProductTextMotion, TemplatesWithoutACatalogueAskToRetryOrToStop)
{
    // The list is valid but names only another category. That separates this case from a list that
    // cannot be read at all.
    const QJsonArray noTemplates{QJsonObject{{"categoryId", "sticker"},
                                             {"version", 1},
                                             {"categoryUniqueKey", "sticker"},
                                             {"resourceUrl", files().url("/res/none.json").toString()},
                                             {"fallbackUrl", QString()}}};
    services.server().route("GET", vex::test::ProductStandIn::categoriesPath(),
                            vex::test::Reply::json(QJsonDocument(noTemplates).toJson()));
    // The manager reads the list once per start: a start of its own reads this one.
    const auto restart = [] {
        // The category is registered again between the clean-up and the start, so that the new run
        // knows it when it begins.
        vex::rsm::cleanup();
        vex::rsm::getResourceManager()->registerCategory(&CategoryTextTemplate::instance());
        vex::rsm::startup();
    };
    restart();
    // Restarting once more on the way out, also after a failed ASSERT, keeps the run that read the
    // shortened list from staying on after this test.
    const auto restore = qScopeGuard(restart);
    downloadAllResources();
    // This makes sure the manager really runs without the templates. With the old list still in
    // use, the window would find them and no alert would come.
    ASSERT_FALSE(vex::rsm::getResourceManager()->getCategory("textTemplatePC"));

    QStringList alerts;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        alerts.append(box->messageLabel() ? box->messageLabel()->text() : QStringLiteral("(no text)"));
        // The alert is appended first, so the size is 1 for the first alert, which is answered
        // with a retry. The second one makes it 2 and is answered with Cancel, so exactly two
        // alerts are expected.
        const bool retry = alerts.size() == 1;
        QTimer::singleShot(50, box, [box, retry] {
            box->buttonBox()->button(retry ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
    });
    RIRSource source;
    VEXBasicProperties *dialog = openTextMotionProperties(source);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2 && !loadingShown(dialog); }, 30000))
        << alerts.size() << " alerts, the loading " << (loadingShown(dialog) ? "shown" : "gone");
    QTest::qWait(300);
    VEXAlertView::setRunHook({});
    EXPECT_EQ(alerts.size(), 2) << "the retry asked again, and the answer OK ends it";
    EXPECT_EQ(alerts.value(0).toStdString(), vex_translate_qstr("Basic.resource.downlaod.failed.retry").toStdString());
    EXPECT_EQ(firstTemplateButton(), nullptr);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_text_motion_no_catalogue"));
    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->GetPropertiesWindow() == nullptr; }, 5000));
}

} // namespace
