// The product main window in its frame, with librir running a small fixture
// collection and the stand-in product services as its deployment: dual output
// shows and hides the vertical preview, a refused stream shows its alert, a
// dock is detached and brought back, and the menus' actions do their work.
#include <VEXBasic.h>
#include <VEXContactView.h>
#include <VEXMainView.h>
#include <VEXSyncServerManager.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <RIRDock.h>
#include <VEXDock.h>
#include <VEXIconButton.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <VEXUiApp.h>
#include <vex-deployment.h>
#include <vex-modal-answer.h>
#include <vex-product-stand-in.h>
#include <vex-async.h>
#include <vex-ui-modal.h>
#include <vex-test-files.h>

#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include "product-window-fixture.h"
#include <vex-studio-screenshot.h>

#include <VEXBasicStatusBar.h>
#include "product-channels.h"
#include "vex-bundle-module.h"
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QKeySequence>
#include <QApplication>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QSpinBox>
#include <QLineEdit>
#include <QDockWidget>
#include <QComboBox>
#include <QCursor>
#include <QDataStream>
#include <QMimeData>
#include <QStandardItemModel>
#include <QDateTime>
#include <QJsonArray>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextEdit>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {
using vex::test::writeFile;

using vex::test::userPath;

// Every address the window hands to the desktop, in order.
// The English text of a locale key, as the bundle's English locale file gives it (empty when it has none).
QString englishText(const QString &key)
{
    QFile file(QStringLiteral(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = key.toUtf8() + "=\"";
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith(prefix) && line.trimmed().endsWith('"'))
            return QString::fromUtf8(line.trimmed().mid(prefix.size()).chopped(1));
    return {};
}

class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls.append(url); }
};

class ProductWindow : public vex::test::ProductWindowFixture
{
protected:
    // Opens the menu bar's menu that holds the action (and the sub-menus on the
    // way) with the pointer and clicks the entry, as a user does.
    void chooseFromMenuBar(QAction *action)
    {
        ASSERT_NE(action, nullptr);
        QList<QMenu *> path;
        std::function<bool(QMenu *)> holds = [&](QMenu *menu) {
            for (QAction *entry : menu->actions()) {
                if (entry == action || (entry->menu() && holds(entry->menu()))) {
                    path.prepend(menu);
                    return true;
                }
            }
            return false;
        };
        QMenuBar *bar = basic->menuBar();
        for (QAction *top : bar->actions())
            if (top->menu() && holds(top->menu()))
                break;
        ASSERT_FALSE(path.isEmpty()) << action->objectName().toStdString() << " is in no menu of the menu bar";
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(path.first()->menuAction()).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return path.first()->isVisible(); }, 10000));
        for (qsizetype i = 1; i < path.size(); ++i) {
            const QRect place = path[i - 1]->actionGeometry(path[i]->menuAction());
            QTest::mouseClick(path[i - 1], Qt::LeftButton, {}, place.center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return path[i]->isVisible(); }, 10000));
        }
        clickEntry(path.last(), action);
    }

    // Pops the menu up over the window and clicks the entry.
    void chooseFromMenu(QMenu *menu, QAction *action)
    {
        menu->popup(frame->mapToGlobal(QPoint(60, 60)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000));
        clickEntry(menu, action);
    }

    void clickEntry(QMenu *menu, QAction *action)
    {
        const QRect place = menu->actionGeometry(action);
        ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
        ASSERT_TRUE(action->isEnabled()) << action->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    }
};

TEST_F(ProductWindow, DualOutputShowsAndHidesTheVerticalPreview)
{
    QSignalSpy opened(basic, &VEXBasic::sigOpenDualOutput);
    EXPECT_EQ(basic->verticalPreviewContainer(), nullptr);
    config_set_bool(basic->Config, "Stream1", "EnableMultitrackVideo", true);
    const QString profileFile = userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini");
    QFile before(profileFile);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray profileBytes = before.readAll();

    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    EXPECT_TRUE(vex_is_dual_output_on());
    ASSERT_NE(basic->verticalPreviewContainer(), nullptr);
    EXPECT_TRUE(basic->verticalPreviewContainer()->isVisible());
    EXPECT_TRUE(basic->getVerticalPreviewEnabled());
    EXPECT_NE(basic->dualOutputTitle(), nullptr);
    EXPECT_FALSE(basic->Ui()->actionStudioMode->isEnabled());
    EXPECT_TRUE(config_get_bool(global, "DualOutputConfig", "showMode"));
    EXPECT_FALSE(config_get_bool(basic->Config, "Stream1", "EnableMultitrackVideo"));
    ASSERT_NE(basic->OutputHandler().verticalHandler(), nullptr);
    RIRBasicPreview *vertical = basic->VerticalDisplay();
    ASSERT_NE(vertical, nullptr);
    EXPECT_TRUE(vertical->isVisible());
    // The vertical canvas (240 x 320) is drawn taller than wide beside the horizontal one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->GetDisplayHandle() != nullptr; }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->VerticalPreviewScale() > 0.0f; }, 5000));
    EXPECT_GT(vertical->mapTo(basic, QPoint()).x(), basic->Ui()->preview->mapTo(basic, QPoint()).x());
    screenshot("dual_output_on");

    // Switching to the mode in force does nothing more.
    EXPECT_TRUE(basic->setDualOutputEnabled(true, true));
    EXPECT_EQ(opened.count(), 1);

    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));
    EXPECT_FALSE(vex_is_dual_output_on());
    EXPECT_FALSE(basic->verticalPreviewContainer()->isVisible());
    EXPECT_FALSE(basic->getVerticalPreviewEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->dualOutputTitle() == nullptr; }, 2000));
    EXPECT_TRUE(basic->Ui()->actionStudioMode->isEnabled());
    EXPECT_FALSE(config_get_bool(global, "DualOutputConfig", "showMode"));
    EXPECT_EQ(basic->OutputHandler().verticalHandler(), nullptr);
    screenshot("dual_output_off");

    // On again: the same widgets come back.
    QWidget *container = basic->verticalPreviewContainer();
    ASSERT_TRUE(basic->setDualOutputEnabled(true, true));
    EXPECT_EQ(basic->verticalPreviewContainer(), container);
    EXPECT_EQ(basic->VerticalDisplay(), vertical);
    ASSERT_EQ(opened.count(), 3);
    EXPECT_EQ(opened.at(0).first().toBool(), true);
    EXPECT_EQ(opened.at(1).first().toBool(), false);
    ASSERT_TRUE(basic->setDualOutputEnabled(false, true));

    // Switching on turned multitrack video off, and off it stays; the file is written only with
    // the profile's next save.
    EXPECT_FALSE(config_get_bool(basic->Config, "Stream1", "EnableMultitrackVideo"));
    QFile after(profileFile);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), profileBytes);
}

TEST_F(ProductWindow, ActiveOutputsCountAndNeverGoBelowZero)
{
    QSignalSpy changed(basic, &VEXBasic::sigOutputActiveChanged);
    for (int step : {+1, +1, -1, -1, -1})
        basic->changeOutputCount(step);
    QCoreApplication::processEvents();
    ASSERT_EQ(changed.count(), 2);
    EXPECT_TRUE(changed.at(0).first().toBool());
    EXPECT_FALSE(changed.at(1).first().toBool());
    EXPECT_EQ(basic->activeOutputCountForSwitch(), 0);
    EXPECT_FALSE(basic->outputActive());
}

