#pragma once
// The dialog in which the user adds or edits a custom streaming destination
// (main thread): a preset platform of the policy, or an RTMP(S), SRT or RIST
// address typed by the user. It edits a copy of one channel record and hands
// it back through SaveResult; it never writes to the channel store. Its key
// field can take only the key out of a pasted full address.
#include <VEXDialogView.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace Ui {
class RtmpChannelView;
}
class QContextMenuEvent;

class VEXRtmpChannelView : public VEXDialogView
{
    Q_OBJECT
public:
    enum EditorMode : int { CustomRtmpMode = 0, CustomSrtMode = 1, CustomRistMode = 2, PresetMode = 3 };

    // The record's "is_updated" chooses edit mode (true) or add mode.
    explicit VEXRtmpChannelView(const QVariantMap &record, QWidget *parent = nullptr);
    ~VEXRtmpChannelView() override;

    // Selects the platform entry whose data is exactly the text (none: -1).
    void setPlatformCombboxIndex(const QString &platform);
    // The initial record with the form's values written in.
    QVariantMap SaveResult() const;
    bool checkIsModified() const;
    // The rule that enables Save.
    bool isInfoValid();
    int editorMode() const { return m_mode; }
    bool isEditMode() const { return m_isEdit; }

    // Whether the text matches the pattern, case-insensitively.
    static bool isUrlRight(const QString &pattern, const QString &text);
    // The address of the stream-key help page.
    static QString streamKeyHelpUrl();

    void handlePasteOperation();
    void handleContextMenu(QContextMenuEvent *event);

public slots:
    void showResolutionGuide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void updateSaveBtnAvailable();
    void on_SaveBtn_clicked();
    void on_CancelBtn_clicked();
    void on_PasswordVisible_toggled(bool checked);
    void on_RTMPUrlEdit_textChanged(const QString &text);
    void on_PlatformCombbox_currentTextChanged(const QString &text);
    void on_ServerComboBox_currentTextChanged(const QString &text);
    void on_OpenLink_clicked();
    void on_onlyPasteKey_toggled(bool checked);

private:
    using ServerList = QList<QPair<QString, QString>>;

    void initUi();
    void connectForm();
    void initCommbox();
    void updateRtmpInfos();
    void languageChange();
    void loadFromData(const QVariantMap &record);
    void updatePlatform(const QVariantMap &record);
    void UpdateServerList(const QString &platform);
    void setServerUI(const QString &platform);
    void IsHideSomeFrame(bool isSrtOrRist);
    bool verifyRename();
    void ValidateNameEdit();
    void logStep(const char *action, const QString &detail = QString()) const;
    QString currentPlatformData() const;
    int indexOfData(const QString &data) const;
    QString autoServerText() const;

    std::unique_ptr<Ui::RtmpChannelView> ui;
    QVariantMap m_record;
    bool m_isEdit = false;
    QMap<QString, QString> m_rtmpInfos;
    QStringList m_rtmpNames;
    int m_mode = CustomRtmpMode;
    ServerList m_twitchServers;
    ServerList m_youtubeServers;
};
