#pragma once
// The process-wide policy-sync manager (main thread). It reads the policy
// files of the policy library (downloaded by the resource manager's "library"
// category, with built-in copies as defaults) and answers policy queries. Of
// the policy values it holds the watermark and outro configurations; the
// publish-policy values are not parsed yet.
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class VEXSyncServerManager : public QObject
{
    Q_OBJECT
public:
    static VEXSyncServerManager *instance();

    // Refresh the chat tag icons and the supported platforms from the local
    // policy library.
    void updateChatTagIcon();
    void updateSupportedPlatforms();

    // The preset RTMP destinations. When none are held they are rebuilt from
    // the publish policy and then from the built-in defaults; neither exists
    // yet, so the list stays what setRtmpDestination gave.
    QVariantList getRtmpDestination();
    void setRtmpDestination(const QVariantList &destinations) { rtmpDestinations = destinations; }

    // One policy file: the built-in copy, the downloaded copy, and the copy the
    // version rule chooses (the downloaded one unless its "version" is lower).
    bool getSyncServerAppBundleJsonObject(const QString &fileName, QJsonObject &json, int &version);
    bool getSyncServerUserFolderJsonObject(const QString &fileName, QJsonObject &json, int &version);
    void getSyncServerJsonObject(const QString &fileName, QJsonObject &json);
    // Reads every versioned policy file again and runs the parsers.
    void updatePolicyPublishByteArray();

    void initWaterMark(const QJsonObject &file);
    void initOutroPolicy(const QJsonObject &file);
    // The whole watermark and outro configuration files (loaded on first use).
    const QJsonObject &getWaterMarkConfigObject();
    const QJsonObject &getOutroPolicyConfigObject();
    // The watermark image and the outro picture and text of a platform; only
    // the cloud business platform has them. Rebuilt on every call.
    const QString &getWaterMarkResLocalPath(const QString &platformName);
    const QVariantMap &getOutroResLocalPathAndText(const QString &platformName);

    // The folder of the downloaded policy files.
    static QString userPolicyFolder();
    // The built-in folder's override for tests (empty: the Qt resources).
    static void setBuiltinFolderOverride(const QString &folder);

signals:
    void libraryNeedUpdate(bool ok);
    void libraryUpdateDone();

public slots:
    void onReceiveLibraryNeedUpdate(bool ok);

private:
    VEXSyncServerManager();

    QJsonObject builtinPublish;
    QJsonObject builtinPlatform;
    QJsonObject builtinWatermark;
    QJsonObject builtinOutro;
    QVariantList rtmpDestinations;
    QJsonObject m_watermarkObject;
    QJsonObject m_outroObject;
    QString watermarkPathResult;
    QVariantMap outroResult;
};