TEST_F(ProductWindow, ARefusedStreamShowsItsAlert)
{
    // The broadcast's channel: a server that refuses the connection.
    vex::test::OwnLiveServiceForLives ownService(services);
    ASSERT_TRUE(vex::test::addCustomRtmpChannel(QStringLiteral("refused"), QStringLiteral("rtmp://127.0.0.1:1/live"),
                                                QStringLiteral("studio")));
    // The error form: the time of the error, the guide and the contact-us link, which closes
    // the one-button box and opens the contact form holding the error's message.
    QString shown, time, contactText;
    bool guided = false;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
            shown = box->messageLabel()->text();
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("errMsgCurrentTimeLabel")))
                time = label->text();
            guided = box->findChild<QLabel *>(QStringLiteral("errMsgGuideLabel")) != nullptr;
            vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_refused_stream_alert"), 0);
            auto *link = box->findChild<ContactUsButton *>(QStringLiteral("errMsgContactUsButton"));
            ASSERT_NE(link, nullptr) << "the box is the error form";
            vex::test::answerNextModal<VEXContactView>([&](VEXContactView *contact) {
                contactText = contact->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
                vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_refused_stream_contact_form"), 0);
                contact->reject();
            });
            QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        });
    });
    basic->ControlsDock()->show();
    auto *stream = basic->ControlsDock()->findChild<QPushButton *>(QStringLiteral("streamButton"));
    ASSERT_NE(stream, nullptr);
    QTest::mouseClick(stream, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->LastStreamAlert().isEmpty(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 5000));
    EXPECT_EQ(shown, basic->LastStreamAlert());
    const auto expected = VEXErrorHandler::getAlertStringByErrCode(QStringLiteral("-2"), QStringLiteral("OutputStream"),
                                                                   QString(), VEXErrorHandler::ExtraData());
    // The visible window's alert carries the output's last error after the table's text.
    ASSERT_FALSE(expected.alertMsg.isEmpty());
    EXPECT_TRUE(shown.startsWith(expected.alertMsg)) << shown.toStdString();
    EXPECT_GT(shown.size(), expected.alertMsg.size());
    EXPECT_FALSE(basic->OutputHandler().streamingActive());
    EXPECT_TRUE(guided);
    const QDateTime at = QDateTime::fromString(time, Qt::ISODate);
    EXPECT_TRUE(at.isValid()) << time.toStdString();
    EXPECT_LT(std::abs(at.secsTo(QDateTime::currentDateTime())), 600) << time.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !contactText.isEmpty(); }, 15000)) << "the link opens the contact form";
    EXPECT_TRUE(contactText.startsWith(shown + QLatin1Char('\n'))) << contactText.toStdString();
}

// Scenes and sources travel inside a QVariant by their uuid with the program's own meta-type
// data: the transition list's entries go through an item model's drag data and come back as
// the same transition, and the current scene streams and reads back as itself.
TEST_F(ProductWindow, ScenesAndTransitionsStreamByTheirUuid)
{
    for (const char *name : {"RIRScene", "RIRSource"}) {
        const QMetaType type = QMetaType::fromName(name);
        ASSERT_TRUE(type.isValid()) << name;
        EXPECT_TRUE(type.hasRegisteredDataStreamOperators()) << name;
    }
    QComboBox *transitions = basic->GetTransitionCombobox();
    ASSERT_NE(transitions, nullptr);
    ASSERT_GT(transitions->count(), 0);
    const RIRSource transition = transitions->itemData(0).value<RIRSource>();
    ASSERT_NE(transition.Get(), nullptr);
    std::unique_ptr<QMimeData> drag(transitions->model()->mimeData({transitions->model()->index(0, 0)}));
    ASSERT_NE(drag, nullptr);
    const QString uuid = QString::fromUtf8(rir_source_get_uuid(transition));
    const QByteArray encoded = drag->data(QStringLiteral("application/x-qabstractitemmodeldatalist"));
    QByteArray uuidBytes;
    {
        QDataStream out(&uuidBytes, QIODevice::WriteOnly);
        out << uuid;
    }
    EXPECT_TRUE(encoded.contains(uuidBytes.mid(4))) << "the drag data names the transition by its uuid";

    // A scene's source dragged between lists arrives as the same source.
    rir_source_t *sceneSource = basic->GetCurrentScene();
    ASSERT_NE(sceneSource, nullptr);
    RIRScene current(rir_scene_from_source(sceneSource));
    QStandardItemModel list;
    auto *entry = new QStandardItem(QStringLiteral("Main"));
    entry->setData(QVariant::fromValue(RIRSource(sceneSource)), Qt::UserRole);
    list.appendRow(entry);
    rir_source_release(sceneSource);
    std::unique_ptr<QMimeData> sceneDrag(list.mimeData({list.index(0, 0)}));
    QStandardItemModel dropped;
    ASSERT_TRUE(dropped.dropMimeData(sceneDrag.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    ASSERT_NE(dropped.item(0), nullptr);
    EXPECT_EQ(dropped.item(0)->data(Qt::UserRole).value<RIRSource>().Get(), rir_scene_get_source(current));
    ASSERT_NE(current.Get(), nullptr);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QVariant::fromValue(current);
        EXPECT_EQ(out.status(), QDataStream::Ok);
    }
    QDataStream in(&bytes, QIODevice::ReadOnly);
    QVariant read;
    in >> read;
    EXPECT_EQ(read.value<RIRScene>().Get(), current.Get());
}

TEST_F(ProductWindow, ADockIsDetachedAndBroughtBack)
{
    RIRDock *scenes = basic->Ui()->scenesDock;
    QAction *detach = basic->sceneDetachAction();
    ASSERT_NE(detach, nullptr);
    ASSERT_FALSE(scenes->isFloating());
    EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.detach"));
    const QPoint docked = basic->mapToGlobal(scenes->pos());

    detach->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isFloating() && scenes->isVisible(); }, 3000));
    EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.reattach"));
    EXPECT_TRUE(scenes->titleWidget()->getCloseButton()->isVisibleTo(scenes->titleWidget()));
    const QPoint moved = scenes->pos() - docked;
    EXPECT_FALSE(std::abs(moved.x()) <= 19 && std::abs(moved.y()) <= 19) << "a floating dock leaves its place";
    screenshot("dock_detached");

    // The floating dock follows the window out of sight and back.
    scenes->setProperty("vis", true);
    basic->SetShowing(false);
    EXPECT_FALSE(scenes->isVisible());
    basic->SetShowing(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isVisible(); }, 3000));

    detach->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !scenes->isFloating(); }, 3000));
    EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.detach"));
    EXPECT_FALSE(scenes->titleWidget()->getCloseButton()->isVisibleTo(scenes->titleWidget()));
    EXPECT_TRUE(scenes->isVisible());
    screenshot("dock_back");

    basic->setDockDetachEnabled(true);
    for (QAction *action : {basic->sceneDetachAction(), basic->sourceDetachAction(), basic->mixerDetachAction(),
                            basic->chatDetachAction()})
        EXPECT_FALSE(action->isEnabled()) << action->parent()->objectName().toStdString();
    basic->setDockDetachEnabled(false);
    EXPECT_TRUE(detach->isEnabled());
}

