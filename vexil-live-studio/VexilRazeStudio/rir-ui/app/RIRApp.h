#pragma once
// The program's application object (main thread only): the global
// configuration, the translations, the user folders, librir's start and
// shut-down, the main frame and window, librir's interface tasks on the main
// thread and the hotkey focus rules.
#include "RIRMainWindow.h"
#include "rir-app-text.h"
#include "global-config.h"

#include <VEXUiApp.h>

#include <rir/config-file.h>
#include <rir/platform.h>
#include <rir/profiler.h>
#include <rir/text-lookup.h>

#include <QPalette>
#include <QPointer>
#include <QSocketNotifier>

class QWindow;

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using VoidFunc = std::function<void()>;
Q_DECLARE_METATYPE(VoidFunc)

class RIREventFilter : public QObject
{
    Q_OBJECT
public:
    using Filter = std::function<bool(QObject *, QEvent *)>;
    RIREventFilter(QObject *parent, Filter filter) : QObject(parent), m_filter(std::move(filter)) {}

protected:
    bool eventFilter(QObject *object, QEvent *event) override { return m_filter(object, event); }

private:
    Filter m_filter;
};

class RIRApp : public VEXUiApp
{
    Q_OBJECT
public:
    using TranslateHook = std::function<bool(const char *key, const char **out)>;
    using MousePressHook = std::function<void(QObject *, QEvent *)>;

    RIRApp(int &argc, char **argv, profiler_name_store_t *store);
    ~RIRApp() override;

    // Throws a VEXCode::init_exception_code (105, 106, 110, 112).
    void AppInit();
    // Throws VEXCode::failed_startup_rir (115) when librir cannot start.
    bool RIRInit();

    bool notify(QObject *receiver, QEvent *event) override;

    config_t *GlobalConfig() const { return globalConfigFile; }
    lookup_t *GetTextLookup() const { return translations; }
    const char *GetLocale() const { return uiLocale.c_str(); }
    const char *GetString(const char *key) const;
    bool TranslateString(const char *key, const char **out) const;
    RIRMainWindow *GetMainWindow() const { return mainWindowRef.data(); }
    QWidget *GetMainView() const { return mainViewRef.data(); }
    std::deque<TranslateHook> &GetTranslatorHooks() { return translateHooks; }
    void SetMousePressHook(MousePressHook hook) { mousePressHook = std::move(hook); }
    // Releases the embedded browser wrapper; the destructor calls it once the windows are gone.
    void SetBrowserRelease(void (*release)()) { browserRelease = release; }
    // Called before each event the main thread delivers (the block monitor's heartbeat).
    void SetMainThreadDeliveryHook(std::function<void()> hook) { mainThreadDeliveryHook = std::move(hook); }

    std::string GetOpenFilePath() const { return openFilePath; }
    void SetOpenFilePath(const std::string &path) { openFilePath = path; }

    const std::filesystem::path &ConfigLocation() const { return configLocation; }
    const std::filesystem::path &ScenesLocation() const { return scenesLocation; }
    const std::filesystem::path &ProfilesLocation() const { return profilesLocation; }
    // Settings files read with damage since the start, each handed out once to be told.
    void AddDamagedSettings(VEXDamagedSettings damaged) { damagedSettings.push_back(std::move(damaged)); }
    std::vector<VEXDamagedSettings> TakeDamagedSettings() { return std::exchange(damagedSettings, {}); }

    // The global configuration (global-config.h has the steps) and the locale.
    bool InitGlobalConfig();
    bool InitLocale();

    void IncrementSleepInhibition();
    void DecrementSleepInhibition();
    int SleepBlockCount() const { return sleepBlockCount; }

    bool HotkeyEnable() const { return hotkeysEnabledFlag; }
    bool HotkeysInFocusEnabled() const { return hotkeysInFocusEnabled; }
    bool HotkeysOutOfFocusEnabled() const { return hotkeysOutOfFocusEnabled; }
    QObject *CreateShortcutFilter(QObject *parent);

