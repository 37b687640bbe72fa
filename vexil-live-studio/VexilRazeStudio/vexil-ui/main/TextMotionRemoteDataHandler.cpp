#include "TextMotionRemoteDataHandler.h"
#include "CategoryTextTemplate.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-path.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QThread>

namespace {
constexpr char kModule[] = "text-template";

QString webFolder()
{
    return vex::rsm::getAppDataPath(QStringLiteral("textTemplatePC/web"));
}
} // namespace

bool copyTextTemplateResFromPackage()
{
    const QString source = vex_get_dll_dir(QStringLiteral("vexil-text-template-source")) + QStringLiteral("/web");
    const bool copied = vex_copy_dir(source, webFolder());
    VEX_LOG_INFO("libresource", "copyTextmotionWeb %s", copied ? "success" : "failed");
    return copied;
}

TextMotionRemoteDataHandler *TextMotionRemoteDataHandler::instance()
{
    static TextMotionRemoteDataHandler *handler = [] {
        auto *made = new TextMotionRemoteDataHandler;
        // Often first asked for by the catalogue's worker thread: the handler still belongs to the
        // main thread, where its names are written and read.
        if (qApp && made->thread() != qApp->thread())
            made->moveToThread(qApp->thread());
        return made;
    }();
    return handler;
}

TextMotionRemoteDataHandler::TextMotionRemoteDataHandler()
{
    parseTMData();
}

void TextMotionRemoteDataHandler::parseTMData()
{
    QMap<int, QString> read;
    int index = 0;
    for (const vex::rsm::Group &group : CategoryTextTemplate::instance().getGroups())
        read.insert(index++, group.groupId().toLower());
    // The map is read on the main thread; it is only ever written there.
    // Posted to the application, not to this object: made on a worker, the write ran there.
    if (qApp && QThread::currentThread() != qApp->thread())
        vex_async_call(qApp, [this, read] { setTemplateNames(read); });
    else
        setTemplateNames(read);
}

void TextMotionRemoteDataHandler::setTemplateNames(const QMap<int, QString> &read)
{
    for (auto it = read.cbegin(); it != read.cend(); ++it)
        names.insert(it.key(), it.value());
    emit templateNamesRead();
}

void TextMotionRemoteDataHandler::initTMData(QObject *context, const std::function<void(bool)> &callback)
{
    const QPointer<QObject> asker(context);
    vex_async_invoke([asker, callback] {
        const QString web = webFolder();
        if (!QDir(web).exists()) {
            copyTextTemplateResFromPackage();
            // Without the library's item there is no folder to copy from (an empty path is the working folder).
            const QString library = vex::rsm::getItemPath(QStringLiteral("library"),
                                                          vex::rsm::UniqueId{QStringLiteral("library_Policy_PC")},
                                                          QStringLiteral("Library_Policy_PC/textmotion/web"));
            VEX_LOG_INFO(kModule, "copytextmotion res from library to textmotion dir  %s",
                         !library.isEmpty() && vex_copy_dir(library, web) ? "success" : "failed");
        }
        vex::rsm::getResourceManager()->checkCategory(QString::fromLatin1(CategoryTextTemplate::kCategoryId),
                                                      [asker, callback](vex::rsm::Category, bool ready) {
                                                          if (!qApp)
                                                              return;
                                                          vex_async_call(qApp, [asker, callback, ready] {
                                                              if (!ready)
                                                                  CategoryTextTemplate::instance().download();
                                                              // Only the answer is for the asking window.
                                                              if (asker && callback)
                                                                  callback(ready);
                                                          });
                                                      });
    });
}

void TextMotionRemoteDataHandler::getTMRemoteDataRequest(const QString &request)
{
    VEX_LOG_INFO(kModule, "start requeset text template data.");
    lastRequest = request;
}