// Docks beside the form's own: one another feature added and two of the
// business platform, each with a detach action tied to it by its uuid.
TEST_F(ProductWindow, AddedAndBusinessDocksDetachLockAndFollowTheWindow)
{
    auto makeDock = [&](const char *name) {
        auto *dock = new RIRDock(basic);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWindowTitle(QString::fromLatin1(name));
        dock->setWidget(new QLabel(QString::fromLatin1(name)));
        return dock;
    };
    RIRDock *added = makeDock("addedDock");
    basic->addDockWidget(Qt::RightDockWidgetArea, added);
    basic->AddDockWidget(added);
    RIRDock *shop = makeDock("shop");
    basic->AddBusinessDock(shop, QStringLiteral("https://shop.example/one"));
    RIRDock *shopAgain = makeDock("shop");
    basic->AddBusinessDock(shopAgain, QStringLiteral("https://shop.example/two"));
    for (auto [dock, uuid] : {std::pair<RIRDock *, const char *>{added, "a1"}, {shop, "b1"}, {shopAgain, "b2"}})
        basic->CreateAdvancedButtonForBrowserDock(dock, QString::fromLatin1(uuid), false);
    basic->Ui()->lockDocks->setChecked(false);
    basic->setDockDetachEnabled(false);

    // Each detach action floats its own dock and brings it back.
    for (RIRDock *dock : {added, shopAgain}) {
        SCOPED_TRACE(dock->windowTitle().toStdString());
        dock->show();
        const QList<QAction *> actions = dock->titleWidget()->GetAdvButtonActions();
        ASSERT_EQ(actions.size(), 1);
        QAction *detach = actions.first();
        EXPECT_EQ(detach->objectName(), QStringLiteral("detachBtn"));
        EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.detach"));
        ASSERT_FALSE(dock->isFloating());
        detach->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isFloating() && dock->isVisible(); }, 3000));
        EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.reattach"));
        EXPECT_TRUE(dock->titleWidget()->getCloseButton()->isVisibleTo(dock->titleWidget()));
        EXPECT_FALSE(shop->isFloating()) << "the other dock of the same name stays";
        if (dock == added)
            screenshot("added_dock_detached");
        detach->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dock->isFloating(); }, 3000));
        EXPECT_EQ(detach->text(), QTStr("main.mainframe.tooltip.detach"));
    }

    // Floating docks hide with the window; only those meant to be visible come back.
    added->titleWidget()->GetAdvButtonActions().first()->trigger();
    shop->titleWidget()->GetAdvButtonActions().first()->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return added->isFloating() && shop->isFloating(); }, 3000));
    added->setProperty("vis", true);
    shop->setProperty("vis", false);
    shopAgain->show();
    basic->SetShowing(false);
    EXPECT_FALSE(added->isVisible());
    EXPECT_FALSE(shop->isVisible());
    basic->SetShowing(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return added->isVisible(); }, 3000));
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(shop->isVisible()) << "a floating dock the user had closed stays closed";
    EXPECT_FALSE(shopAgain->isFloating());

    // Locked docks cannot be detached, and a dock made while locked gets a disabled action.
    basic->Ui()->lockDocks->setChecked(true);
    for (RIRDock *dock : {added, shop, shopAgain}) {
        SCOPED_TRACE(dock->windowTitle().toStdString());
        EXPECT_FALSE(dock->titleWidget()->GetAdvButtonActions().first()->isEnabled()) << "locking disables detaching";
        EXPECT_EQ(dock->features(), QDockWidget::NoDockWidgetFeatures) << "and moving, floating and closing";
    }
    basic->setDockDetachEnabled(true);
    for (RIRDock *dock : {added, shop, shopAgain})
        EXPECT_FALSE(dock->titleWidget()->GetAdvButtonActions().first()->isEnabled())
            << dock->windowTitle().toStdString();
    RIRDock *late = makeDock("late");
    basic->AddDockWidget(late);
    basic->CreateAdvancedButtonForBrowserDock(late, QStringLiteral("c1"), true);
    EXPECT_FALSE(late->titleWidget()->GetAdvButtonActions().first()->isEnabled());
    basic->setDockDetachEnabled(false);
    EXPECT_TRUE(shop->titleWidget()->GetAdvButtonActions().first()->isEnabled());

    // An action whose uuid names no dock does nothing.
    QAction stray;
    stray.setProperty("uuid", QStringLiteral("nobody"));
    QObject::connect(&stray, &QAction::triggered, basic, &VEXBasic::OnBrowserDockSeperatedBtnClicked);
    stray.trigger();
    EXPECT_FALSE(shopAgain->isFloating());
    basic->Ui()->lockDocks->setChecked(config_get_bool(global, "BasicWindow", "DocksLocked"));
}

// The chat dock's first place: floating to the right of the main frame.
TEST_F(ProductWindow, TheChatDockFirstFloatsBesideTheFrame)
{
    QDockWidget *chat = basic->Ui()->chatDock;
    chat->setFloating(true);
    frame->resize(900, 700);
    frame->move(20, 60);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->pos() == QPoint(20, 60); }, 3000));
    basic->InitChatDockGeometry();
    const QPoint corner = frame->mapToGlobal(QPoint(frame->frameGeometry().width(), 0));
    EXPECT_EQ(chat->geometry().size(), QSize(300, 817).boundedTo(chat->maximumSize()));
    EXPECT_EQ(chat->geometry().left(), corner.x() + 5);
    EXPECT_EQ(chat->geometry().top(), corner.y() - 28);
    chat->setFloating(false);
}

TEST_F(ProductWindow, TheDocksMenusChatEntryShowsAndHidesTheChat)
{
    QDockWidget *chat = basic->Ui()->chatDock;
    config_t *global = GetGlobalConfig();
    ASSERT_NE(global, nullptr);
    config_set_bool(global, "ChatConfig", "initializedGeometry", true);
    config_set_bool(global, "ChatConfig", "isResetDockClicked", false);
    chat->hide();
    QAction *entry = chat->toggleViewAction();
    ASSERT_TRUE(basic->Ui()->menuDocks->actions().contains(entry));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(entry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chat->isVisible(); }, 5000)) << "the chat shows";
    EXPECT_TRUE(chat->property("vis").toBool());
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_docks_menu_chat"), 0);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(entry));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !chat->isVisible(); }, 5000)) << "the chat hides again";
}

// "Check for Updates" and "Contact Us" read alike wherever the user meets them: the Help menu, the side bar's
// help pop-up, the about window's button and the contact window's title.
TEST_F(ProductWindow, TheUpdateAndContactEntriesReadAlikeWhereverTheyStand)
{
    // What each place shows, in English (the window here shows the locale keys themselves).
    const auto shown = [](const QString &text) {
        const QString english = englishText(text);
        return english.isEmpty() ? text : english;
    };
    const QString update = shown(basic->Ui()->actionCheckForUpdates->text());
    const QString contact = shown(basic->Ui()->actionContactUs->text());
    EXPECT_EQ(update, QStringLiteral("Check for Updates"));
    EXPECT_EQ(contact, QStringLiteral("Contact Us"));
    auto *helpList = frame->findChild<QWidget *>(QStringLiteral("helpListWidget"));
    ASSERT_NE(helpList, nullptr);
    QStringList sideBar;
    for (QLabel *label : helpList->findChildren<QLabel *>())
        sideBar << shown(label->text());
    EXPECT_TRUE(sideBar.contains(update)) << sideBar.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(sideBar.contains(contact)) << sideBar.join(QStringLiteral(" | ")).toStdString();

    QString aboutButton;
    vex::test::answerNextModal<QDialog>([&](QDialog *dialog) {
        if (auto *button = dialog->findChild<QPushButton *>(QStringLiteral("checkUpdateButton")))
            aboutButton = shown(button->text());
        dialog->reject();
    });
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(basic->Ui()->actionShowAbout));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !aboutButton.isEmpty(); }, 10000));
    EXPECT_EQ(aboutButton, update) << "the about window's button";

    QString contactTitle;
    vex::test::answerNextModal<QDialog>([&](QDialog *dialog) {
        contactTitle = shown(dialog->windowTitle());
        dialog->reject();
    });
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(basic->Ui()->actionContactUs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !contactTitle.isEmpty(); }, 10000));
    EXPECT_EQ(contactTitle, contact) << "the contact window's title";
}

// Docks > Controls on and off again: the controls stand in the docks' row while they show, and once they are
// hidden the row and the preview have the sizes they had before.
TEST_F(ProductWindow, TheDocksMenusControlsEntryOnAndOffLeavesThePreviewAndTheDocksAsTheyWere)
{
    for (QDockWidget *dock :
         {static_cast<QDockWidget *>(basic->Ui()->scenesDock), static_cast<QDockWidget *>(basic->Ui()->sourcesDock),
          static_cast<QDockWidget *>(basic->Ui()->mixerDock)})
        if (!dock->isVisible())
            dock->show();
    QTest::qWait(500);
    QWidget *preview = basic->Ui()->preview;
    QDockWidget *mixer = basic->Ui()->mixerDock;
    ASSERT_TRUE(mixer->isVisible() && !mixer->isFloating());
    const QSize previewBefore = preview->size();
    const QSize mixerBefore = mixer->size();
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_docks_controls_before"), 0);

    QAction *entry = basic->ControlsDock()->toggleViewAction();
    ASSERT_TRUE(basic->Ui()->menuDocks->actions().contains(entry));
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(entry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->ControlsDock()->isVisible(); }, 5000)) << "the controls show";
    QTest::qWait(500);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_docks_controls_shown"), 0);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(entry));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !basic->ControlsDock()->isVisible(); }, 5000)) << "the controls hide";
    QTest::qWait(500);
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_docks_controls_after"), 0);
    EXPECT_EQ(preview->size(), previewBefore) << "the preview";
    EXPECT_EQ(mixer->size(), mixerBefore) << "the docks' row";
}

