// The live-information dialogs: the dispatcher opens each platform's dialog
// from a channel of the store, the base numbers the go-live preparation's
// steps, closes when its channel goes, covers widgets while loading, and the
// caption shows the channel's canvas while dual output is on.
#include "platform-test-support.h"

#include <PressRestoreButton.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXRazeInfoBase.h>
#include <VEXRazeInfoDualWidget.h>
#include <raze-info-constants.h>
#include <vex-frontend-api.h>
#include <vex-modal-answer.h>
#include <vex-raze-info.h>
#include <vex-studio-screenshot.h>

#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace vex::test;
using namespace raze_info_constants;

namespace {

// The shopping live dialog's window title: its locale text, or the key without a locale.
QString shoppingTitle()
{
    const QString text = vex_translate_qstr("RazeInfo.liveinformation");
    return text.isEmpty() ? QStringLiteral("RazeInfo.liveinformation") : text;
}

} // namespace

namespace {

class CountingHandler : public IChannelHandler
{
public:
    explicit CountingHandler(QString name) : name(std::move(name)) {}
    QString getPlatformName() const override { return name; }
    void showRazeInfo(const QString &uuid) override { shown.append(uuid); }
    QString name;
    QStringList shown;
};

class RazeInfo : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "raze-info");
    }
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        rir_shutdown();
    }

    void TearDown() override
    {
        api->setRazeStatus(0);
        api->onClearChannel();
        store->clearAll();
        vex_set_dual_output_on(false);
    }

    QVariantMap addChannel(const QString &uuid, const QString &platform, int order, int dataType = 1)
    {
        QVariantMap record = channelRecord(uuid, dataType, platform, order, true);
        record.insert(channel_data::g_nickName, platform + QStringLiteral(" channel"));
        store->setChannelData(uuid, record);
        api->onAddChannel(uuid);
        api->onActive(uuid);
        return record;
    }

    // Runs the dispatcher for the record while the answer handles the dialog;
    // the dialog's class name (empty when none opened) and the result come
    // back. The watch ends with the call, so it never answers a later dialog.
    std::pair<QString, int> dispatch(const QVariantMap &record, std::function<void(VEXRazeInfoBase *)> answer)
    {
        QString shownClass;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<VEXRazeInfoBase *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            watch.stop();
            shownClass = QString::fromLatin1(dialog->metaObject()->className());
            answer(dialog);
        });
        watch.start(20);
        const int result = vex_exec_raze_Info(record, nullptr);
        return {shownClass, result};
    }

    static void click(VEXRazeInfoBase *dialog, const char *name)
    {
        auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    VEXPlatformApi *api = VEXPlatformApi::instance();
};

