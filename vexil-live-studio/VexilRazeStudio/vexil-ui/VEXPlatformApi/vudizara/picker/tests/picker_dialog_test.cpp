// The product picker against the service's stand-in on 127.0.0.1 under Xvfb:
// the recent tab of stored numbers, the store tab searched on every text
// change with older searches dropped, the search tab by text or product-page
// address with its keyword history, the selection rules with their alerts,
// and a failed store search with Retry.
#include <VEXChannelDataAPI.h>
#include <VEXOrbinVudizaraRAZEDataManager.h>
#include <VEXOrbinVudizaraRAZEProductDialogView.h>
#include <VEXOrbinVudizaraRAZEProductImageView.h>
#include <VEXOrbinVudizaraRAZEProductItemView.h>
#include <VEXOrbinVudizaraRAZEMercavoLabel.h>
#include <VEXOrbinVudizaraRAZESearchKeywordItemView.h>
#include <VEXOrbinVudizaraRAZEStoreNameList.h>
#include <VEXVudizaraRhythmicity.h>
#include <VEXPlatformOrbinVudizaraRAZE.h>

#include <RIRStudioAPI.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <VEXGeneralFrontendAPI.h>
#include <channel-data.h>
#include <vex_channel_const.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-net-url-values.h>
#include <vex-network-info.h>
#include <vex-product-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-ui-css.h>
#include <vex-vudizara-stand-in.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vex-sheet-pictures.h>

#include <QJsonArray>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using API = VEXOrbinVudizaraLIVEAPI;
using Picker = VEXOrbinVudizaraRAZEProductDialogView;
using vex::test::RecordedRequest;
using vex::test::Reply;
using vex::test::VudizaraStandIn;

namespace {

// The locale's text, or the key itself where the test has no locale.
QString text(const char *key)
{
    const QString translated = vex_translate_qstr(key);
    return translated.isEmpty() ? QString::fromUtf8(key) : translated;
}

// Alerts a test expects: their texts, each answered with OK. Without one, an alert fails the test.
class Alerts
{
public:
    // The hook and the flag are static, so one object at a time can collect alerts, and it must
    // outlive the runs it serves because the hook holds this. It has to exist before run() is
    // called, since run() looks at the flag to decide whether to install its own hook.
    Alerts()
    {
        active = true;
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            texts << box->messageLabel()->text();
            // The answer is posted instead of given inside the hook, so that it arrives from an
            // event loop. With box as the context object, the timer is dropped if the alert is
            // destroyed first. An alert without an OK button is rejected.
            QTimer::singleShot(50, box, [box] {
                if (QAbstractButton *ok = box->buttonBox()->button(QDialogButtonBox::Ok))
                    ok->click();
                else
                    box->reject();
            });
        });
    }
    ~Alerts()
    {
        // An empty hook replaces the one that points at this object; otherwise a later alert would
        // write into a destroyed list.
        VEXAlertView::setRunHook({});
        active = false;
    }
    // Texts in order of appearance. They pile up over clicks and runs, so a test clears the list
    // before a click whose alert it reads with first().
    QStringList texts;
    static inline bool active = false;
};

// An alert no test asked for fails the test with its text and is closed, so that no wait runs on
// inside its loop.
void failOnAlerts()
{
    VEXAlertView::setRunHook([](VEXAlertView *box) {
        ADD_FAILURE() << "unexpected alert: " << box->messageLabel()->text().toStdString();
        // The rejection is queued, so that it is handled by the event loop and not in the middle
        // of the hook.
        QTimer::singleShot(0, box, [box] { box->reject(); });
    });
}

// A selection at its limit: 100 chosen products, numbered from 5000.
QList<API::ProductInfo> fullSelection()
{
    QList<API::ProductInfo> hundred;
    for (int i = 0; i < 100; ++i) {
        API::ProductInfo chosen;
        chosen.productNo = 5000 + i;
        hundred.append(chosen);
    }
    return hundred;
}