// The Settings menu as the user reads it: the two folder entries side by side and Exit last, after
// a separator. On a machine where nothing opens folders, each folder entry says so, naming the folder.
// The separators of the Scenes and Sources tool bars are the first start's dark lines whatever palette the
// application holds when the docks are drawn, as at a restart.
TEST_F(ProductWindow, TheDockToolBarsSeparatorsStayDarkUnderALightPalette)
{
    // The docks laid out as at a start.
    basic->on_resetDocks_triggered(true);
    const QPalette before = QApplication::palette();
    auto restore = qScopeGuard([before] { QApplication::setPalette(before); });
    QApplication::setPalette(QApplication::style()->standardPalette());
    QTest::qWait(300);
    screenshot("dock_toolbars_under_a_light_palette");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    for (QToolBar *bar : {basic->Ui()->scenesToolbar, basic->Ui()->sourcesToolbar}) {
        ASSERT_TRUE(bar->isVisible()) << bar->objectName().toStdString();
        int separators = 0;
        for (QAction *action : bar->actions()) {
            if (!action->isSeparator())
                continue;
            ++separators;
            const QRect at = bar->actionGeometry(action);
            int brightest = 0;
            for (int x = at.left(); x <= at.right(); ++x)
                for (int y = at.top(); y <= at.bottom(); ++y)
                    brightest = std::max(brightest, QColor(screen.pixel(bar->mapToGlobal(QPoint(x, y)))).lightness());
            EXPECT_LT(brightest, 80) << bar->objectName().toStdString() << " separator " << separators;
        }
        EXPECT_EQ(separators, 2) << bar->objectName().toStdString();
    }
}

TEST_F(ProductWindow, TheSettingsMenuEndsWithExitAndItsFolderEntriesSayWhenNoFileManagerOpensThem)
{
    Ui_RIRBasic *form = basic->Ui();
    QMenu *file = form->menu_File;
    QAction *videos = basic->findChild<QAction *>(QStringLiteral("actionShowVideosFolder"));
    ASSERT_NE(videos, nullptr);
    QStringList entries;
    for (QAction *action : file->actions())
        entries << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    const qsizetype settingsFolder = entries.indexOf(QStringLiteral("actionShowSettingsFolder"));
    ASSERT_GE(settingsFolder, 0) << entries.join(' ').toStdString();
    EXPECT_EQ(entries.value(settingsFolder + 1), QStringLiteral("actionShowVideosFolder"))
        << entries.join(' ').toStdString();
    EXPECT_EQ(entries.last(), QStringLiteral("actionE_xit")) << entries.join(' ').toStdString();
    EXPECT_EQ(entries.value(entries.size() - 2), QStringLiteral("|"));
    EXPECT_EQ(entries.count(QStringLiteral("actionE_xit")), 1);

    // No file manager: the desktop finds no program for a folder on an empty search path.
    QTemporaryDir emptyPath;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        VEXAlertView::setRunHook({});
    });
    QStringList said;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        QTimer::singleShot(0, box, [box] { box->done(0); });
    });
    config_set_string(basic->Config, "Output", "Mode", "Simple");
    config_set_string(basic->Config, "SimpleOutput", "FilePath", "/tmp/simple-recordings");
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(videos));
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() == 1; }, 5000)) << "the click says why nothing shows";
    EXPECT_TRUE(said.first().contains(QStringLiteral("/tmp/simple-recordings"))) << said.first().toStdString();
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(form->actionShowSettingsFolder));
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() == 2; }, 5000)) << "the click says why nothing shows";
    EXPECT_TRUE(said.last().contains(QStringLiteral("VexilRazeStudio"))) << said.last().toStdString();
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_settings_menu_no_file_manager"), 0);
}

TEST_F(ProductWindow, MenuActionsDoTheirWork)
{
    OpenedUrls opened;
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");
    Ui_RIRBasic *form = basic->Ui();
    QAction *videos = form->menu_File->findChild<QAction *>(QStringLiteral("actionShowVideosFolder"));
    if (!videos)
        videos = basic->findChild<QAction *>(QStringLiteral("actionShowVideosFolder"));
    ASSERT_NE(videos, nullptr);

    struct Case
    {
        QAction *action;
        QUrl url;
    };
    const Case cases[] = {
        {form->actionHelpPortal, QUrl(host("web") + "/en_us/faq/faq.html?app=pcapp")},
        {form->actionWebsite, QUrl(host("web") + "/en_us/")},
        {form->actionUserGuide, QUrl(host("userGuide") + "/")},
        {form->actionRepair, QUrl(host("rirHelp"))},
        {form->actionVexilPolicy, QUrl(host("web") + "/en_us/policy/privacy_content.html")},
        // The community link is the synced policy's, as in the launch wizard.
        {form->actionVexilDiscord, QUrl(VEXSyncServerManager::instance()->getDiscordUrl())},
        {videos, QUrl::fromLocalFile(recordings)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action->objectName().toStdString());
        opened.urls.clear();
        ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(c.action));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.isEmpty(); }, 5000));
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(opened.urls.first(), c.url);
    }

    // Studio mode is entered and left from the View menu.
    const bool studioBefore = basic->IsPreviewProgramMode();
    for (bool expected : {!studioBefore, studioBefore}) {
        ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(form->actionStudioMode));
        ASSERT_TRUE(QTest::qWaitFor([&] { return basic->IsPreviewProgramMode() == expected; }, 5000));
    }

    // The File menu is reshaped once; the flat menu list keeps its own actions.
    basic->adjustFileMenu();
    int videoEntries = 0;
    for (QAction *action : form->menu_File->actions())
        videoEntries += action == videos;
    EXPECT_EQ(videoEntries, 1);
    EXPECT_EQ(form->menu_File->title(), QTStr("Basic.MainMenu.File.Settings"));
    EXPECT_FALSE(form->menu_File->actions().contains(form->actionShow_Recordings));
    const QList<QAction *> first = basic->adjustedMenu();
    const QList<QAction *> second = basic->adjustedMenu();
    ASSERT_EQ(first.size(), 11);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.last()->text(), QTStr("Basic.MainMenu.File.Exit"));
    EXPECT_EQ(first.at(first.size() - 2)->text(), QTStr("Basic.MainMenu.File.Logout"));
    EXPECT_TRUE(form->menuTools->actions().contains(basic->virtualCamMenu()->menuAction()));

    // Logout asks first; No changes nothing. Exit closes the main frame.
    int asked = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::No)->click(); }, &asked);
    });
    // The flat list is offered as one menu; its entries are clicked there.
    QMenu flat;
    flat.addActions(first);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(&flat, first.at(first.size() - 2)));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(frame->isVisible());
    int closes = 0;
    frame->setCloseEventCallback([&](QCloseEvent *event) {
        ++closes;
        event->ignore();
    });
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(&flat, first.last()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return closes == 1; }, 5000));
    screenshot("menus");
}

