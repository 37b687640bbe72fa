#pragma once
// What the chat window knows of its tabs (main thread): the tab of a channel,
// each tab's names and page address, the tab buttons' style, the scripts given
// to the pages, the texts about channels without chat and the chat font scale
// kept in the global configuration.
//
// Tab indices: 0 all chats, 1 custom RTMP channels (no chat), 2 Twitch,
// 3 YouTube, 4 Facebook, 5 Tavik, 6 ORBIN TV, 7 KASTO, 8 afreecaTV, 9 the
// shopping live, 10 the cloud business platform, 11 anything else (no chat).
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <string>
#include <vector>

class VEXChatHelper : public QObject
{
    Q_OBJECT
public:
    static VEXChatHelper *instance();

    int getIndexFromInfo(const QMap<QString, QVariant> &channelRecord) const;
    void getSelectInfoFromIndex(int index, QMap<QString, QVariant> &channelRecord) const;
    QString getString(int index, bool lowerNoSpace) const;
    QString getPlatformNameFromIndex(int index) const;
    bool isLocalHtmlPage(int index) const;
    bool isRemoteHtmlPage(int index) const;
    bool isCefWidgetIndex(int index) const { return index != 1 && index != 11; }

    std::string getChatUrlWithIndex(int index, const QMap<QString, QVariant> &channelRecord) const;
    QString getTabButtonCss(const QString &objectName, const QString &iconName, const QString &platformName) const;
    static QString getDispatchJS(int index, const QString &url);
    static QString getYoutubeDisableBackupJS();

    QString getRtmpPlaceholderString() const;
    QString getToastString() const;
    bool showToastWhenStart(QString &text) const;
    void sendWebShownEventIfNeeded(int index) const;

    static int getFontScaleSize();
    int getNextScaleSize(bool zoomIn);
    int getFontBtnStatus(int scale);
    static void sendWebChatFontSizeChanged(int scale);

    // The folders of the product's own chat pages: the downloaded policy
    // library's, then the bundle's.
    static QString libraryChatFolder();
    static QString bundleChatFolder();
    // The file URL of a chat page: the library's copy when it exists, else the bundle's.
    static QString getChatUrl(const QString &file);
    // The chat address of a tab without a page: one space.
    static const std::string &defaultUrl();

private:
    VEXChatHelper() = default;

    QString getChatTabImagePath(const QString &iconName, const QString &platformName, int imageType) const;

    const std::vector<int> scaleSteps{75, 85, 100, 115, 125, 150, 175, 200, 250, 300, 400, 500};
};