QJsonObject product(int number, const QString &name, const QJsonObject &extra = {})
{
    // The amounts agree with each other: 12.5 percent off 19900 is 19900 * 0.875 = 17412.5, the
    // price that the recent tab's test expects.
    QJsonObject object{{"productNo", number},
                       {"productName", name},
                       {"productEndUrl", QStringLiteral("https://store.example.test/products/%1").arg(number)},
                       {"image", ""},
                       {"mallName", "Vexil Store"},
                       {"productStatus", "SALE"},
                       {"salePrice", 19900},
                       {"discountRate", 12.5},
                       {"discountedSalePrice", 17412.5},
                       {"channelNo", 501},
                       {"key", QStringLiteral("key-%1").arg(number)},
                       {"attachable", true},
                       {"isMinorPurchasable", true}};
    // insert() replaces a key that is already there, so extra wins: {"productStatus", "CLOSE"}
    // takes the place of SALE, while a new key such as wholeCategoryId is added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// Runs the real dialog against a local service. Process-wide parts start once for the suite, the
// service and the signed-in platform are set up for each test, and run() drives the dialog from
// inside its own event loop.
class PickerDialog : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The function static keeps the frontend API to one initialisation, even if the suite is
        // set up again in the same process.
        static RIRStudioAPI *api = InitializeAPIInterface(nullptr, nullptr);
        (void)api;
        InitializeGeneralAPIInterface();
        vex::http::Initializer::startup();
        qRegisterMetaType<VEXErrorHandler::RetData>();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        ASSERT_TRUE(vex::network_state_start());
        // The network state becomes available some time after its start, so the suite waits for
        // it, for at most 10 seconds, before a picker sends requests.
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    static void TearDownTestSuite() { vex::network_state_stop(); }

    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test's body, so no picker is
        // opened without its service.
        ASSERT_TRUE(services.start());
        ASSERT_TRUE(VudizaraStandIn::pointDeploymentAt(services.deploymentFile()));
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex_net_values_reload();
        services.server().requireSignature(VudizaraStandIn::signingKey(), 401, VudizaraStandIn::servicePrefix());
        // One token throughout: the picker's store list would renew it, and the stand-in refuses the
        // old token at once, so a request sent alongside, before the renewed token was taken (a busy
        // machine), came back as an expired sign-in. Renewal is the client tests' concern.
        shopping.setRenewedToken(QString());
        // The data manager outlives the single test, so an expired sign-in noted earlier would
        // otherwise carry over into this one.
        VEXOrbinVudizaraRAZEDataManager::instance()->tokenExpiredClear();
        platform = std::make_unique<VEXPlatformOrbinVudizaraRAZE>();
        // The requests take the token of the channel's record in the channel store.
        const QVariantMap record{{channel_data::g_channelUUID, QStringLiteral("vudizara-picker")},
                                 {channel_data::g_channelToken, QStringLiteral("vudizara-token-1")}};
        VEXChannelDataAPI::getInstance()->setChannelData(QStringLiteral("vudizara-picker"), record);
        platform->setInitData(record);
        VEXPlatformOrbinVudizaraRAZE::UserInfo user;
        user.serviceId = QStringLiteral("SELECTIVE");
        user.broadcasterId = shopping.broadcasterId();
        user.nickname = shopping.nickname();
        platform->setUserInfo(user);
        // Three of the seven are special: 1004 is closed, 1005 cannot be attached and 1006 is
        // barred to minors. Six names contain "hat" and two begin with "Red", which gives the row
        // counts the searches expect, so a change here changes those counts.
        shopping.setProducts({product(1001, "Red hat"), product(1002, "Red scarf"), product(1003, "Blue hat"),
                              product(1004, "Closed hat", {{"productStatus", "CLOSE"}}),
                              product(1005, "Locked hat", {{"attachable", false}}),
                              product(1006, "Adult hat", {{"isMinorPurchasable", false}}), product(1007, "Green hat")});
    }

    void TearDown() override
    {
        VEXChannelDataAPI::getInstance()->clearAll();
        platform.reset();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        vex_net_values_reload();
    }

    // Runs the picker modally; the step drives it and closes it. However the step ends (a failed
    // assertion returns from it at once) the picker closes, and so does every window it opened, so
    // that exec() returns and the test fails at once instead of waiting for its time-out. An alert
    // the test did not expect fails it and is closed; a step still running after kStepLimitMs (held
    // in some other window nobody answers) is failed and closed the same way.
    static constexpr int kStepLimitMs = 120000;

    // selected is what the dialog starts with, and other holds the second list, whose products the
    // dialog refuses. result, where given, receives the code of exec(). The chosen numbers are
    // left in lastSelected, because the picker itself is gone when this returns.
    void run(const QList<API::ProductInfo> &selected, const QList<API::ProductInfo> &other, bool living,
             const std::function<void(Picker *)> &step, int *result = nullptr)
    {
        // An Alerts object has installed its own hook by now; replacing it would lose the texts
        // the test waits for. The guard below makes the same distinction when it removes the hook.
        if (!Alerts::active)
            failOnAlerts();
        const auto unhook = qScopeGuard([] {
            if (!Alerts::active)
                VEXAlertView::setRunHook({});
        });
        Picker picker(platform.get(), VEXProductMain, selected, other, living, false);
        picker.setWindowTitle(QStringLiteral("Products"));
        bool stepped = false;
        QTimer limit;
        limit.setSingleShot(true);
        // A step spends its time in nested event loops, and the timer fires inside whichever of
        // them is running. Closing the windows there lets the loops unwind one after the other.
        QObject::connect(&limit, &QTimer::timeout, &picker, [&picker] {
            ADD_FAILURE() << "the step still ran after " << kStepLimitMs << " ms";
            closeEverything(&picker);
        });
        limit.start(kStepLimitMs);
        // exec() blocks, so the step is queued beforehand and starts when the dialog's event loop
        // runs.
        QTimer::singleShot(0, &picker, [&] {
            // The guard stands before the first assertion, so the picker is closed on every way
            // out of this function, an early return included.
            const auto close = qScopeGuard([&] { closeEverything(&picker); });
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
            step(&picker);
            // An assertion that fails inside step() returns from step() alone, so this line is
            // still reached. The flag stays false when the picker was not exposed or the queued
            // call did not run.
            stepped = true;
        });
        const int code = picker.exec();
        limit.stop();
        EXPECT_TRUE(stepped);
        if (result)
            *result = code;
        // Read while the picker still exists; it is a local object and goes at the end of this
        // function.
        lastSelected = picker.getSelectedProductNos();
    }

    // The windows opened over the picker, the newest first, then the picker itself.
    static void closeEverything(Picker *picker)
    {
        // A step may end with an alert or notice still open over the picker. Each such window runs
        // a loop inside the picker's, so exec() could not return before they are closed, the
        // topmost first.
        while (QWidget *modal = QApplication::activeModalWidget()) {
            if (modal == picker)
                break;
            // A dialog is rejected so that its own loop ends with a plain refusal; another kind of
            // window has no such result and is just closed.
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
            if (QApplication::activeModalWidget() == modal)
                break; // it refused to close; the picker's own rejection ends the loops
        }
        // After a click on OK the picker is already hidden. Rejecting it then would overwrite the
        // Accepted result that some tests check.
        if (picker->isVisible())
            picker->reject();
    }

    // Gives null when the tab does not list the number at this moment; click() below turns that
    // null into a test failure. Tests look a row up again for each click instead of keeping the
    // pointer.
    static VEXOrbinVudizaraRAZEProductItemView *row(Picker *picker, Picker::Tab tab, qint64 number)
    {
        for (VEXOrbinVudizaraRAZEProductItemView *row : picker->rows(tab))
            if (row->getProductNo() == number)
                return row;
        return nullptr;
    }

    static void click(VEXOrbinVudizaraRAZEProductItemView *row)
    {
        // The assertion leaves only this helper. The calling test goes on, already marked as
        // failed, and its next check runs without the click.
        ASSERT_NE(row, nullptr);
        row->addRemoveButton->click();
    }

    // Counts the name searches of store 501 recorded so far. Opening the store tab already sends
    // one, so a test notes the number first and then compares differences.
    qsizetype storeSearches() const
    {
        return shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/501/search-by-name")).size();
    }

    // Must stay above shopping, which is built on its server: members are constructed in this
    // order and destroyed in the reverse one.
    vex::test::ProductStandIn services;
    VudizaraStandIn shopping{services.server()};
    std::unique_ptr<VEXPlatformOrbinVudizaraRAZE> platform;
    // The choice at the end of the latest run(), with the product added last at the front.
    QList<qint64> lastSelected;
};

} // namespace