// The help menu's dialogs, the about dialog's update check, the videos folder
// of each recording mode and the virtual-camera menu.
TEST_F(ProductWindow, MenuDialogsAndModesDoTheirWork)
{
    Ui_RIRBasic *form = basic->Ui();
    services.offerNoUpdate();
    auto updateChecks = [&] {
        int count = 0;
        for (const auto &request : services.server().requests())
            count += request.target.startsWith(vex::test::ProductStandIn::appUpdatePath());
        return count;
    };

    // Each entry opens its modal dialog over the main window; closing it ends the entry.
    struct DialogCase
    {
        QAction *action;
        const char *dialogClass;
    };
    const DialogCase dialogs[] = {
        {form->actionHelpOpenSource, "VEXOpenSourceView"},
        {form->actionContactUs, "VEXContactView"},
        {form->actionShowAbout, "VEXAboutView"},
    };
    for (const DialogCase &c : dialogs) {
        SCOPED_TRACE(c.dialogClass);
        QString seen;
        QWidget *parent = nullptr;
        vex::test::answerNextModal<QDialog>([&](QDialog *dialog) {
            seen = QString::fromLatin1(dialog->metaObject()->className());
            parent = dialog->parentWidget();
            screenshot((QByteArray("menu_") + c.dialogClass).constData());
            dialog->reject();
        });
        ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(c.action));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 10000));
        EXPECT_EQ(seen, QLatin1String(c.dialogClass));
        EXPECT_EQ(parent, basic);
    }
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(updateChecks(), 0) << "an about dialog closed without its button checks nothing";

    // The about dialog's update button checks for an update once it has closed.
    int notices = 0;
    vex::test::answerNextModal<QDialog>([&](QDialog *dialog) {
        dialog->findChild<QPushButton *>(QStringLiteral("checkUpdateButton"))->click();
        vex::test::answerNextModal<QDialog>(
            [&](QDialog *notice) {
                EXPECT_TRUE(notice->inherits("VEXNoticeView")) << notice->metaObject()->className();
                notice->reject();
            },
            &notices);
    });
    ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(form->actionShowAbout));
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices == 1; }, 15000));
    EXPECT_EQ(updateChecks(), 1);
    EXPECT_EQ(basic->getUpdateResult(), VEXBasic::UpdateNewest);

    // The contact dialog of an error alert carries the error text.
    QString prefilled;
    vex::test::answerNextModal<QDialog>([&](QDialog *dialog) {
        prefilled = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"))->toPlainText();
        dialog->reject();
    });
    basic->on_actionContactUs_triggered(QStringLiteral("Error 1234: stream refused"));
    EXPECT_TRUE(prefilled.contains(QStringLiteral("Error 1234: stream refused"))) << prefilled.toStdString();

    // The videos folder follows the recording mode.
    OpenedUrls opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");
    basic->adjustFileMenu();
    QAction *videos = basic->findChild<QAction *>(QStringLiteral("actionShowVideosFolder"));
    ASSERT_NE(videos, nullptr);
    struct FolderCase
    {
        const char *mode, *recType, *folder;
    };
    config_set_string(basic->Config, "AdvOut", "RecFilePath", "/tmp/standard-recordings");
    config_set_string(basic->Config, "AdvOut", "FFFilePath", "/tmp/custom-recordings");
    config_set_string(basic->Config, "SimpleOutput", "FilePath", "/tmp/simple-recordings");
    const FolderCase folders[] = {
        {"Simple", "Standard", "/tmp/simple-recordings"},
        {"Advanced", "Standard", "/tmp/standard-recordings"},
        {"Advanced", "FFmpeg", "/tmp/custom-recordings"},
        {"advanced", "Standard", "/tmp/simple-recordings"},
    };
    for (const FolderCase &c : folders) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.recType);
        config_set_string(basic->Config, "Output", "Mode", c.mode);
        config_set_string(basic->Config, "AdvOut", "RecType", c.recType);
        opened.urls.clear();
        ASSERT_NO_FATAL_FAILURE(chooseFromMenuBar(videos));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.urls.isEmpty(); }, 5000));
        ASSERT_EQ(opened.urls.size(), 1);
        EXPECT_EQ(opened.urls.first(), QUrl::fromLocalFile(QString::fromLatin1(c.folder)));
    }

    // The virtual-camera menu: one start/stop entry following the output, one
    // configuration entry, disabled (never hidden) without a virtual camera.
    QMenu *cam = basic->virtualCamMenu();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->objectName(), QStringLiteral("camMenu"));
    ASSERT_EQ(cam->actions().size(), 2);
    EXPECT_TRUE(cam->actions().at(0)->isCheckable());
    EXPECT_FALSE(cam->actions().at(0)->isChecked());
    EXPECT_EQ(cam->actions().at(0)->text(), QTStr("Basic.Main.StartVirtualCam"));
    EXPECT_EQ(cam->actions().at(1)->text(), QTStr("Basic.Main.VirtualCamConfig"));
    EXPECT_EQ(cam->isEnabled(), basic->VirtualCamAvailable());
    EXPECT_TRUE(cam->menuAction()->isVisible());
    basic->initVirtualCamMenu();
    EXPECT_EQ(cam->actions().size(), 2) << "a second set-up adds no entries";

    // The settings entry is disabled while a go-live request is pending.
    basic->adjustedMenu();
    emit frame->onGolivePending(true);
    EXPECT_FALSE(form->action_Settings->isEnabled());
    emit frame->onGolivePending(false);
    EXPECT_TRUE(form->action_Settings->isEnabled());
}

TEST_F(ProductWindow, OutputAnswersFollowTheirTables)
{
    struct Names
    {
        int state;
        const char *stream;
        const char *record;
    };
    for (const Names &n : {Names{0, "readyState", "recordReady"}, Names{3, "streamStarting", "recordStarted"},
                           Names{6, "canBroadcastStop", "recordStopped"}, Names{7, "streamStopping", ""},
                           Names{9, "streamEnd", ""}, Names{10, "", ""}, Names{-1, "", ""}}) {
        EXPECT_EQ(VEXBasic::getStreamStateString(n.state), QLatin1String(n.stream)) << n.state;
        EXPECT_EQ(VEXBasic::getRecordStateString(n.state), QLatin1String(n.record)) << n.state;
    }

    const std::pair<const char *, const char *> services[] = {
        {"Twitch - WHIP", "WHIP"}, {"Twitch - RTMPS", "Twitch"}, {"YouTube", "YouTube - RTMPS"},
        {"youtube", "youtube"},    {"Custom", "Custom"},         {"", ""},
    };
    for (const auto &[given, stored] : services) {
        basic->setServiceName(QString::fromLatin1(given));
        EXPECT_EQ(basic->getServiceName(), QLatin1String(stored)) << given;
    }

    struct Recording
    {
        const char *mode, *quality, *recType, *recEncoder;
        bool toFile;
        bool tied;
    };
    const Recording recordings[] = {
        {"Simple", "Stream", "", "", false, true},         {"Simple", "Small", "", "", false, false},
        {"advanced", "", "Standard", "none", false, true}, {"Advanced", "", "Standard", "x264", false, false},
        {"Advanced", "", "ffmpeg", "none", true, true},    {"Advanced", "", "FFmpeg", "none", false, false},
    };
    for (const Recording &r : recordings) {
        config_set_string(basic->Config, "Output", "Mode", r.mode);
        config_set_string(basic->Config, "SimpleOutput", "RecQuality", r.quality);
        config_set_string(basic->Config, "AdvOut", "RecType", r.recType);
        config_set_string(basic->Config, "AdvOut", "RecEncoder", r.recEncoder);
        config_set_bool(basic->Config, "AdvOut", "FFOutputToFile", r.toFile);
        EXPECT_EQ(basic->checkRecEncoder(), r.tied) << r.mode << " " << r.quality << " " << r.recType;
    }
}

TEST_F(ProductWindow, ChatPagesGetTheLiveSequencesButNeverTheSessionCookie)
{
    struct Case
    {
        bool single;
        int sequence, second;
        const char *json;
    };
    const Case cases[] = {
        {true, 7, 0, R"({"data":{"singlePlatform":true,"videoSeq":7,"videoSeqs":[7]},"type":"setting"})"},
        {false, 7, 9, R"({"data":{"singlePlatform":false,"videoSeq":7,"videoSeqs":[7,9]},"type":"setting"})"},
    };
    for (const Case &c : cases) {
        const QByteArray event = VEXBasic::chatSettingEvent(c.single, c.sequence, c.second);
        EXPECT_EQ(event, QByteArray(c.json));
        EXPECT_FALSE(event.contains("ZEO_SES"));
    }
}

