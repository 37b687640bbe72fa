#pragma once
// The gallery against the product stand-in's "scene_templates" category: the
// resource manager running, the dialog opened as the main window opens it,
// and the pointer moved over the screen as a user moves it (Xvfb).
#include "vex-test-x11.h"

#include <CategorySceneTemplate.h>
#include <VEXSceneTemplateContainer.h>
#include <VEXSceneTemplateImageView.h>
#include <VEXSceneTemplateMainScene.h>
#include <VEXSceneTemplateMainSceneItem.h>

#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-network-info.h>
#include <vex-product-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-scene-template-stand-in.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QCursor>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace gallerytest {

// Tiles ready: every listed item downloaded (or failed) and shown. An item's
// state and found files change on the manager's thread before the page's
// refresh reaches its tile, so a tile counts once it shows the item's picture.
inline bool tilesSettled(VEXSceneTemplateMainScene *page, int count)
{
    const QList<VEXSceneTemplateMainSceneItem *> tiles = page->shownTiles();
    if (tiles.size() != count || page->isRefreshing())
        return false;
    for (VEXSceneTemplateMainSceneItem *tile : tiles) {
        const vex::rsm::State state = tile->templateItem().item().state();
        if (state != vex::rsm::State::Ok && state != vex::rsm::State::Failed)
            return false;
        if (tile->topImageView()->imagePath() != tile->templateItem().mainSceneImagePath())
            return false;
    }
    return true;
}

inline QStringList tileIds(VEXSceneTemplateMainScene *page)
{
    QStringList ids;
    for (VEXSceneTemplateMainSceneItem *tile : page->shownTiles())
        ids.append(tile->templateItem().itemId());
    return ids;
}

// The pointer far from every window.
inline void movePointerAway()
{
    QCursor::setPos(1900, 1060);
}

inline void movePointerOnto(QWidget *widget)
{
    QCursor::setPos(widget->mapToGlobal(widget->rect().center()));
}

class GalleryFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
        category = CategorySceneTemplate::instance();
        vex::rsm::getResourceManager()->registerCategory(category); // again after an earlier cleanup
        setOnline(true);
        movePointerAway();
        // The frontend calls the gallery makes (the network state) answered as the program does.
        api = std::make_unique<RIRStudioAPI>(nullptr);
        vex_frontend_set_callbacks_internal(api.get());
    }

    void TearDown() override
    {
        gallery.reset();
        vex_frontend_set_callbacks_internal(nullptr);
        api.reset();
        vex::rsm::cleanup();
        vex::http::Initializer::cleanup();
        services.stop();
        SetGlobalConfig(nullptr);
        config_close(global);
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    // The network as the program's monitor reports it.
    static void setOnline(bool online)
    {
        NetWorkMonitor::shared()->stopNetwrkMonitoring();
        VexNetworkPath path;
        path.satisfied = online;
        path.wired = online;
        path.ipv4 = online;
        NetWorkMonitor::shared()->applyPath(path);
    }

    // The start sequence's download of every category, then the gallery as
    // the side bar opens it: once the categories list named the category, or
    // once the start's downloads ended.
    void openGallery(bool afterStartDownloads = false)
    {
        vex::rsm::startup();
        auto done = std::make_shared<std::atomic<bool>>(false);
        vex::rsm::downloadAll([done] { *done = true; });
        ASSERT_TRUE(vex::test::waitUntil([&] { return category->getJsonState() != vex::rsm::State::Failed; }, 20000));
        if (afterStartDownloads) {
            ASSERT_TRUE(vex::test::waitUntil([&] { return done->load(); }, 60000));
        }
        gallery = std::make_unique<VEXSceneTemplateContainer>(
            VEXDialogView::DialogInfo{1145, 762, 5, WindowConfigEnum::SceneTemplateConfig});
        loadingAtStart =
            page()->loadingOverlay() ? page()->loadingOverlay()->property("loadingText").toString() : QString();
        gallery->move(0, 0);
        gallery->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(gallery.get()));
    }

    VEXSceneTemplateMainScene *page() const { return gallery->mainPage(); }

    bool waitForTiles(int count, int timeoutMs = 60000)
    {
        return vex::test::waitUntil([&] { return gallerytest::tilesSettled(page(), count); }, timeoutMs);
    }

    QTemporaryDir folder;
    config_t *global = nullptr;
    vex::test::ProductStandIn services;
    CategorySceneTemplate *category = nullptr;
    std::unique_ptr<RIRStudioAPI> api;
    std::unique_ptr<VEXSceneTemplateContainer> gallery;
    // The loading overlay's text as the gallery was made, empty without one.
    QString loadingAtStart;
};

} // namespace gallerytest