    const char *GetRenderModule() const;
    static std::string GetVersionString(bool platform = true);
    static const char *InputAudioSource() { return "coreaudio_input_capture"; }
    static const char *OutputAudioSource() { return "coreaudio_output_capture"; }
    static bool IsPortableMode() { return false; }
    static bool IsMissingFilesCheckDisabled();
    static const char *GetCurrentLog();
    static const char *GetLastLog();
    static const char *GetLastCrashLog();

    // Deletes the oldest dated file of a folder below the configuration
    // folder once it holds more than "General"/"MaxLogs" of them.
    static void deleteOldestFile(bool hasPrefix, const char *location);

    // SIGINT, SIGTERM and SIGHUP: the number is handed to the main thread.
    static void SigIntSignalHandler(int number);
    static void ui_task_handler(void (*task)(void *), void *param, bool wait);

signals:
    void HotKeyEnabled(bool enabled);

public slots:
    void Exec(VoidFunc function);
    void ProcessSigInt();
    void UpdateHotkeyFocusSetting(bool resetState = true);
    void DisableHotkeys();

protected:
    // Step 9 to 11 of RIRInit: the product layer creates the main frame and
    // the main window inside it, gives them their callbacks and returns the
    // two. The base creates none and RIRInit then fails.
    virtual bool CreateMainWindows(QWidget *&mainView, RIRMainWindow *&mainWindow);
    // The run record of a librir start that failed (the product layer sends it).
    virtual void ReportRIRStartFailure(const char *reason);
    // A top-level window is shown while the main window exists.
    virtual void ApplyDisplayAffinity(QWindow *window);
    bool rirStarted = false;

private:
    void MakeUserDirs();
    void MoveBasicToProfiles();
    void MoveBasicToSceneCollections();
    void MakeUserProfileDirs();
    void ApplyHotkeyState();

    std::string uiLocale;
    config_t *globalConfigFile = nullptr;
    lookup_t *translations = nullptr;
    QPointer<QWidget> mainViewRef;
    QPointer<RIRMainWindow> mainWindowRef;
    profiler_name_store_t *profilerNames = nullptr;
    os_inhibit_t *sleepBlocker = nullptr;
    int sleepBlockCount = 0;
    bool hotkeysInFocusEnabled = true;
    bool hotkeysOutOfFocusEnabled = true;
    std::string openFilePath;
    std::deque<TranslateHook> translateHooks;
    bool hotkeysEnabledFlag = true;
    QPalette startPalette;
    MousePressHook mousePressHook;
    std::function<void()> mainThreadDeliveryHook;
    void (*browserRelease)() = nullptr;
    QSocketNotifier *interruptNotifier = nullptr;
    std::filesystem::path configLocation;
    std::filesystem::path scenesLocation;
    std::filesystem::path profilesLocation;
    std::vector<VEXDamagedSettings> damagedSettings;

    friend class RIRTranslator;
};

// The application object, or null where the process runs another one (tools, tests).
inline RIRApp *App()
{
    return qobject_cast<RIRApp *>(QCoreApplication::instance());
}

// The application's global configuration, or the one set for a process
// without the application object (tools, tests); null when neither exists.
config_t *GetGlobalConfig();
void SetGlobalConfig(config_t *config);

// Paths below the user configuration folder; 0 or less means failure.
int GetAppConfigPath(char *path, size_t size, const char *name);
// The whole configuration path of a name, empty on failure.
std::string GetAppConfigPathString(const char *name);

// Logs and shows the error box of a failed start step (modal, over no parent).
void RIRErrorBox(const char *text);

std::vector<std::pair<std::string, std::string>> GetLocaleNames();
bool loadLocaleDir(lookup_t *&lookup, const QString &folder, const QString &locale, const QString &prefix);
// "en-US" underneath, then the locale's own files on top.
void vex_load_locale(lookup_t *&lookup, const QString &folder, const std::string &locale);
// Whether a text is a locale key ("Basic.Settings.General") rather than words.
bool vex_is_text_key(const QString &text);
// Logs, once per key, a key that looks like one and has no text in the locale.
void vex_report_missing_text(const QString &key);