TEST_F(ProductWindow, ClosingAsksOnlyWhileAnOutputRuns)
{
    int asked = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *box) { box->buttonBox()->button(QDialogButtonBox::Cancel)->click(); }, &asked);
    });
    config_set_bool(global, "General", "ConfirmOnExit", true);
    QCloseEvent event;
    EXPECT_TRUE(basic->checkMainViewClose(&event)) << "nothing runs: no question";
    EXPECT_EQ(asked, 0);
    // The first show has happened: the dock layout is kept at close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return basic->mainViewShown(); }, 3000));
    config_remove_value(global, "BasicWindow", "DockState");
    basic->closeMainBegin();
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "DockState"));
}

// A broadcast the platforms are still preparing has no stream output yet; closing then asks
// as during the broadcast, and no longer once the platforms are back at rest.
TEST_F(ProductWindow, ClosingAsksWhileTheBroadcastIsBeingPrepared)
{
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    const auto rest = qScopeGuard([platforms] { platforms->setRazeStatus(Normal); });
    config_set_bool(global, "General", "ConfirmOnExit", true);
    ASSERT_FALSE(basic->IsStreamingActive());
    ASSERT_FALSE(basic->IsRecordingActive());
    struct Case
    {
        const char *name;
        int status;
        bool asks;
    } cases[] = {{"preparing", PrepareRaze, true}, {"prepared", RazePrepared, true}, {"at rest", Normal, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        platforms->setRazeStatus(c.status);
        int asked = 0;
        QString message;
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) {
                    message = box->messageLabel()->text();
                    box->buttonBox()->button(QDialogButtonBox::Cancel)->click();
                },
                &asked);
        });
        QCloseEvent event;
        EXPECT_EQ(basic->checkMainViewClose(&event), !c.asks) << "a refused question keeps the window open";
        EXPECT_EQ(asked, c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(message, QTStr("main.message.exit_broadcasting_alert"));
        }
        VEXAlertView::setRunHook({});
    }
}

// The product's source types have their pictures wherever the window hands out a type's icon
// (the missing-files window's rows): the pictogram of the add-source list, not an empty icon.
TEST_F(ProductWindow, TheProductSourceTypesHaveTheirIcons)
{
    struct Case
    {
        int n; // librir icon type 0x38AF0000 + n
        const char *picture;
    } cases[] = {{1, "bgm"},    {2, "ndi"},       {3, "textmotion"},        {4, "chat"},          {5, "monitor"},
                 {6, "giphy"},  {7, "audiov"},    {8, "virtualbackground"}, {9, "vexilmobile"},   {10, "vexilsticker"},
                 {11, "timer"}, {13, "appaudio"}, {14, "viewercount"},      {15, "decklinkinput"}};
    const QSize size(32, 32);
    auto *strip = new QWidget(frame);
    strip->setWindowFlag(Qt::Window);
    strip->setAutoFillBackground(true);
    auto *row = new QHBoxLayout(strip);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.picture);
        QIcon icon;
        ASSERT_TRUE(basic->GetSourceIcon(icon, 0x38AF0000 + c.n));
        ASSERT_FALSE(icon.isNull()) << "no picture for the type";
        const QImage drawn = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        const QString path =
            QStringLiteral(":/resource/images/add-source-view/icon-source-%1-normal.svg").arg(c.picture);
        const QImage expected = QIcon(path).pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(expected.isNull()) << path.toStdString();
        EXPECT_EQ(drawn, expected) << "not the add-source list's pictogram";
        auto *label = new QLabel(strip);
        label->setPixmap(icon.pixmap(size));
        row->addWidget(label);
    }
    QIcon none;
    EXPECT_FALSE(basic->GetSourceIcon(none, 0x38AF0000 + 12)) << "the product's camera type has no icon of its own";
    EXPECT_FALSE(basic->GetSourceIcon(none, 0x38AF0000 + 16));
    strip->setStyleSheet(QStringLiteral("background: #1e1e1e;"));
    strip->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(strip));
    vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_product_source_type_icons"));
    delete strip;
}

// A stopped recording tells where it was saved in the frame's status bar (the base
// window's own bar stays hidden).
// Each video reset shows the profile's output size and whole frame rate in the frame's status bar.
TEST_F(ProductWindow, TheStatusBarShowsTheOutputSizeAndFrameRateOfEachVideoReset)
{
    auto *bar = new VEXBasicStatusBar;
    frame->setStatusBar(bar);
    struct Case
    {
        int fpsType;
        int num;
        int den;
        int cx;
        int cy;
        const char *size;
        const char *fps;
    } cases[] = {
        {2, 30000, 1001, 256, 192, "256x192", "29fps"}, // cut to a whole number, not rounded
        {1, 25, 1, 320, 240, "320x240", "25fps"},
        {1, 30, 1, 320, 240, "320x240", "30fps"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fps);
        config_set_uint(basic->Config, "Video", "FPSType", c.fpsType);
        config_set_uint(basic->Config, "Video", "FPSInt", c.num);
        config_set_uint(basic->Config, "Video", "FPSNum", c.num);
        config_set_uint(basic->Config, "Video", "FPSDen", c.den);
        config_set_uint(basic->Config, "Video", "OutputCX", c.cx);
        config_set_uint(basic->Config, "Video", "OutputCY", c.cy);
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        EXPECT_EQ(bar->resolutionText(), QString::fromLatin1(c.size));
        EXPECT_EQ(bar->fpsText(), QString::fromLatin1(c.fps));
        if (c.den == 1001)
            screenshot("status_bar_encoding_after_reset");
    }
}

// The frame's status bar: encoding, a 25 px gap, the statistics, then, pushed to the right, the
// live badges and the go-live panel; no message line of its own.
TEST_F(ProductWindow, TheFramesStatusBarHoldsTheFiguresAndTheLiveBadges)
{
    auto *bar = new VEXBasicStatusBar;
    frame->setStatusBar(bar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    auto *layout = qobject_cast<QHBoxLayout *>(bar->layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 6);
    EXPECT_EQ(layout->itemAt(0)->widget(), bar->encodingButton());
    ASSERT_NE(layout->itemAt(1)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(1)->sizeHint().width(), 25);
    EXPECT_EQ(layout->itemAt(2)->widget(), bar->statsButton());
    ASSERT_NE(layout->itemAt(3)->spacerItem(), nullptr);
    EXPECT_EQ(layout->stretch(3), 1);
    EXPECT_EQ(layout->itemAt(4)->widget(), bar->razeTitle());
    EXPECT_EQ(layout->itemAt(5)->widget()->objectName(), QStringLiteral("goRazePanel"));
    EXPECT_EQ(bar->findChild<QLabel *>(QStringLiteral("statusMessage")), nullptr);
    // The badges sit at the bar's right end.
    EXPECT_GT(bar->razeTitle()->x(), bar->statsButton()->geometry().right() + 25);
    screenshot("status_bar_layout");
}

// The scenes dock keeps its own title (add, switch effect, the menu with detach, export and the
// scene display) with the scene-collection button in it; studio mode's margin and the preview
// title's placeholder are set from the start.
TEST_F(ProductWindow, TheScenesDockTitleHoldsTheCollectionButtonBesideItsButtons)
{
    basic->InitSceneCollections(); // as the start does
    RIRDock *scenes = basic->Ui()->scenesDock;
    VEXDockTitle *title = scenes->titleWidget();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(scenes->titleBarWidget(), title);
    auto *collections = title->findChild<QWidget *>(QStringLiteral("sceneCollectionManageTitle"));
    ASSERT_NE(collections, nullptr);
    scenes->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isVisible(); }, 5000));
    EXPECT_TRUE(collections->isVisibleTo(title));
    QStringList buttons;
    for (QToolButton *button : title->getButtons())
        if (button->isVisibleTo(title))
            buttons << button->objectName();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("addBtn"), QStringLiteral("switchEffectBtn")}));
    ASSERT_NE(title->getAdvButton(), nullptr);
    EXPECT_TRUE(title->getAdvButton()->isVisibleTo(title));
    QStringList advanced;
    for (QAction *action : title->GetAdvButtonActions())
        advanced << action->objectName();
    EXPECT_TRUE(advanced.contains(QStringLiteral("detachBtn"))) << advanced.join(',').toStdString();
    EXPECT_TRUE(advanced.contains(QStringLiteral("exportBtn"))) << advanced.join(',').toStdString();
    screenshot("scenes_dock_title");

    EXPECT_EQ(basic->Ui()->horizontalLayout_2->contentsMargins().top(), basic->IsPreviewProgramMode() ? 0 : 10);
    EXPECT_FALSE(basic->Ui()->previewTitle->isVisible());
}