TEST_F(PickerDialog, TheRecentTabListsTheStoredNumbersWithTheirPricesAndStates)
{
    // The numbers are stored before the picker is built, because it decides from them which tab to
    // open first.
    VEXOrbinVudizaraRAZEDataManager::instance()->addRecentProductNos({1004, 1001});
    run({}, {}, false, [&](Picker *picker) {
        EXPECT_EQ(picker->currentTab(), Picker::RecentTab) << "recent numbers open the recent tab";
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::RecentTab).size() == 2; }, 10000));
        EXPECT_EQ(picker->pageState(Picker::RecentTab), QStringLiteral("list"));
        VEXOrbinVudizaraRAZEProductItemView *red = row(picker, Picker::RecentTab, 1001);
        ASSERT_NE(red, nullptr);
        EXPECT_EQ(red->getName(), QStringLiteral("Red hat"));
        // This is the discounted price and not the 19900 sale price: the product has a valid
        // discount rate and no special price.
        EXPECT_DOUBLE_EQ(red->getPrice(), 17412.5);
        // isVisibleTo() asks whether the label would show together with its row, so the check does
        // not depend on the row being on screen yet.
        EXPECT_TRUE(red->discountLabel->isVisibleTo(red)) << "the discount rate shows";
        VEXOrbinVudizaraRAZEProductItemView *closed = row(picker, Picker::RecentTab, 1004);
        ASSERT_NE(closed, nullptr);
        // The closed product shows its status text, where the price line of a product on sale
        // would be.
        EXPECT_TRUE(closed->statusLabel->isVisibleTo(closed));
        vex::test::saveScreenshot(picker, QStringLiteral("vudizara-picker-recent"));
    });
}

TEST_F(PickerDialog, AnEmptyRecentTabShowsItsTipInTheMiddleAndActivationRestylesTheSearchBars)
{
    // The data manager is shared by the tests of the process, so numbers stored by an earlier one
    // would fill the tab that has to be empty here.
    VEXOrbinVudizaraRAZEDataManager::instance()->clearRecentProductNos();
    run({}, {}, false, [&](Picker *picker) {
        QSignalSpy restyles(picker, &Picker::flushLineEditStyle);
        picker->tabButton(Picker::RecentTab)->click();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return picker->pageState(Picker::RecentTab) == QLatin1String("empty"); }, 10000));
        QWidget *page = picker->findChild<QWidget *>(QStringLiteral("recentPage"));
        QLabel *tip = picker->findChild<QLabel *>(QStringLiteral("recentEmptyTipsLabel"));
        ASSERT_TRUE(page && tip);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tip->isVisible(); }, 5000));
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-recent-empty"));
        // The tip's text sits in the middle of the page, not at its top.
        const QRect text =
            tip->fontMetrics().boundingRect(tip->contentsRect(), int(tip->alignment()) | Qt::TextWordWrap, tip->text());
        // boundingRect() gives the rectangle of the wrapped and aligned text, not that of the
        // label. A label that fills the page but draws its text at the top would pass a check of
        // its own geometry and fails this one. The centre is mapped to the page, and 3 pixels
        // either way are allowed.
        const QPoint middle = tip->mapTo(page, text.center());
        EXPECT_LE(std::abs(middle.y() - page->height() / 2), 3) << middle.y() << " of " << page->height();
        EXPECT_LE(std::abs(middle.x() - page->width() / 2), 3);

        // Each activation of the window asks for the search bars' look again.
        restyles.clear();
        picker->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
        // A window of the picker's own takes the focus, then the picker gets it back.
        QWidget other(picker, Qt::Window);
        // This window lives on the stack with the picker as its parent. It is destroyed at the end
        // of the step, which takes it off the picker's children before the picker goes.
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        picker->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !restyles.isEmpty(); }, 5000));
    });
}

TEST_F(PickerDialog, TheStoreTabSearchesOnEveryTextChangeAndOnlyTheLatestSearchFillsTheList)
{
    run({}, {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        // Opening the tab has already searched, so the searches for the two letters are counted
        // from here.
        const qsizetype before = storeSearches();
        // The first letter's search is answered late, with every product.
        QJsonArray all;
        for (int number = 1001; number <= 1007; ++number)
            all.append(product(number, QStringLiteral("Late %1").arg(number)));
        // failNext() supplies the reply for the next matching request, and that need not be an
        // error: here it is a full list of seven products, sent 1500 ms late.
        shopping.failNext(
            "GET", "/v1/vexil/vudizara-products/501/search-by-name",
            Reply::json(QJsonDocument(QJsonObject{{"list", all}, {"page", 1}, {"totalCount", 7}}).toJson())
                .delayed(1500));
        QTest::keyClicks(picker->storeSearchEdit(), QStringLiteral("R"));
        // The first request must have reached the service before the second letter is typed.
        // Otherwise the delayed reply could go to the search for "Re", and the two searches would
        // not overlap.
        ASSERT_TRUE(QTest::qWaitFor([&] { return storeSearches() - before == 1; }, 5000));
        // The search's overlay covers the store list, not the store's name and search bar.
        auto *overlay = picker->findChild<QWidget *>(QStringLiteral("storeProductsLoadingView"));
        ASSERT_NE(overlay, nullptr);
        QWidget *area = picker->findChild<QWidget *>(QStringLiteral("storeScrollAreaWidget"));
        ASSERT_NE(area, nullptr);
        // The overlay and the list area need not share a parent, so the area's corner is mapped
        // into the overlay's coordinates before the two are compared.
        EXPECT_EQ(overlay->geometry(), QRect(area->mapTo(overlay->parentWidget(), QPoint(0, 0)), area->size()));
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-store-searching"));
        QTest::keyClicks(picker->storeSearchEdit(), QStringLiteral("e"));
        // Two rows, 1001 and 1002, mean that the answer for "Re" is shown while the reply for "R"
        // is still held back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 2; }, 10000));
        // 1800 ms outlast the 1500 ms delay, so the late list of seven has had time to arrive when
        // the rows are counted again.
        QTest::qWait(1800);
        EXPECT_EQ(storeSearches() - before, 2) << "one search per letter";
        const RecordedRequest last =
            shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/501/search-by-name")).last();
        // The second request carries the whole text of the edit, not just the letter that was
        // added.
        EXPECT_EQ(last.queryValue(QStringLiteral("productName")), QStringLiteral("Re"));
        EXPECT_EQ(picker->rows(Picker::StoreTab).size(), 2) << "the reply of the first letter changes nothing";
        vex::test::saveScreenshot(picker, QStringLiteral("vudizara-picker-store"));
    });
}