TEST_F(RazeInfo, EachPlatformNameOpensItsOwnDialogAndOkConfirms)
{
    // Twitch's dialog (the stream manager page), Tribu's, YouTube's, Orbin TV's and AfreecaTV's have their own tests.
    const std::pair<const char *, const char *> platforms[] = {
        {"Orbin Vudizara RAZE", "VEXRazeInfoOrbinVudizaraRAZE"},
    };
    int order = 0;
    for (const auto &[platform, dialogClass] : platforms) {
        const QString uuid = QStringLiteral("uuid-%1").arg(order);
        const QVariantMap record = addChannel(uuid, QString::fromLatin1(platform), order++);
        const auto [shown, result] = dispatch(record, [platform = platform](VEXRazeInfoBase *dialog) {
            EXPECT_TRUE(dialog->isModal());
            EXPECT_EQ(dialog->size(), kDialogSize);
            EXPECT_EQ(dialog->channelUuid(), dialog->platform()->getChannelUUID());
            EXPECT_EQ(dialog->windowTitle(), shoppingTitle())
                << platform << ": no numbering outside a go-live preparation";
            auto *ok = dialog->findChild<QPushButton *>(QString::fromLatin1(kOkButton));
            EXPECT_FALSE(ok->property("prepareRaze").toBool());
            EXPECT_EQ(ok->text(), QStringLiteral("OK"));
            saveScreenshot(dialog,
                           QStringLiteral("raze_info_%1").arg(QString::fromLatin1(dialog->metaObject()->className())));
            // The shopping live form is empty: its OK waits for the form, so the dialog is confirmed directly.
            dialog->accept();
        });
        EXPECT_EQ(shown, QString::fromLatin1(dialogClass)) << platform;
        EXPECT_EQ(result, 1) << platform;
    }

    // Cancel gives 0; the plain entry of a capsule's button reads the store.
    const auto [shown, result] = dispatch(store->getChannelInfo(QStringLiteral("uuid-0")),
                                          [](VEXRazeInfoBase *dialog) { click(dialog, kCancelButton); });
    EXPECT_EQ(shown, QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE"));
    EXPECT_EQ(result, 0);
    int seen = 0;
    answerNextModal<VEXRazeInfoBase>([](VEXRazeInfoBase *dialog) { dialog->accept(); }, &seen);
    EXPECT_EQ(vex_exec_raze_Info_of_channel(QStringLiteral("uuid-0"), nullptr), 1);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(vex_exec_raze_Info_of_channel(QStringLiteral("not-stored"), nullptr), 0);
}

TEST_F(RazeInfo, NamesWithoutADialogShowNothingAndAskTheHandlerWhereOneIsRegistered)
{
    auto *kasto = new CountingHandler(QStringLiteral("KASTO"));
    auto *drux = new CountingHandler(QStringLiteral("DRUX"));
    auto *lowerTwitch = new CountingHandler(QStringLiteral("twitch"));
    store->registerPlatformHandler(kasto);
    store->registerPlatformHandler(drux);
    store->registerPlatformHandler(lowerTwitch);

    struct Case
    {
        const char *platform;
        const char *uuid;
        CountingHandler *handler;
        bool handlerAsked;
    };
    const Case cases[] = {
        {"twitch", "lower", lowerTwitch, true}, // letter case counts: the handler path
        {"KASTO", "kasto", kasto, false},       // never a dialog, never the handler
        {"DRUX", "drux", drux, true},           {"Nowhere", "nowhere", nullptr, false}, {"", "empty", nullptr, false},
    };
    for (const Case &c : cases) {
        const QVariantMap record =
            channelRecord(QString::fromLatin1(c.uuid), 1, QString::fromLatin1(c.platform), 0, true);
        const auto [shown, result] = dispatch(record, [](VEXRazeInfoBase *dialog) { dialog->reject(); });
        EXPECT_TRUE(shown.isEmpty()) << c.platform;
        EXPECT_EQ(result, 0) << c.platform;
        if (c.handler) {
            EXPECT_EQ(c.handler->shown, c.handlerAsked ? QStringList{QString::fromLatin1(c.uuid)} : QStringList())
                << c.platform;
        }
    }

    // Without a platform object for the channel (no id, nothing to build
    // from) an entry shows nothing.
    QString shownClass;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<VEXRazeInfoBase *>(QApplication::activeModalWidget())) {
            shownClass = QString::fromLatin1(dialog->metaObject()->className());
            dialog->accept();
        }
    });
    watch.start(20);
    EXPECT_EQ(vex_exec_raze_Info_twitch(QString(), QVariantMap(), nullptr), 0);
    EXPECT_EQ(vex_exec_raze_Info_orbintv(static_cast<VEXPlatformOrbinTV *>(nullptr), nullptr), 0);
    EXPECT_TRUE(shownClass.isEmpty());
}

// Counts the guide requests that reach the dialog through its virtual.
class GuideCountingDialog : public VEXRazeInfoBase
{
public:
    using VEXRazeInfoBase::VEXRazeInfoBase;
    void showResolutionGuide() override { ++asked; }
    int asked = 0;
};