// The scenes and sources docks' title buttons draw their pictures (a plus to add, the transition
// mark for the switch effect): grey at rest, white under the pointer, yellow while pressed.
TEST_F(ProductWindow, TheDockTitleButtonsDrawTheirPictures)
{
    basic->InitSceneCollections(); // as the start does
    RIRDock *scenes = basic->Ui()->scenesDock;
    RIRDock *sources = basic->Ui()->sourcesDock;
    scenes->show();
    sources->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isVisible() && sources->isVisible(); }, 5000));
    auto button = [](RIRDock *dock, const char *name) {
        return dock->titleWidget()->findChild<QToolButton *>(QLatin1String(name));
    };
    struct Case
    {
        const char *name;
        QToolButton *button;
    };
    const Case cases[] = {
        {"add a scene", button(scenes, "addBtn")},
        {"scene switch effect", button(scenes, "switchEffectBtn")},
        {"add a source", button(sources, "addSourceBtn")},
    };
    // The colours a button shows on the screen: one for a flat square that draws nothing.
    auto colours = [](const QImage &screen, const QWidget *widget) {
        QSet<QRgb> seen;
        const QRect place = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()).intersected(screen.rect());
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                seen.insert(screen.pixel(x, y));
        return int(seen.size());
    };
    auto screen = [](const char *name) {
        QTest::qWait(150);
        const QImage picture = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(vex::test::saveScreenshot(picture, QStringLiteral("vexui-main_%1").arg(QLatin1String(name))));
        return picture;
    };
    const QColor grey(0xba, 0xba, 0xba), white(0xff, 0xff, 0xff), yellow(0xef, 0xfc, 0x35);
    QCursor::setPos(frame->mapToGlobal(QPoint(frame->width() / 2, frame->height() - 5)));
    const QImage rest = screen("dock_title_buttons");
    QList<QImage> drawn;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.button, nullptr);
        ASSERT_TRUE(c.button->isVisible());
        EXPECT_FALSE(c.button->toolTip().isEmpty());
        EXPECT_GT(colours(rest, c.button), 2) << "not one flat colour";
        EXPECT_GE(vex::test::pixelsNear(rest, c.button, grey), 6) << "its picture at rest";
        drawn << rest.copy(QRect(c.button->mapToGlobal(QPoint(0, 0)), c.button->size()));
    }
    EXPECT_NE(drawn[0], drawn[1]) << "adding and the switch effect show different pictures";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTest::mouseMove(c.button, c.button->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.button->underMouse(); }, 3000));
        EXPECT_GE(vex::test::pixelsNear(screen("dock_title_button_hover"), c.button, white), 6);
        // Pressed, then let go away from the button: nothing is clicked.
        QTest::mousePress(c.button, Qt::LeftButton, {}, c.button->rect().center());
        EXPECT_GE(vex::test::pixelsNear(screen("dock_title_button_pressed"), c.button, yellow), 6);
        QTest::mouseRelease(c.button, Qt::LeftButton, {}, QPoint(-200, c.button->height() / 2));
    }
}

// The view menu's status bar entry shows and hides the main frame's status bar and keeps
// the choice in the global configuration.
TEST_F(ProductWindow, TheViewMenusStatusBarEntryTogglesTheFramesStatusBar)
{
    auto *bar = new VEXBasicStatusBar;
    frame->setStatusBar(bar);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }, 5000));
    QAction *toggle = basic->Ui()->toggleStatusBar;
    toggle->setChecked(true);
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        toggle->trigger();
        EXPECT_EQ(toggle->isChecked(), shown);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible() == shown; }, 5000));
        EXPECT_EQ(config_get_bool(GetGlobalConfig(), "BasicWindow", "ShowStatusBar"), shown);
        if (!shown)
            screenshot("status_bar_hidden_from_the_view_menu");
    }
}

// View > Fullscreen Interface reads its key as the keyboard names it and carries a tick while the
// interface is full screen, whether the entry or something else made it so.
TEST_F(ProductWindow, TheFullscreenEntryNamesItsKeysAndIsTickedWhileFullScreen)
{
    QAction *entry = basic->Ui()->actionFullscreenInterface;
    const QStringList parts = entry->text().split(QLatin1Char('\t'));
    ASSERT_EQ(parts.size(), 2) << entry->text().toStdString();
    EXPECT_EQ(parts[0], QTStr("Basic.MainMenu.View.Fullscreen.Interface"));
    // The Super key in the hotkey field's word, after Ctrl; never Qt's "Meta".
    EXPECT_EQ(parts[1], QStringLiteral("Ctrl+") + QTStr("Hotkeys.Super") + QStringLiteral("+F"));
    EXPECT_FALSE(parts[1].contains(QStringLiteral("Meta")));
    EXPECT_EQ(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::META | Qt::Key_F)) << "the keys stay";
    QMenu *view = basic->Ui()->viewMenu;
    const auto openView = [&] {
        QMenuBar *bar = basic->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(view->menuAction()).center());
        return QTest::qWaitFor([&] { return view->isVisible(); }, 10000);
    };

    ASSERT_TRUE(openView());
    EXPECT_FALSE(entry->isChecked());
    clickEntry(view, entry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isFullScreen(); }, 5000));
    ASSERT_TRUE(openView());
    EXPECT_TRUE(entry->isChecked()) << "full screen, ticked";
    screenshot("view_menu_fullscreen_ticked");
    clickEntry(view, entry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isFullScreen(); }, 5000));
    ASSERT_TRUE(openView());
    EXPECT_FALSE(entry->isChecked()) << "back to a window, no tick";
    view->hide();

    // Full screen reached another way (the window's own state) is ticked too when the menu opens.
    frame->showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isFullScreen(); }, 5000));
    ASSERT_TRUE(openView());
    EXPECT_TRUE(entry->isChecked());
    view->hide();
    frame->showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isFullScreen(); }, 5000));
}