TEST_F(PickerDialog, ATextSearchIsRememberedAndAnAddressSearchIsNot)
{
    run({}, {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::SearchTab)->click();
        EXPECT_EQ(picker->pageState(Picker::SearchTab), QStringLiteral("empty")) << "no keywords yet";
        EXPECT_FALSE(picker->searchTitleLabel()->isVisibleTo(picker)) << "no keywords: no lists, no title";
        QTest::keyClicks(picker->searchSearchEdit(), QStringLiteral("hat"));
        QTest::keyClick(picker->searchSearchEdit(), Qt::Key_Return);
        // Six of the seven names contain "hat"; Red scarf is the one left out.
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::SearchTab).size() == 6; }, 10000));
        EXPECT_TRUE(picker->searchTitleLabel()->isVisibleTo(picker));
        EXPECT_EQ(picker->searchTitleLabel()->text(), text("OrbinVudizaraRaze.ProductDialog.SearchResult.Title"));
        vex::test::saveScreenshot(picker, QStringLiteral("vudizara-picker-search"));
        // Clearing the edit leaves the results and brings back the remembered keywords, now with
        // the search just made. The title above the list changes with it.
        picker->searchSearchEdit()->clear();
        ASSERT_EQ(picker->keywordRows().size(), 1);
        EXPECT_EQ(picker->keywordRows().first()->getSearchKeyword(), QStringLiteral("hat"));
        EXPECT_EQ(picker->pageState(Picker::SearchTab), QStringLiteral("keywords"));
        EXPECT_EQ(picker->searchTitleLabel()->text(), text("OrbinVudizaraRaze.ProductDialog.SearchKeywords.Title"));

        // Answered late: while it runs, the search's overlay covers the results area below the search bar.
        shopping.failNext(
            "GET", "/v1/vexil/vudizara-products/search-by-url",
            Reply::json(QJsonDocument(product(1003, "Blue hat")).toJson(QJsonDocument::Compact)).delayed(1500));
        // The text is an address of the same form as the products' productEndUrl, so it is looked
        // up by address and not by name.
        QTest::keyClicks(picker->searchSearchEdit(), QStringLiteral("https://store.example.test/products/1003"));
        QTest::keyClick(picker->searchSearchEdit(), Qt::Key_Return);
        auto *overlay = picker->findChild<QWidget *>(QStringLiteral("searchProductsLoadingView"));
        ASSERT_NE(overlay, nullptr);
        // The reply takes 1500 ms, which leaves time to look at the overlay, its place and the
        // picture before the result arrives.
        EXPECT_TRUE(overlay->isVisible());
        QWidget *results = picker->searchContentsWidget();
        EXPECT_EQ(overlay->geometry(), QRect(results->mapTo(overlay->parentWidget(), QPoint(0, 0)), results->size()));
        // Both positions are taken in the overlay's parent: the overlay has to begin lower than
        // the top of the search bar.
        EXPECT_GT(overlay->y(), picker->searchBarFrame(Picker::SearchTab)->mapTo(overlay->parentWidget(), QPoint()).y())
            << "the search bar stays uncovered";
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-search-searching"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::SearchTab).size() == 1; }, 10000));
        EXPECT_EQ(picker->rows(Picker::SearchTab).first()->getProductNo(), 1003);
        // One request in total, although the address was typed letter by letter: the lookup is
        // sent on Return and not while typing.
        EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/search-by-url")).size(), 1);
        // The history still holds the one text search, so the address has not been added to it.
        EXPECT_EQ(VEXOrbinVudizaraRAZEDataManager::instance()->getSearchKeywords(), QStringList{QStringLiteral("hat")});
    });
}

TEST_F(PickerDialog, ChoosingFollowsTheRulesAndRefusalsLeaveTheRowsUnmarked)
{
    Alerts alerts;
    API::ProductInfo other;
    // Product 1007 sits in the other list, which makes it the "already exists" case of the table
    // below.
    other.productNo = 1007;
    int result = 0;
    run(
        {}, {other}, false,
        [&](Picker *picker) {
            picker->tabButton(Picker::StoreTab)->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
            // Chosen in the order 1001, 1002, 1003, and expected back in reverse, since a new
            // product goes to the front.
            for (qint64 number : {1001, 1002, 1003})
                click(row(picker, Picker::StoreTab, number));
            EXPECT_EQ(picker->getSelectedProductNos(), (QList<qint64>{1003, 1002, 1001})) << "new products go first";
            EXPECT_TRUE(picker->countTipLabel()->isVisible());

            const struct
            {
                qint64 number;
                const char *alert;
            } refused[] = {{1005, "OrbinVudizaraRaze.RazeInfo.Raze.Products.Unattachable"},
                           {1006, "orbinshopping.liveinfo.age.restrict.product"},
                           {1007, "OrbinVudizaraRaze.RazeInfo.Raze.Products.Existed"}};
            // Each refusal has its own reason and its own text: 1005 is not attachable, 1006 is
            // barred to minors and 1007 is in the other list.
            for (const auto &c : refused) {
                // Emptied before the click, so that first() below is the alert of this product and
                // not of the one before.
                alerts.texts.clear();
                click(row(picker, Picker::StoreTab, c.number));
                ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000)) << c.number;
                EXPECT_EQ(alerts.texts.first(), text(c.alert)) << c.number;
                // The three products chosen earlier remain, and the refused one was not added.
                EXPECT_EQ(picker->getSelectedProductNos().size(), 3) << c.number;
            }
            // Removing and adding again moves the product to the end of the new recent numbers.
            click(row(picker, Picker::StoreTab, 1001));
            // Recent numbers keep the order of adding. After 1001, 1002, 1003 the removal leaves
            // 1002, 1003, and the second click appends 1001. The row is looked up anew for each
            // click.
            click(row(picker, Picker::StoreTab, 1001));
            EXPECT_EQ(picker->getNewRecentProductNos(), (QList<qint64>{1002, 1003, 1001}));
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        },
        &result);
    // OK closed the picker before the step's guard ran, so the code is Accepted.
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The selection runs the other way from the recent numbers: 1001, added again last, stands
    // first, followed by 1003 and 1002.
    EXPECT_EQ(lastSelected, (QList<qint64>{1001, 1003, 1002}));
}