TEST_F(RazeInfo, TheResolutionRowNamesItsGuideAndAsksTheDialog)
{
    addChannel(QStringLiteral("twitch"), QStringLiteral("Twitch"), 0);
    GuideCountingDialog dialog(api->getExistedPlatformById(QStringLiteral("twitch")));
    const std::pair<bool, const char *> rows[] = {{false, "ResolutionGuide.MainTitle"},
                                                  {true, "ResolutionGuide.OCP.MainTitle"}};
    for (const auto &[business, title] : rows) {
        std::unique_ptr<QWidget> row(dialog.createResolutionButtonsFrame(business));
        EXPECT_EQ(row->objectName(), QStringLiteral("ResolutionFrame"));
        EXPECT_EQ(row->parentWidget(), nullptr) << "the caller places it";
        auto *button = row->findChild<QCheckBox *>(QStringLiteral("ToResolutionBtn"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(title));
        row->show();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(dialog.asked, 2);
}

TEST_F(RazeInfo, TheGoLivePreparationNumbersTheNonCustomPlatformsInListOrder)
{
    // Two platform channels and a custom server: the custom one is not counted.
    addChannel(QStringLiteral("shopping"), QStringLiteral("Orbin Vudizara RAZE"), 0);
    addChannel(QStringLiteral("custom"), QStringLiteral("Custom RTMP"), 1, 3);
    addChannel(QStringLiteral("vudizara"), QStringLiteral("Orbin Vudizara RAZE"), 2);
    api->resetPlatformsLivingInfo();
    EXPECT_EQ(api->getRazePlatformCount(), 2);
    api->setRazeStatus(kPreparingRaze);

    const std::tuple<const char *, const char *, const char *> steps[] = {
        {"shopping", "Next", "(1/2)"},
        {"vudizara", "Raze.Check.GoRaze", "(2/2)"},
    };
    for (const auto &[uuid, buttonText, title] : steps) {
        const auto [shown, result] =
            dispatch(store->getChannelInfo(QString::fromLatin1(uuid)), [&](VEXRazeInfoBase *dialog) {
                auto *ok = dialog->findChild<QPushButton *>(QString::fromLatin1(kOkButton));
                EXPECT_TRUE(ok->property("prepareRaze").toBool());
                EXPECT_EQ(ok->text(), QString::fromLatin1(buttonText));
                EXPECT_EQ(dialog->windowTitle(), shoppingTitle() + QLatin1String(title));
                saveScreenshot(dialog, QStringLiteral("raze_info_step_%1").arg(QString::fromLatin1(uuid)));
                dialog->accept();
            });
        EXPECT_FALSE(shown.isEmpty()) << uuid;
        EXPECT_EQ(result, 1) << uuid;
    }

    // With one numbered platform the title stays as it is.
    api->onInactive(QStringLiteral("vudizara"));
    api->resetPlatformsLivingInfo();
    const auto [shown, result] =
        dispatch(store->getChannelInfo(QStringLiteral("shopping")), [](VEXRazeInfoBase *dialog) {
            EXPECT_EQ(dialog->windowTitle(), shoppingTitle());
            EXPECT_EQ(dialog->findChild<QPushButton *>(QString::fromLatin1(kOkButton))->text(),
                      QStringLiteral("Raze.Check.GoRaze"));
            dialog->accept();
        });
    EXPECT_EQ(result, 1);
}

TEST_F(RazeInfo, RemovingTheShownChannelClosesTheDialogAndAnotherChannelDoesNot)
{
    addChannel(QStringLiteral("shown"), QStringLiteral("Twitch"), 0);
    addChannel(QStringLiteral("other"), QStringLiteral("YouTube"), 1);
    bool stillOpen = false;
    const auto [shown, result] = dispatch(store->getChannelInfo(QStringLiteral("shown")), [&](VEXRazeInfoBase *dialog) {
        store->removeChannelInfo(QStringLiteral("other"), true, false);
        QTest::qWait(100);
        stillOpen = dialog->isVisible();
        store->removeChannelInfo(QStringLiteral("shown"), true, false);
    });
    EXPECT_TRUE(stillOpen) << "another channel's removal leaves the dialog open";
    EXPECT_EQ(shown, QStringLiteral("VEXRazeInfoTwitch"));
    EXPECT_EQ(result, 0) << "closed because its channel went";
}

TEST_F(RazeInfo, TheLoadingOverlayCoversOneWidgetAndFollowsItsSize)
{
    addChannel(QStringLiteral("twitch"), QStringLiteral("Twitch"), 0);
    VEXRazeInfoBase dialog(api->getExistedPlatformById(QStringLiteral("twitch")));
    auto *first = new QWidget(dialog.content());
    auto *second = new QWidget(dialog.content());
    first->setGeometry(0, 0, 300, 200);
    second->setGeometry(0, 200, 400, 100);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    const auto overlayOf = [](QWidget *widget) {
        return widget->findChild<QWidget *>(QString::fromLatin1(kLoadingBackground), Qt::FindDirectChildrenOnly);
    };
    dialog.showLoading(first);
    dialog.showLoading(second);
    EXPECT_TRUE(dialog.isLoading());
    EXPECT_EQ(overlayOf(first), nullptr) << "the second call replaces the first overlay";
    QWidget *overlay = overlayOf(second);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 400, 100));
    auto *spinner = overlay->findChild<QPushButton *>(QString::fromLatin1(kLoadingButton));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([spinner] { return spinner->property("status").toInt() >= 2; }, 2000))
        << "the spinner steps through its pictures";
    saveScreenshot(&dialog, QStringLiteral("raze_info_loading"));

    first->resize(100, 50);
    second->resize(500, 150);
    QTest::qWait(20);
    EXPECT_EQ(overlay->geometry(), QRect(0, 0, 500, 150)) << "only the covered widget is followed";

    dialog.hideLoading();
    EXPECT_FALSE(dialog.isLoading());
    EXPECT_EQ(overlayOf(second), nullptr);
    dialog.hideLoading();

    // A covered widget deleted while loading takes its overlay with it.
    auto *gone = new QWidget(dialog.content());
    dialog.showLoading(gone);
    delete gone;
    dialog.hideLoading();
    EXPECT_FALSE(dialog.isLoading());
}