// The Help menu's keys are a Shift and a letter (About Shift+A, FAQ Shift+F, Website Shift+W, Contact Us
// Shift+Q): capitals typed into the main window's text fields go into the field and open nothing. A
// window key of the same kind (Shift+Z) fires from outside a field, so a fired key would be seen.
TEST_F(ProductWindow, CapitalsTypedIntoTheWindowsTextFieldsNeverFireTheHelpKeys)
{
    Ui_RIRBasic *form = basic->Ui();
    const QList<QAction *> help = {form->actionShowAbout, form->actionHelpPortal, form->actionWebsite,
                                   form->actionContactUs};
    QHash<QAction *, int> fired;
    for (QAction *action : help) {
        ASSERT_FALSE(action->shortcut().isEmpty()) << action->objectName().toStdString();
        QObject::connect(action, &QAction::triggered, basic, [&fired, action] { ++fired[action]; });
    }
    auto *control = new QAction(QStringLiteral("Control key"), basic);
    control->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Z));
    basic->addAction(control);
    int controlFired = 0;
    QObject::connect(control, &QAction::triggered, basic, [&controlFired] { ++controlFired; });
    const auto dropControl = qScopeGuard([control] { delete control; });

    // A field in a dock of the window, a spin box and a text area, besides the window's own fields.
    auto *dock = new QDockWidget(QStringLiteral("Typing"), basic);
    dock->setObjectName(QStringLiteral("typingDock"));
    auto *holder = new QWidget(dock);
    auto *layout = new QVBoxLayout(holder);
    auto *line = new QLineEdit(holder);
    auto *spin = new QSpinBox(holder);
    auto *area = new QTextEdit(holder);
    auto *button = new QPushButton(QStringLiteral("Not a field"), holder);
    layout->addWidget(line);
    layout->addWidget(spin);
    layout->addWidget(area);
    layout->addWidget(button);
    dock->setWidget(holder);
    basic->addDockWidget(Qt::LeftDockWidgetArea, dock);
    dock->show();
    const auto removeDock = qScopeGuard([dock] { delete dock; });
    QList<QWidget *> fields = {line, spin, area};
    for (QLineEdit *edit : basic->findChildren<QLineEdit *>())
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && edit->parentWidget() != spin &&
            edit != line)
            fields << edit;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));

    // Typed as the window system delivers keys: to the window, reaching the focused widget.
    const auto type = [&](QWidget *target, const char *capitals) {
        target->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); }, 5000));
        for (const char *key = capitals; *key; ++key)
            QTest::keyClick(frame->windowHandle(), *key, Qt::ShiftModifier);
        QCoreApplication::processEvents();
    };
    for (QWidget *field : fields) {
        SCOPED_TRACE(field->metaObject()->className() + std::string(" ") + field->objectName().toStdString());
        type(field, "AFWQZ");
    }
    EXPECT_EQ(line->text(), QStringLiteral("AFWQZ"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("AFWQZ"));
    screenshot("capitals_typed_into_the_main_windows_fields");
    for (QAction *action : help)
        EXPECT_EQ(fired.value(action), 0) << action->objectName().toStdString() << " fired from a text field";
    EXPECT_EQ(controlFired, 0);

    // Outside a field the window's keys work.
    type(button, "Z");
    EXPECT_EQ(controlFired, 1);
}

// Quitting while a real recording runs asks first: a refusal leaves it
// running; an agreement stops it, finishes its file and saves the collection.
// The frontend API's record duration and live start time come from the status bar while
// recording and live, and are 0 otherwise.
TEST_F(ProductWindow, TheRecordDurationAndTheLiveStartAreAnsweredWhileRecordingAndLive)
{
    // The frame's status bar, as the start sequence attaches it.
    if (!frame->statusBar())
        frame->attachStatusBar(basic);
    EXPECT_EQ(vex_get_record_duration(), 0);
    EXPECT_EQ(vex_get_raze_start_time(), 0);
    VEXOutputHandler &outputs = basic->OutputHandler();
    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 30000));
    basic->updateRecordStartUI();
    ASSERT_TRUE(QTest::qWaitFor([] { return vex_get_record_duration() >= 2; }, 10000))
        << "the recording's seconds: " << vex_get_record_duration();

    const qint64 before = QDateTime::currentSecsSinceEpoch();
    basic->updateRazeStartUI();
    QTest::qWait(100); // the bar takes its state on the next turn
    const qint64 started = vex_get_raze_start_time();
    EXPECT_GE(started, before - 1);
    EXPECT_LE(started, QDateTime::currentSecsSinceEpoch());
    QTest::qWait(1200);
    EXPECT_LE(std::abs(vex_get_raze_start_time() - started), 1) << "the start stays while the live goes on";
    basic->updateRazeEndUI();
    EXPECT_EQ(vex_get_raze_start_time(), 0);

    basic->StopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    basic->updateRecordEndUI();
    EXPECT_TRUE(QTest::qWaitFor([] { return vex_get_record_duration() == 0; }, 5000));
}

// "Confirm before exiting" asks while an output runs: Exit chosen from the menu while recording asks, and
// Cancel keeps the studio open and the recording running.
TEST_F(ProductWindow, ExitFromTheMenuWhileRecordingAsksAndCancelKeepsTheStudioOpen)
{
    VEXOutputHandler &outputs = basic->OutputHandler();
    // A close refused by another test's stand-in callback leaves the frame marked as closing.
    vex_set_main_window_closing(false);
    config_set_bool(global, "General", "ConfirmOnExit", true);
    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive() && basic->IsRecordingActive(); }, 30000));
    int asked = 0;
    QString message;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [&](VEXAlertView *box) {
                message = box->messageLabel()->text();
                vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_exit_while_recording_asks"), 0);
                box->buttonBox()->button(QDialogButtonBox::Cancel)->click();
            },
            &asked);
    });
    // The frame's close goes through the studio's close sequence, as the application wires it.
    frame->setCloseEventCallback([basic = QPointer<VEXBasic>(basic)](QCloseEvent *event) {
        if (basic)
            basic->mainViewClose(event);
    });
    const auto restore = qScopeGuard([this] {
        VEXAlertView::setRunHook({});
        frame->setCloseEventCallback([frame = frame](QCloseEvent *event) { frame->callBaseCloseEvent(event); });
    });
    const QList<QAction *> entries = basic->adjustedMenu();
    ASSERT_EQ(entries.last()->text(), QTStr("Basic.MainMenu.File.Exit"));
    QMenu flat;
    flat.addActions(entries);
    ASSERT_NO_FATAL_FAILURE(chooseFromMenu(&flat, entries.last()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 5000)) << "Exit while recording asks first";
    EXPECT_EQ(message, QTStr("main.message.exit_broadcasting_alert"));
    QTest::qWait(200);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(basic->CloseStarted());
    EXPECT_TRUE(outputs.RecordingActive());
    basic->StopRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
}

TEST_F(ProductWindow, QuittingWhileRecordingAsksStopsTheRecordingAndSaves)
{
    VEXOutputHandler &outputs = basic->OutputHandler();
    basic->StartRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive() && basic->IsRecordingActive(); }, 30000));
    // A scene made since the last save, held as a plug-in holds its scenes.
    rir_scene_t *added = rir_scene_create("Added");
    config_set_bool(global, "General", "ConfirmOnExit", true);

    struct Answer
    {
        QDialogButtonBox::StandardButton button;
        bool closes;
    };
    int asked = 0;
    for (const Answer &answer : {Answer{QDialogButtonBox::Cancel, false}, Answer{QDialogButtonBox::Ok, true}}) {
        SCOPED_TRACE(answer.closes ? "agreed" : "refused");
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>(
                [&](VEXAlertView *box) { box->buttonBox()->button(answer.button)->click(); }, &asked);
        });
        QCloseEvent event;
        basic->mainViewClose(&event);
        EXPECT_EQ(event.isAccepted(), answer.closes);
        EXPECT_EQ(basic->CloseStarted(), answer.closes);
        EXPECT_EQ(outputs.RecordingActive(), !answer.closes);
    }
    EXPECT_EQ(asked, 2) << "each close asks while the recording runs";

    const QString recorded = QString::fromStdString(outputs->lastRecordingPath);
    EXPECT_TRUE(recorded.startsWith(recordings)) << recorded.toStdString();
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                              "stream=nb_read_frames", "-of", "csv=p=0", recorded});
    ASSERT_TRUE(ffprobe.waitForFinished(60000));
    EXPECT_GT(QString::fromUtf8(ffprobe.readAllStandardOutput()).trimmed().toInt(), 0)
        << "the stopped recording's file is complete";

    QStringList scenes;
    const QJsonObject saved = vex::test::readJson(collectionPath);
    for (const QJsonObject &part : {saved, saved.value("dualOutput").toObject()})
        for (const QJsonValue &source : part.value("sources").toArray())
            if (source.toObject().value("id").toString() == QStringLiteral("scene"))
                scenes << source.toObject().value("name").toString();
    EXPECT_TRUE(scenes.contains(QStringLiteral("Added")))
        << "the collection was saved at the close: " << scenes.join(',').toStdString();

    rir_scene_release(added);
    // The window has closed: the fixture only deletes its frame.
    basic = nullptr;
    vex_set_app_exiting(false);
    vex_set_rir_exiting(false);
}

} // namespace

#include "product_window_test.moc"
