#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include <RIRApp.h>
#include <VEXSceneCollections.h>

#include <vex-path.h>

#include <QDir>
#include <QFile>
#include <QPointer>

namespace {
QPointer<VEXBasic> g_basic;

void removeUserPath(const char *relative)
{
    const std::string path = GetAppConfigPathString(relative);
    if (path.empty())
        return;
    const QString target = QString::fromStdString(path);
    const QFileInfo info(target);
    if (info.isDir())
        QDir(target).removeRecursively();
    else if (info.exists())
        QFile::remove(target);
}
} // namespace

VEXBasic::VEXBasic(VEXMainView *mainView) : RIRBasic(mainView ? mainView->content() : nullptr), m_mainView(mainView)
{
    setObjectName(QStringLiteral("VEXBasic"));
    g_basic = this;
    new VEXSceneCollections(this);
}

VEXBasic::~VEXBasic()
{
    if (g_basic == this)
        g_basic = nullptr;
}

VEXBasic *VEXBasic::instance()
{
    return g_basic.data();
}

VEXMainView *VEXBasic::getMainView() const
{
    return m_mainView;
}

void VEXBasic::clearVexilConfigInfo()
{
    MAIN_LOG_INFO("clear vexil config info");
    static const char *const paths[] = {
        "VexilRazeStudio/user",
        "VexilRazeStudio/Cache",
        "VexilRazeStudio/gcc.json",
        "VexilRazeStudio/config.json",
        "VexilRazeStudio/global.ini",
        "VexilRazeStudio/shopping_live",
        "VexilRazeStudio/plugin_config/vexil-browser",
    };
    for (const char *path : paths)
        removeUserPath(path);
    const std::string backup = GetAppConfigPathString("VexilRazeStudio/global.bak");
    const std::string global = GetAppConfigPathString("VexilRazeStudio/global.ini");
    if (!backup.empty() && !global.empty())
        QFile::rename(QString::fromStdString(backup), QString::fromStdString(global));
}

void VEXBasic::initSideBarWindowVisible()
{
    MAIN_LOG_INFO("side-bar windows: nothing to restore yet");
}

void VEXBasic::onPopupSettingView(const QString &page, const QString &item)
{
    MAIN_LOG_INFO("settings view asked for %s / %s (not available yet)", qUtf8Printable(page), qUtf8Printable(item));
}

void VEXBasic::OnSideBarButtonClicked(int id)
{
    MAIN_LOG_INFO("side-bar button %d", id);
}

void VEXBasic::singletonWakeup()
{
    const QString path = QString::fromStdString(App()->GetOpenFilePath());
    if (path.isEmpty())
        return;
    MAIN_LOG_INFO("collection file handed over: %s", qUtf8Printable(vex_get_path_file_name(path)));
    if (StartupLoading()) {
        MAIN_LOG_INFO("application is starting, don't wakeup");
        return;
    }
    if (VEXSceneCollections *collections = VEXSceneCollections::Instance())
        collections->RunVexilByVscPath();
    emit collectionFileHandedOver(path);
}

bool VEXBasic::LaunchFileHeld() const
{
    return !App()->GetOpenFilePath().empty();
}

void VEXBasic::productCollectionAdded(const QString &name, const QString &path, bool current)
{
    VEXSceneCollections *collections = VEXSceneCollections::Instance();
    if (!collections)
        return;
    collections->AddSceneCollectionItem(name, path, QString());
    if (current)
        collections->SetCurrentSceneCollectionText(name, path);
}

QString VEXBasic::productCollectionPath(const QString &name)
{
    VEXSceneCollections *collections = VEXSceneCollections::Instance();
    const QString path = collections ? collections->GetSceneCollectionPathByName(name) : QString();
    return path.isEmpty() ? RIRBasic::productCollectionPath(name) : path;
}
