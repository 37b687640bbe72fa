#pragma once
// The channel settings window: every channel of the store as a row whose
// check mark chooses whether the channels bar shows it, with a platform
// filter and a guide page when the filter leaves no row. The rows change a
// working copy; OK (or closing) writes the changed show/hide states back.
// A store change refreshes only that channel in the working copy, so the
// user's pending choices on the other rows are kept.
#include <VEXDialogView.h>

#include <QMap>
#include <QStyledItemDelegate>
#include <QVariantMap>

class ChannelItem;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class VEXComboBox;

class GeometryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;
};

class ChannelsSettingsWidget : public VEXDialogView
{
    Q_OBJECT
public:
    explicit ChannelsSettingsWidget(QWidget *parent = nullptr);
    ~ChannelsSettingsWidget() override;

    void setChannelsData(const QMap<QString, QVariantMap> &records, int filterIndex);
    void setChannelsData(const QMap<QString, QVariantMap> &records, const QString &platform);
    bool hasSelected() const;
    void applyChanges();
    static void removeCustomRtmpInComboxList(QList<QString> &platforms);

    const QMap<QString, QVariantMap> &workingCopy() const { return working; }
    ChannelItem *row(const QString &uuid) const { return rows.value(uuid); }
    QListWidget *list() const { return channelsList; }
    VEXComboBox *filter() const { return combo; }
    QStackedWidget *pages() const { return stack; }
    QLabel *guideLabel() const { return guide; }
    QPushButton *okButton() const { return ok; }
    QPushButton *cancelButton() const { return cancel; }
    QPushButton *loginButton() const { return gotoLogin; }

public slots:
    void on_ChannelsListCombox_currentTextChanged(const QString &text);
    void onSelectionChanged(const QString &uuid, bool isSelected);
    void on_ApplySettingsBtn_clicked();
    void on_Cancel_clicked();
    void on_GotoLoginBtn_clicked();
    void setGuidePageInfo(const QString &platfom);
    void updateChannelUi(const QString &uuid);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void initializePlatforms(const QStringList &platforms);
    QString currentPlatform() const;
    bool isLastEntry() const;
    void retranslate();

    QMap<QString, QVariantMap> working;
    QMap<QString, QVariantMap> snapshot;
    QMap<QString, ChannelItem *> rows;
    bool applying = false;
    // OK, Cancel or the login button ended the window: a close then writes nothing more.
    bool byButton = false;
    QLabel *mainTitle = nullptr;
    QLabel *secondTitle = nullptr;
    QLabel *listLabel = nullptr;
    VEXComboBox *combo = nullptr;
    QPushButton *comboCover = nullptr;
    QStackedWidget *stack = nullptr;
    QListWidget *channelsList = nullptr;
    QLabel *logo = nullptr;
    QLabel *guide = nullptr;
    QPushButton *gotoLogin = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *ok = nullptr;
};
