#pragma once
// The product's application object (main thread): the hooks installed before
// any window exists, the two extra configuration files, the loading window,
// the product's start steps, file-open events, the hand cursor and the exit
// watchdog armed by the destructor. Exactly one exists; run_program owns it.
#include <RIRApp.h>

#include <rir/config-file.h>

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

struct vex_process_t;
class VEXMainView;

class VEXApp : public RIRApp
{
    Q_OBJECT
public:
    VEXApp(int &argc, char **argv, profiler_name_store_t *store);
    ~VEXApp() override;

    void AppInit();
    bool VEXInit();
    void initSideBarWindowVisible() const;
    void createLoadingApp();
    void destoryLoadingApp();
    void clearOrbinVudizaraConfig();
    void backupGolbalConfig() const;
    const char *getProjectName() const { return "P3b7159_VexilRazeStudio-ZT"; }
    const char *getProjectName_kr() const { return "P3b7159_VexilRazeStudio-KR"; }

    void setLoadingPid(int pid) { m_loadingPid = pid; }
    int loadingPid() const { return m_loadingPid; }
    vex_process_t *loadingHandle() const { return m_loadingHandle; }
    config_t *cookieConfig() const { return m_cookieConfig; }
    config_t *shoppingConfig() const { return m_shoppingConfig; }

    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool notify(QObject *receiver, QEvent *event) override;

    struct ScopeProfiler
    {
        const char *name = nullptr;
        bool running = false;
    };
    static int runProgram(VEXApp &app, int argc, char **argv, ScopeProfiler &profiler);
    static void generateVexilSessionAndSubSession(int argc, char **argv);

    // The start sequence's protected region: a thrown init code is logged,
    // reported and returned; any other exception gives 113.
    static int runProtected(const std::function<int()> &steps);

    static void setAnalogBaseInfo(QJsonObject &record, bool withEnvironment);
    static void uploadAnalogInfo(const QString &path, const QMap<QString, QVariant> &fields, bool withEnvironment);
    // The record uploadAnalogInfo sends, with the log fields it writes.
    static QJsonObject buildAnalogRecord(const QMap<QString, QVariant> &fields, bool withEnvironment,
                                         QList<QPair<QByteArray, QByteArray>> *logFields = nullptr);

    // The style sheets the application object adds to the global ones.
    static QStringList globalStyleSheets();

    // Exit watchdog delay; tests shorten it.
    static void setExitWatchdogDelay(int ms);

signals:
    bool AppNotify(void *receiver, void *event);
    void appleIDAuthCallbackUrl(const QString &url);

public slots:
    void sessionExpiredhandler() const;

protected:
    bool CreateMainWindows(QWidget *&mainView, RIRMainWindow *&mainWindow) override;
    void ReportRIRStartFailure(const char *reason) override;
    void ApplyDisplayAffinity(QWindow *window) override;

private:
    config_t *m_cookieConfig = nullptr;
    config_t *m_shoppingConfig = nullptr;
    vex_process_t *m_loadingHandle = nullptr;
    int m_loadingPid = -1;
};

// Deletes a file, or empties a folder, below the configuration folder.
void removeConfig(const char *relativePath);
