#pragma once
// The product window with the resource manager running, for the tests of the template data
// (chat widget looks and frames, text-motion templates): a stand-in source kind whose
// properties hold the template rows, pictures for the stand-in to serve, and the download of
// every offered category before each test. The manager reads the category list and each
// catalogue once per process, so the catalogues and their files are served by a stand-in that
// lives as long as the program (the product services' stand-in is new in every case).
#include "product-window-fixture.h"

#include <VEXBasicProperties.h>
#include <vex-frontend-paths.h>
#include <vex-rsm-manager.h>
#include <vex-stand-in-server.h>

#include <rir/rir-source-info.h>

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QEvent>
#include <QImage>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace vex::test {

// Registers a video source kind of 64 x 36 that draws nothing, with these defaults and properties.
inline void registerTemplateSourceKind(const char *id, const char *name, void (*defaults)(rir_data_t *),
                                       rir_properties_t *(*properties)(void *))
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.type_data = const_cast<char *>(name);
    info.get_name = [](void *typeData) { return static_cast<const char *>(typeData); };
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
    info.destroy = [](void *data) { delete static_cast<int *>(data); };
    info.get_width = [](void *) { return 64u; };
    info.get_height = [](void *) { return 36u; };
    info.get_defaults = defaults;
    info.get_properties = properties;
    info.update = [](void *, rir_data_t *) {};
    rir_register_source(&info);
}

// A picture of one colour, as PNG bytes.
inline QByteArray solidPng(const QSize &size, const char *colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(QLatin1String(colour)));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs once when the first template button of a group is placed into a form, while its window is being
// built: the group's buttons are made by then.
class OnFirstButtonPlaced : public QObject
{
public:
    OnFirstButtonPlaced(std::function<QButtonGroup *()> group, std::function<void()> run)
        : group(std::move(group)), run(std::move(run))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!run || event->type() != QEvent::ParentChange)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        QButtonGroup *buttons = group();
        if (button && button->parentWidget() && buttons && buttons->buttons().contains(button))
            std::exchange(run, nullptr)();
        return false;
    }

private:
    std::function<QButtonGroup *()> group;
    std::function<void()> run;
};

class ProductTemplateFixture : public ProductWindowFixture
{
protected:
    static void SetUpTestSuite()
    {
        ProductWindowFixture::SetUpTestSuite();
        vex_set_config_path(GetAppConfigPath);
        vex::rsm::startup();
        filesServer() = std::make_unique<StandInServer>();
        ASSERT_TRUE(filesServer()->start());
    }
    static void TearDownTestSuite()
    {
        filesServer().reset();
        ProductWindowFixture::TearDownTestSuite();
    }

    // The stand-in of the catalogues and their files.
    static StandInServer &files() { return *filesServer(); }

    // The file at `path` is answered with `body`, but only once `release` is set (or after 15 s);
    // `asked` counts the requests for it.
    struct HeldReply
    {
        std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<std::atomic<int>> asked = std::make_shared<std::atomic<int>>(0);
    };
    static HeldReply holdReply(const QByteArray &path, const QByteArray &body, const QByteArray &contentType = {})
    {
        HeldReply held;
        files().route("GET", path,
                      [release = held.release, asked = held.asked, body, contentType](const RecordedRequest &) {
                          ++*asked;
                          for (int waited = 0; !*release && waited < 300; ++waited)
                              std::this_thread::sleep_for(std::chrono::milliseconds(50));
                          Reply reply = Reply::withStatus(200, body);
                          return contentType.isEmpty() ? reply : reply.header("Content-Type", contentType);
                      });
        return held;
    }

    // A new source of the kind with its properties window opened by the main window, once shown.
    VEXBasicProperties *openPropertiesOfNewSource(RIRSource &source, const char *kind, const char *name)
    {
        source = RIRSource(rir_source_create(kind, name, nullptr, nullptr));
        rir_source_release(source);
        basic->OpenProperties(source);
        VEXBasicProperties *dialog = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                dialog = qobject_cast<VEXBasicProperties *>(basic->GetPropertiesWindow());
                return dialog && dialog->isVisible();
            },
            5000);
        return shown ? dialog : nullptr;
    }

    void TearDown() override
    {
        if (basic && basic->GetPropertiesWindow())
            basic->GetPropertiesWindow()->close();
        QTest::qWait(50);
        ProductWindowFixture::TearDown();
    }

    // Downloads every category the stand-in offers, as the program's start does.
    static void downloadAllResources()
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        vex::rsm::downloadAll([done] { *done = true; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return done->load(); }, 30000));
    }

private:
    static std::unique_ptr<StandInServer> &filesServer()
    {
        static std::unique_ptr<StandInServer> server;
        return server;
    }
};

} // namespace vex::test
