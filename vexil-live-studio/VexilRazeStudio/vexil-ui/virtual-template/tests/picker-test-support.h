#pragma once
// The virtual-background picker against the product stand-in's "virtual_bg"
// category: librir running with the background-template source, the resource
// manager downloaded, the user's own files made in the test's folder, and
// alerts answered as a user answers them (Xvfb).
#include "vex-test-x11.h"

#include <CategoryVirtualTemplate.h>
#include <VEXImageListView.h>
#include <VEXMotionFileManager.h>
#include <VEXMotionImageListView.h>
#include <VEXMotionItemView.h>
#include <VEXMotionListViews.h>
#include <VEXVirtualBgManager.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <vex-bundle-module.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-modal-answer.h>
#include <vex-product-stand-in.h>
#include <vex-rsm-manager.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>
#include <vex-virtual-background-stand-in.h>

#include <rir/rir.hpp>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

namespace pickertest {

inline QStringList ids(const QList<MotionData> &records)
{
    QStringList list;
    for (const MotionData &d : records)
        list.append(d.itemId);
    return list;
}

inline QStringList tileIds(VEXImageListView *grid)
{
    QStringList list;
    for (VEXMotionItemView *view : grid->shownItems())
        list.append(view->motionData().itemId);
    return list;
}

inline VEXMotionItemView *tile(VEXImageListView *grid, const QString &itemId)
{
    return grid ? grid->findItem(itemId) : nullptr;
}

// A picture of the size, or a one-second video made with the ffmpeg program.
inline bool makeMedia(const QString &path, int width = 320, int height = 180, const QColor &colour = Qt::red)
{
    if (path.endsWith(QLatin1String(".mp4")) || path.endsWith(QLatin1String(".gif"))) {
        QProcess ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start("ffmpeg",
                     {"-loglevel", "error", "-f", "lavfi", "-i",
                      QStringLiteral("color=c=0x%1:s=%2x%3:r=10:d=1").arg(colour.name().mid(1)).arg(width).arg(height),
                      "-y", path});
        return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    return picture.save(path);
}

// Alerts as the user answers them: each alert's text is recorded and the
// button is pressed once it shows.
struct AlertAnswers
{
    QStringList texts;
    QDialogButtonBox::StandardButton answer = QDialogButtonBox::Ok;

    void install()
    {
        VEXAlertView::setRunHook([this](VEXAlertView *box) {
            texts.append(box->messageLabel() ? box->messageLabel()->text() : QString());
            const QDialogButtonBox::StandardButton press = answer;
            QTimer::singleShot(50, box, [box, press] {
                if (QAbstractButton *button = box->buttonBox()->button(press))
                    button->click();
                else
                    box->reject();
            });
        });
    }
    ~AlertAnswers() { VEXAlertView::setRunHook({}); }
};

class PickerFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(vex::test::openBundleModule("vexil-backdrop-source"));
        vex_set_config_path(GetAppConfigPath);
        // The frontend's texts read as their keys.
        vex_set_translate_cb([](const char *key) { return key; });
    }
    static void TearDownTestSuite()
    {
        vex_set_translate_cb(nullptr);
        rir_shutdown();
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        vex::http::Initializer::startup();
        category = CategoryVirtualTemplate::instance();
        vex::rsm::getResourceManager()->registerCategory(category); // again after an earlier cleanup
        QString error;
        ASSERT_TRUE(vex::test::offerVirtualBackgrounds(services, backgrounds(), &error)) << error.toStdString();
        vex::rsm::startup();
        downloadAll();
        // Each case starts without recent items or own files of an earlier one.
        category->removeAllUsedItems(false);
        category->removeAllCustomGroups();
        files = VEXMotionFileManager::instance();
        alerts.install();
    }