TEST_F(RazeInfo, TheCaptionShowsTheChannelsCanvasOnlyWhileDualOutputIsOn)
{
    addChannel(QStringLiteral("vertical"), QStringLiteral("Twitch"), 0);
    store->setValueOfChannel(QStringLiteral("vertical"), channel_data::g_channelDualOutput,
                             int(channel_data::VerticalOutput));
    VEXRazeInfoDualWidget caption;
    caption.show();
    auto *icon = caption.findChild<QLabel *>(QString::fromLatin1(kDualImage));
    ASSERT_NE(icon, nullptr);

    caption.setUUID(QStringLiteral("vertical"));
    EXPECT_EQ(caption.property("dualModel").toString(), QStringLiteral("no")) << "dual output is off";
    EXPECT_FALSE(icon->isVisible());

    vex_set_dual_output_on(true);
    caption.setUUID(QStringLiteral("vertical"));
    EXPECT_EQ(caption.property("dualModel").toString(), QStringLiteral("v"));
    EXPECT_TRUE(icon->isVisible());

    const std::tuple<const char *, channel_data::ChannelDualOutput, const char *, bool> changes[] = {
        {"other", channel_data::HorizontalOutput, "v", true}, // another channel: unchanged
        {"vertical", channel_data::HorizontalOutput, "h", true},
        {"vertical", channel_data::NoSet, "no", false},
        {"vertical", channel_data::ChannelDualOutput(7), "no", false},
    };
    for (const auto &[uuid, side, model, iconShown] : changes) {
        emit store->sigSetChannelDualOutput(QString::fromLatin1(uuid), side);
        QCoreApplication::processEvents();
        EXPECT_EQ(caption.property("dualModel").toString(), QString::fromLatin1(model)) << uuid << int(side);
        EXPECT_EQ(icon->isVisible(), iconShown) << uuid << int(side);
    }
}

TEST_F(RazeInfo, AHeldResolutionButtonIsReleasedOnlyWhenTheHookSaysSo)
{
    PressRestoreButton<QCheckBox> button;
    button.show();
    QSignalSpy clicked(&button, &QCheckBox::clicked);

    QTest::mousePress(&button, Qt::LeftButton);
    QTest::qWait(250);
    EXPECT_TRUE(button.isDown()) << "without a hook the button stays down";
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);

    vex::razeinfo::buttonStateHook() = [] { return true; };
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button.isDown(); }, 1000));
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_FALSE(clicked.last().first().toBool());
    vex::razeinfo::buttonStateHook() = nullptr;
}

} // namespace