TEST_F(PickerDialog, TheHundredAndFirstProductIsRefusedAndOkWhileLiveNeedsAMainProduct)
{
    Alerts alerts;
    // Starts with 100 chosen products, so the next one is the hundred and first.
    run(fullSelection(), {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        click(row(picker, Picker::StoreTab, 1001));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.texts.first(), text("OrbinVudizaraRaze.ProductDialog.AddProduct.Limit"));
        // Still 100: product 1001, which is not among 5000 to 5099, was turned away.
        EXPECT_EQ(picker->getSelectedProductNos().size(), 100);
    });

    // The same Alerts object serves the second run, so the limit's text is dropped first.
    alerts.texts.clear();
    int result = -1;
    run(
        {}, {}, true,
        [&](Picker *picker) {
            // The third argument of run() says that the broadcast is live, and nothing is chosen:
            // in that state OK must answer with an alert.
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000));
            EXPECT_EQ(alerts.texts.first(), text("OrbinVudizaraRaze.RazeInfo.Product.AtLeastOne"));
            EXPECT_TRUE(picker->isVisible()) << "the picker stays open";
        },
        &result);
    // The code comes from the guard that closes the picker after the step, not from OK. Starting
    // at -1 shows that run() wrote it.
    EXPECT_EQ(result, int(QDialog::Rejected));
}

TEST_F(PickerDialog, TheSearchBarsMarkTheirFocusAndAListsMarginFollowsItsScrollBar)
{
    // Replaces the fixture's seven products with twelve, enough to overflow the list and bring up
    // its scroll bar.
    shopping.makeProducts(12);
    run({}, {}, false, [&](Picker *picker) {
        // Widgets get the keyboard focus only in an active window, so the focus checks wait for
        // the activation.
        picker->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 12; }, 10000));
        // Holds only if the bar and every one of its child widgets carry the mark, which is how
        // setSearchBarFocus() sets it; a child left out would keep its old look.
        const auto focused = [picker](Picker::Tab tab) {
            QWidget *bar = picker->searchBarFrame(tab);
            bool all = bar->property("hasFocus").toBool();
            for (QWidget *child : bar->findChildren<QWidget *>())
                all = all && child->property("hasFocus").toBool();
            return all;
        };
        // Nothing was clicked inside the bar: switching to the tab is enough to put the focus into
        // its edit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused(Picker::StoreTab); }, 5000)) << "the store tab's edit";
        picker->tabButton(Picker::SearchTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused(Picker::SearchTab); }, 5000));
        EXPECT_FALSE(picker->searchBarFrame(Picker::StoreTab)->property("hasFocus").toBool()) << "focus left it";

        // Twelve rows overflow the store list: its content moves in by the bar; four rows do not.
        picker->tabButton(Picker::StoreTab)->click();
        QScrollBar *bar = picker->listScrollArea(Picker::StoreTab)->verticalScrollBar();
        // The margins belong to a layout nested as the first item of the rows' parent layout, not
        // to that parent layout itself.
        QLayout *content = picker->rows(Picker::StoreTab).first()->parentWidget()->layout()->itemAt(0)->layout();
        ASSERT_NE(content, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
        // 29 - bar->width() keeps the rows' right edge in place: a bar 8 wide leaves a margin of
        // 21, and the two still add up to 29.
        EXPECT_EQ(content->contentsMargins(), QMargins(24, 0, 29 - bar->width(), 20));
        // Four of the twelve match: 1, 10, 11 and 12. They fit without a scroll bar, and the full
        // margin of 29 returns.
        QTest::keyClicks(picker->storeSearchEdit(), QStringLiteral("Product 1"));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 4 && !bar->isVisible(); }, 10000));
        EXPECT_EQ(content->contentsMargins(), QMargins(24, 0, 29, 20));
    });
}