    void TearDown() override
    {
        picker.reset();
        for (rir_source_t *source : std::exchange(sources, {}))
            rir_source_release(source);
        vex::rsm::cleanup();
        vex::http::Initializer::cleanup();
        services.stop();
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    virtual QList<vex::test::VirtualBackground> backgrounds() const
    {
        return {{"BG_M",
                 "VEXIL",
                 "motion",
                 {"sky_background_motion.mp4", "sky_background_static.png"},
                 QColor(40, 120, 200)},
                {"BG_S", "VEXIL", "static", {"wall_background_static.png"}, QColor(200, 60, 40)},
                {"BG_F",
                 "FREE",
                 "motion",
                 {"sea_background_motion.mp4", "sea_background_static.png"},
                 QColor(40, 180, 80)}};
    }

    // Until the items' files are in: the call's own answer comes once the descriptions are read.
    void downloadAll()
    {
        QSignalSpy finished(category, &CategoryVirtualTemplate::allDownloadFinished);
        vex::rsm::downloadAll({});
        ASSERT_TRUE(vex::test::waitUntil([&] { return !finished.isEmpty(); }, 60000));
    }

    void openPicker(VEXMotionViewType type = VEXMotionViewType::Properties)
    {
        picker.reset(static_cast<VEXMotionImageListView *>(vex_make_virtual_background_resource_widget(
            nullptr, {}, type == VEXMotionViewType::Properties, QString(), false, false)));
        picker->resize(700, 460);
        picker->move(20, 20);
        picker->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    }

    // Every tile of the grid shows its thumbnail.
    bool waitForThumbnails(VEXImageListView *grid, int count)
    {
        return vex::test::waitUntil(
            [&] {
                if (grid->getShowViewListCount() != count)
                    return false;
                for (VEXMotionItemView *view : grid->shownItems())
                    if (!view->hasThumbnail())
                        return false;
                return true;
            },
            20000);
    }

    void clickTab(int id)
    {
        QAbstractButton *button = picker->tabButtons()->button(id);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void clickTile(VEXImageListView *grid, const QString &itemId)
    {
        VEXMotionItemView *view = tile(grid, itemId);
        ASSERT_NE(view, nullptr) << itemId.toStdString();
        QTest::mouseClick(view, Qt::LeftButton);
    }

    // A background-template source showing the item.
    rir_source_t *backgroundSource(const char *name, const QString &itemId)
    {
        RIRDataAutoRelease settings = rir_data_create();
        rir_data_set_string(settings, "item_id", itemId.toUtf8().constData());
        rir_data_set_string(settings, "file_path", "/somewhere/file.png");
        rir_data_set_string(settings, "image_file_path", "/somewhere/file.png");
        rir_data_set_string(settings, "thumbnail_file_path", "/somewhere/thumb.png");
        rir_source_t *source = rir_source_create("vexil_background_template_source", name, settings, nullptr);
        sources.push_back(source);
        return source;
    }

    // The user chooses the files in the file dialog.
    void addOwnFiles(const QStringList &paths, QWidget *opener)
    {
        int seen = 0;
        QString joined;
        for (const QString &path : paths)
            joined += QStringLiteral("\"%1\" ").arg(QFileInfo(path).fileName());
        const QString folder = QFileInfo(paths.first()).absolutePath();
        vex::test::answerNextModal<QFileDialog>(
            [joined, folder](QFileDialog *dialog) {
                dialog->setDirectory(folder);
                if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                    name->setText(joined.trimmed());
                static_cast<QDialog *>(dialog)->accept();
            },
            &seen);
        QTest::mouseClick(opener, Qt::LeftButton);
        EXPECT_EQ(seen, 1) << "the file dialog did not open";
    }

    QTemporaryDir folder;
    vex::test::ProductStandIn services;
    CategoryVirtualTemplate *category = nullptr;
    VEXMotionFileManager *files = nullptr;
    std::unique_ptr<VEXMotionImageListView> picker;
    std::vector<rir_source_t *> sources;
    AlertAnswers alerts;
};

inline void screenshot(QWidget *widget, const QString &name)
{
    vex::test::saveScreenshot(widget, QStringLiteral("virtual-background-%1").arg(name));
}

} // namespace pickertest
