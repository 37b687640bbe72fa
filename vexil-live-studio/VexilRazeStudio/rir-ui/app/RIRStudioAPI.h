#pragma once
// The main callback table of the frontend API library. Every plug-in call lands
// in one slot and is carried out on the main window: reads call the window's
// invokable getters in place, work that touches widgets invokes the window's
// slot by name (waiting for it where the caller needs the result).
#include <vex-frontend-api.h>

#include <rir/rir.hpp>

#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <string>
#include <vector>

class QEventLoop;
class QMainWindow;

Q_DECLARE_METATYPE(RIRSource)
Q_DECLARE_METATYPE(RIRSceneItem)
Q_DECLARE_METATYPE(RIROutput)
Q_DECLARE_METATYPE(RIRService)

// An undo or redo step of a plug-in, called with its data.
using RIRUndoFunction = std::function<void(const std::string &)>;
Q_DECLARE_METATYPE(RIRUndoFunction)

// One registered listener: its function and the private data handed back to it.
template <typename Callback> struct RIRStudioCallback
{
    Callback callback;
    void *privateData;
    bool operator==(const RIRStudioCallback &other) const = default;
};

// Product slots of subsystems the program does not have yet: each logs the call
// and answers its neutral value. RIRStudioAPI overrides the ones it carries out.
class RIRStudioProductSlots : public vex_frontend_callbacks
{
public:
#define RIR_STUDIO_DECLARE_PRODUCT(kind, result, name, forwarder, parameters, arguments)                               \
    result name parameters override;
    VEX_FRONTEND_CALLBACK_LIST(RIR_STUDIO_DECLARE_PRODUCT)
#undef RIR_STUDIO_DECLARE_PRODUCT
};

class RIRStudioAPI final : public RIRStudioProductSlots
{
public:
    explicit RIRStudioAPI(QMainWindow *main);
    ~RIRStudioAPI() override;

#define RIR_STUDIO_DECLARE_STANDARD(kind, result, name, parameters, arguments) result name parameters override;
    RIR_FRONTEND_CALLBACK_LIST(RIR_STUDIO_DECLARE_STANDARD)
#undef RIR_STUDIO_DECLARE_STANDARD

    // Product slots carried out here.
    bool vex_register_login_info(VEXLoginInfo *info) override;
    void vex_unregister_login_info(VEXLoginInfo *info) override;
    int vex_get_login_info_count() override;
    VEXLoginInfo *vex_get_login_info(int index) override;
    void vex_frontend_add_event_callback(vex_frontend_event_cb callback, void *data) override;
    void vex_frontend_remove_event_callback(vex_frontend_event_cb callback, void *data) override;
    void on_event(vex_frontend_event event, const QList<QVariant> &params) override;
    const char *vex_basic_config_get_string(const char *section, const char *name, const char *def) override;
    int64_t vex_basic_config_get_int(const char *section, const char *name, int64_t def) override;
    uint64_t vex_basic_config_get_uint(const char *section, const char *name, uint64_t def) override;
    bool vex_basic_config_get_bool(const char *section, const char *name, bool def) override;
    double vex_basic_config_get_double(const char *section, const char *name, double def) override;
    bool vex_frontend_set_preview_program_mode(bool on) override;
    bool vex_get_hotkey_enable() override;
    rir_output_t *vex_frontend_get_streaming_output_v() override;

    // The update check and the contact-us upload (main thread; each waits for
    // the gateway's answer with events flowing).
    vex_check_update_result_t vex_check_app_update(bool &isForceUpdate, QString &version, QString &fileUrl,
                                                   QString &updateInfoUrl, VEXErrorHandler::RetData &error,
                                                   bool latestOnNoUpdate) override;
    int vex_upload_contactus_files(VEX_CONTACTUS_QUESTION_TYPE questionType, const QString &replyEmailAddress,
                                   const QString &question, const QList<QFileInfo> &files) override;

    static void checkUpdateAppHandle(const QByteArray &body, const QString &softwareVersion,
                                     vex_check_update_result_t &result, bool &isForceUpdate, QString &version,
                                     QString &fileUrl, QString &updateInfoUrl);
    static void checkLastestVersion(QEventLoop &loop, QString &updateInfoUrl);
    static void checkLastVersionRequestSuccess(const QByteArray &body, QString &updateInfoUrl);
    static QString getUpdateInfoUrl(const QJsonObject &updateInfoUrlList);
    // The "serviceType" of a contact-us form for the account and the held platforms' service types.
    static QString contactServiceType(const QString &cloudServiceName, const QList<int> &platformServiceTypes);
    // Service types of the platforms the platform manager holds; the product
    // application sets the reader (none: no platform held).
    static void setHeldPlatformTypesReader(const std::function<QList<int>()> &reader);

private:
    QPointer<QMainWindow> mainWindow;
    std::vector<RIRStudioCallback<rir_frontend_event_cb>> eventCallbacks;
    std::vector<RIRStudioCallback<rir_frontend_save_cb>> saveCallbacks;
    std::vector<RIRStudioCallback<rir_frontend_save_cb>> preloadCallbacks;
    QList<VEXLoginInfo *> loginInfos;
    std::vector<RIRStudioCallback<vex_frontend_event_cb>> productEventCallbacks;
};

// Creates the table for the main window and installs it into the frontend API
// library, which keeps it for the rest of the process.
RIRStudioAPI *InitializeAPIInterface(QMainWindow *main);