TEST_F(PickerDialog, TheListsStandBelowTheirBarsAndTheSearchBarsHoldTheirEditsInsideTheirBorder)
{
    shopping.makeProducts(3);
    // Stored before run(), so the picker opens on the recent tab with two rows and needs no click.
    VEXOrbinVudizaraRAZEDataManager::instance()->addRecentProductNos({1002, 1001});
    run({}, {}, false, [&](Picker *picker) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::RecentTab).size() == 2; }, 10000));
        QWidget *recentPage = picker->findChild<QWidget *>(QStringLiteral("recentPage"));
        ASSERT_NE(recentPage, nullptr);
        QWidget *firstRecent = picker->rows(Picker::RecentTab).first();
        ASSERT_TRUE(QTest::qWaitFor([&] { return firstRecent->isVisible(); }, 5000));
        // mapTo() measures from the top of the page, so margins of the containers between the page
        // and the row count as well.
        EXPECT_EQ(firstRecent->mapTo(recentPage, QPoint()).y(), 20) << "the recent list starts 20 below the tabs";

        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 3; }, 10000));
        QWidget *storePage = picker->findChild<QWidget *>(QStringLiteral("storePage"));
        QWidget *barRow = picker->findChild<QWidget *>(QStringLiteral("storeSearchBarWidget"));
        ASSERT_TRUE(storePage && barRow);
        QWidget *firstStore = picker->rows(Picker::StoreTab).first();
        ASSERT_TRUE(QTest::qWaitFor([&] { return firstStore->isVisible(); }, 5000));
        // bottom() is the last pixel row inside a QRect, so + 1 is the first one below the bar,
        // and the list's gap of 20 follows.
        EXPECT_EQ(firstStore->mapTo(storePage, QPoint()).y(), barRow->geometry().bottom() + 1 + 20)
            << "the store list starts 20 below its search bar";

        // The bar's border is part of its frame: the edit starts 10 inside the border, the search button ends 9
        // inside it.
        for (Picker::Tab tab : {Picker::StoreTab, Picker::SearchTab}) {
            picker->tabButton(tab)->click();
            auto *bar = qobject_cast<QFrame *>(picker->searchBarFrame(tab));
            ASSERT_NE(bar, nullptr);
            ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
            const int border = 1;
            EXPECT_EQ(bar->frameWidth(), border) << tab;
            auto *edit = bar->findChild<VEXLineEdit *>();
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->x(), border + 10) << tab;
            QPushButton *search = nullptr;
            // The bar holds further buttons, such as the one that clears the text, so the search
            // button is found by the end of its object name.
            for (QPushButton *button : bar->findChildren<QPushButton *>())
                if (button->objectName().endsWith(QLatin1String("SearchButton")))
                    search = button;
            ASSERT_NE(search, nullptr);
            // right() is the last column inside the button, so this counts the columns to the
            // right of it: 1 of border and 9 of space, 10 in all.
            EXPECT_EQ(bar->width() - search->geometry().right() - 1, border + 9) << tab;
        }
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-search-bar"));
    });
}

TEST_F(PickerDialog, ALongStoreNameIsElidedAndChoosingTheOtherStoreListsItsProducts)
{
    const QString longName = QStringLiteral("The Vexil Store of Hats, Scarves, Gloves, Boots, Belts, Coats, Jackets, "
                                            "Umbrellas, Bags and Every Other Thing One Wears or Carries Outdoors");
    // Store 501, with which the picker opens, gets a name too long for its row; store 502 has one
    // that fits.
    shopping.setStores(
        {QJsonObject{
             {"channelNo", 501}, {"channelName", longName}, {"windowIconImageUrl", ""}, {"representImageUrl", ""}},
         QJsonObject{
             {"channelNo", 502}, {"channelName", "Corner"}, {"windowIconImageUrl", ""}, {"representImageUrl", ""}}});
    run({}, {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        QLabel *name = picker->storeNameLabel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return name->text().endsWith(QChar(0x2026)); }, 5000))
            << name->text().toStdString();
        // chopped(1) takes off the ellipsis, and what is left must be the beginning of the full
        // name.
        EXPECT_TRUE(longName.startsWith(name->text().chopped(1)));
        vex::test::saveScreenshot(picker, QStringLiteral("vudizara-picker-store-elided"));

        // A typed text with the focus marks the search button.
        picker->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(picker));
        // The mark on the search button needs both the focus and a text, so the edit is focused
        // before the typing starts.
        picker->storeSearchEdit()->setFocus();
        QTest::keyClicks(picker->storeSearchEdit(), QStringLiteral("Hat"));
        auto *searchButton = picker->findChild<QPushButton *>(QStringLiteral("storeSearchBarSearchButton"));
        ASSERT_NE(searchButton, nullptr);
        EXPECT_TRUE(searchButton->property("inputing").toBool());
        // The name opens the list of the account's stores; the other store lists its own products.
        const qsizetype before = shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/502/")).size();
        // The request count was taken just before this click, so that requests for store 502 are
        // known to come from the choice made below.
        QTest::mouseClick(picker->storeNameWidget(), Qt::LeftButton);
        VEXOrbinVudizaraRAZEStoreNameList *list = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The list does not exist until the name is clicked, so it is looked up again on
                // every turn of the wait.
                list = picker->findChild<VEXOrbinVudizaraRAZEStoreNameList *>();
                return list && list->isVisible();
            },
            5000));
        const QList<VEXOrbinVudizaraRAZEMercavoLabel *> stores =
            list->findChildren<VEXOrbinVudizaraRAZEMercavoLabel *>();
        ASSERT_EQ(stores.size(), 2);
        QTest::mouseClick(stores.at(1), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/502/")).size() > before;
            },
            5000));
        EXPECT_EQ(picker->currentStore().storeId, QStringLiteral("502"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return name->text() == QStringLiteral("Corner"); }, 5000))
            << "a short name shows whole";
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return picker->pageState(Picker::StoreTab) == QLatin1String("list"); }, 10000));
        // The other store starts from an empty search bar, and is asked once.
        EXPECT_TRUE(picker->storeSearchEdit()->text().isEmpty());
        EXPECT_FALSE(searchButton->property("inputing").toBool());
        EXPECT_FALSE(picker->findChild<QPushButton *>(QStringLiteral("storeSearchBarClearButton"))->isVisible());
        // Half a second leaves room for a second request. Emptying the search bar is a text
        // change, and text changes start searches, so the switch of stores could easily ask twice.
        QTest::qWait(500);
        EXPECT_EQ(shopping.requestsTo(VudizaraStandIn::path("/v1/vexil/vudizara-products/502/")).size(), before + 1);
    });
}

TEST_F(PickerDialog, DecliningTheVoluntaryReviewRemovesTheRegulatedProductBeforeOk)
{
    // A regulated category of the policy manager's built-in policy.
    QJsonArray products{
        product(1001, "Red hat"),
        product(1008, "Vitamins", {{"wholeCategoryId", "100>50000008"}, {"wholeCategoryName", "Food>Health food"}})};
    // Replaces the fixture's products with an ordinary one and one whose category path leads to a
    // regulated category.
    shopping.setProducts(products);
    int declined = 0;
    int result = 0;
    run(
        {}, {}, false,
        [&](Picker *picker) {
            picker->tabButton(Picker::StoreTab)->click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 2; }, 10000));
            click(row(picker, Picker::StoreTab, 1001));
            click(row(picker, Picker::StoreTab, 1008));
            // The answer is arranged before the click on OK, because the notice is modal and holds
            // that click until it is answered.
            vex::test::answerNextModal<VEXVudizaraRhythmicity>(
                [](VEXVudizaraRhythmicity *notice) { notice->declineButton()->click(); }, &declined);
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
        },
        &result);
    EXPECT_EQ(declined, 1) << "the notice was shown";
    // Declining does not cancel the dialog: it still closes as accepted, with 1001 alone, and 1008
    // has been taken out of the selection.
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(lastSelected, QList<qint64>{1001}) << "the regulated product went";
}

TEST_F(PickerDialog, AFailedStoreSearchShowsRetryAndRetryListsTheProducts)
{
    // Applies to the next matching request only. The first search of the store gets the 500, and
    // the one sent by Retry gets the normal list.
    shopping.failNext("GET", "/v1/vexil/vudizara-products/501/search-by-name",
                      Reply::json(R"({"errorCode":"E"})", 500));
    run({}, {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return picker->pageState(Picker::StoreTab) == QLatin1String("failed"); }, 10000));
        ASSERT_NE(picker->retryButton(Picker::StoreTab), nullptr);
        EXPECT_TRUE(picker->retryButton(Picker::StoreTab)->isVisible());
        vex::test::saveScreenshot(picker, QStringLiteral("vudizara-picker-store-failed"));
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-store-failed-screen"));
        // No gaps beyond the listed ones: Retry right under its tip, the tab buttons 50 and 58 apart,
        // and nothing between a list and the stretch below it.
        auto *tip = picker->findChild<QLabel *>(QStringLiteral("storeApiFailedTipabel"));
        ASSERT_NE(tip, nullptr);
        // bottom() + 1 is the first pixel row below the tip, so equality means there is no gap at
        // all between tip and button.
        EXPECT_EQ(picker->retryButton(Picker::StoreTab)->geometry().top(), tip->geometry().bottom() + 1);
        const QRect recent = picker->tabButton(Picker::RecentTab)->geometry();
        const QRect store = picker->tabButton(Picker::StoreTab)->geometry();
        EXPECT_EQ(recent.left(), 43);
        // right() + 1 is the first column after the recent tab's button; the gap of 50 is counted
        // from there, and the 58 before the search tab in the same way.
        EXPECT_EQ(store.left(), recent.right() + 1 + 50);
        EXPECT_EQ(picker->tabButton(Picker::SearchTab)->geometry().left(), store.right() + 1 + 58);
        for (const char *name :
             {"recentScrollArea", "storeScrollArea", "searchScrollArea", "searchKeywordsScrollArea"}) {
            // Adds the area's name to a failure, which would otherwise not tell which of the four
            // was meant.
            SCOPED_TRACE(name);
            auto *area = picker->findChild<QScrollArea *>(QLatin1String(name));
            ASSERT_TRUE(area && area->widget() && area->widget()->layout());
            EXPECT_EQ(area->widget()->layout()->spacing(), 0);
        }
        // The prepared failure is used up, so this search is answered with the fixture's seven
        // products.
        QTest::mouseClick(picker->retryButton(Picker::StoreTab), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        EXPECT_EQ(picker->pageState(Picker::StoreTab), QStringLiteral("list"));
    });
}

TEST_F(PickerDialog, RowsTakeTheirLookFromThePickersStyleSheetAndEveryPictureItNamesExists)
{
    // Every picture the sheet names is in the program's resources.
    const QString sheet = vex_load_css({QStringLiteral("VEXOrbinVudizaraRAZEProductDialogView")});
    ASSERT_FALSE(sheet.isEmpty()) << "the picker has its style sheet";
    // Collects every missing picture in one message, so that a failure names them all at once.
    const QStringList missing = vex::test::missingSheetPictures(sheet);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();

    run({}, {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        VEXOrbinVudizaraRAZEProductItemView *red = row(picker, Picker::StoreTab, 1001);
        VEXOrbinVudizaraRAZEProductItemView *locked = row(picker, Picker::StoreTab, 1005);
        ASSERT_NE(red, nullptr);
        ASSERT_NE(locked, nullptr);
        // A pooled row waits with a 1 by 1 picture; in the list the sheet gives it its place, so it
        // asks for its thumbnail.
        ASSERT_TRUE(QTest::qWaitFor([&] { return red->iconLabel->size() == QSize(90, 90); }, 5000))
            << red->iconLabel->width() << "x" << red->iconLabel->height();
        // The size is fixed from below too, so a tight layout cannot squeeze the picture.
        EXPECT_EQ(red->iconLabel->minimumSize(), QSize(90, 90));
        EXPECT_EQ(red->height(), 90);
        EXPECT_EQ(red->addRemoveButton->size(), QSize(22, 22));
        EXPECT_EQ(red->priceLabel->palette().color(QPalette::WindowText), QColor(Qt::white));
        EXPECT_EQ(red->discountLabel->palette().color(QPalette::WindowText), QColor(0xF2, 0x44, 0x43));
        EXPECT_EQ(red->nameLabel->font().pixelSize(), 14);
        EXPECT_EQ(locked->priceLabel->palette().color(QPalette::WindowText), QColor(0x66, 0x66, 0x66))
            << "a product that cannot be attached is grey";
        // The name's colour is read from the ButtonText role, while the price's comes from
        // WindowText.
        EXPECT_EQ(locked->nameLabel->palette().color(QPalette::ButtonText), QColor(0x66, 0x66, 0x66));
        click(red);
        // Choosing sets the property "added" on the row's button, the same kind of mark for the
        // style sheet as "hasFocus" on the search bars.
        EXPECT_TRUE(red->addRemoveButton->property("added").toBool());
        vex::test::saveScreenshot(picker, QStringLiteral("vudizara-picker-rows-styled"));
    });
}

namespace {

// The product's English texts, read from its locale file.
const QHash<QByteArray, QByteArray> &englishTexts()
{
    // Read once and not changed afterwards. english() relies on this, because it hands out
    // pointers into the stored byte arrays.
    static const QHash<QByteArray, QByteArray> texts = [] {
        QHash<QByteArray, QByteArray> read;
        QFile file(QStringLiteral(VEX_ENGLISH_TEXTS));
        // A file that cannot be opened gives an empty table, which the first assertion of the test
        // below reports with the file's path.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        // Takes lines of the form key="text". For A.B="Hats" it captures A.B and Hats; a line that
        // starts with a semicolon, an equals sign or a space is not taken as a key.
        static const QRegularExpression line(QStringLiteral(R"re(^([^=;\s][^=]*)="(.*)"\s*$)re"));
        for (const QByteArray &bytes : file.readAll().split('\n')) {
            const QRegularExpressionMatch match = line.match(QString::fromUtf8(bytes).trimmed());
            if (match.hasMatch())
                read.insert(match.captured(1).toUtf8(), match.captured(2).toUtf8());
        }
        return read;
    }();
    return texts;
}

// A key the file lacks has no text, and the program shows the key itself.
const char *english(const char *key)
{
    const auto found = englishTexts().constFind(QByteArray(key));
    return found == englishTexts().constEnd() ? "" : found->constData();
}

// The texts of the picker that read as a locale key instead of words: of every page and state, shown
// or not, and of the product rows what they show (a pooled row keeps the texts of its earlier fills in
// the parts it hides).
QStringList keysShown(const QWidget *picker)
{
    // Matches a text that as a whole is words joined by dots, such as
    // OrbinVudizaraRaze.ProductPrice. A sentence does not match: it contains spaces, and a full
    // stop at its end has nothing after it.
    static const QRegularExpression key(QStringLiteral(R"(^[A-Za-z]+(\.[A-Za-z0-9_]+)+$)"));
    QStringList shown;
    const auto check = [&](const QString &text, const QObject *owner) {
        // The owner's object name goes in front of the text, so a failure tells which widget
        // showed the key.
        if (key.match(text).hasMatch())
            shown << owner->objectName() + QLatin1Char('=') + text;
    };
    // Walks up from the widget itself, so the row counts as being in a row, just like the parts
    // inside it.
    const auto inRow = [](const QWidget *widget) {
        for (const QWidget *up = widget; up; up = up->parentWidget())
            if (qobject_cast<const VEXOrbinVudizaraRAZEProductItemView *>(up))
                return true;
        return false;
    };
    for (const QWidget *widget : picker->findChildren<QWidget *>()) {
        if (inRow(widget) && !widget->isVisibleTo(picker))
            continue;
        check(widget->toolTip(), widget);
        // Labels and buttons show their text. For an edit the placeholder is checked, since the
        // text in it is the user's and not the locale's.
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            check(label->text(), widget);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            check(button->text(), widget);
        else if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
            check(edit->placeholderText(), widget);
    }
    return shown;
}

} // namespace

// With the product's English texts, the picker's tabs, pages, count and refusals read as words.
TEST_F(PickerDialog, TheTabsPagesCountAndRefusalsReadAsEnglishWordsNotAsKeys)
{
    ASSERT_FALSE(englishTexts().isEmpty()) << VEX_ENGLISH_TEXTS;
    // Installed before the picker is built, so that the texts it looks up while building come from
    // the table. The guard takes it out again even when an assertion ends the test early, or later
    // tests would compare against English words.
    vex_set_translate_cb(&english);
    const auto untranslate = qScopeGuard([] { vex_set_translate_cb(nullptr); });
    Alerts alerts;
    API::ProductInfo other;
    other.productNo = 1007;
    run({}, {other}, false, [&](Picker *picker) {
        // Visits the three tabs, so that keysShown() later sees pages that have been opened. The
        // store tab comes last because the clicks below need its rows.
        for (Picker::Tab tab : {Picker::SearchTab, Picker::RecentTab, Picker::StoreTab})
            picker->tabButton(tab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        // Each entry gives the count expected after its click. The first two products raise it and
        // show the singular and the plural; the three refused ones leave it at 2. A null alert
        // marks a product that is accepted.
        const struct
        {
            qint64 number;
            const char *count;
            const char *alert;
        } clicks[] = {{1001, "1 product selected", nullptr},
                      {1002, "2 products selected", nullptr},
                      {1005, "2 products selected", "This product cannot be added to a broadcast."},
                      {1006, "2 products selected", "Age-restricted products cannot be sold in a live broadcast."},
                      {1007, "2 products selected", "This product is already in the other product list."}};
        for (const auto &c : clicks) {
            alerts.texts.clear();
            click(row(picker, Picker::StoreTab, c.number));
            if (c.alert) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000)) << c.number;
                EXPECT_EQ(alerts.texts.first().toStdString(), c.alert) << c.number;
            }
            EXPECT_EQ(picker->countTipLabel()->text().toStdString(), c.count) << c.number;
        }
        EXPECT_EQ(picker->tabButton(Picker::StoreTab)->text().toStdString(), "My store");
        // Taken after the clicks, so the count label and the rows are checked in the state the
        // user would see.
        const QStringList keys = keysShown(picker);
        EXPECT_TRUE(keys.isEmpty()) << keys.join(QLatin1Char(' ')).toStdString();
        vex::test::saveScreenScreenshot(QStringLiteral("vudizara-picker-english"));
    });

    // A full selection refuses the next product in words too.
    run(fullSelection(), {}, false, [&](Picker *picker) {
        picker->tabButton(Picker::StoreTab)->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return picker->rows(Picker::StoreTab).size() == 7; }, 10000));
        // Drops the alerts of the first run, so that first() is the refusal by the limit.
        alerts.texts.clear();
        click(row(picker, Picker::StoreTab, 1001));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.texts.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.texts.first().toStdString(), "Up to 100 products can be added.");
        // The count stays at 100 after the refusal, and it is filled from the selection passed in,
        // not from clicks.
        EXPECT_EQ(picker->countTipLabel()->text().toStdString(), "100 products selected");
    });
}
