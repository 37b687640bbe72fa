/*
 * Runs the form for adding or editing a channel that streams to a server address. The record fills
 * the form, and from then on m_mode, the platform entry and the address are kept in step: choosing
 * a platform sets the address, and typing an address guesses the platform. Each of these writes
 * the other's field with signals blocked, since otherwise the two slots would trigger each other.
 * Every path ends in isInfoValid, which decides whether Save is enabled. On saving, SaveResult
 * lays the form over the original record, and the dialog is accepted only if that changed
 * something.
 */
#include "VEXRtmpChannelView.h"
#include "rtmp-channel-constants.h"
#include "rtmp-channel-log.h"
#include "ui_VEXRtmpChannelView.h"

#include <RIRApp.h>
#include <ResolutionGuidePage.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <app-constants.h>
#include <global-vars.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-ui-css.h>
#include <vex_channel_const.h>

#include <rir/config-file.h>

#include <QTimer>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QUrl>

using namespace rtmp_channel_constants;

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// The pattern holds a %1 that the translated text replaces.
QString requiredLabel(const char *key)
{
    return QString::fromLatin1(kRequiredLabel).arg(text(key));
}

// Removes carriage returns and line feeds from a name.
const QRegularExpression &lineBreaks()
{
    // Built at the first call and shared by the test and the removal in ValidateNameEdit.
    static const QRegularExpression pattern(QStringLiteral("[\r\n]"));
    return pattern;
}

} // namespace

VEXRtmpChannelView::VEXRtmpChannelView(const QVariantMap &record, QWidget *parent)
    : VEXDialogView(parent), ui(std::make_unique<Ui::RtmpChannelView>()), m_record(record)
{
    // Registers the resources by hand, which Qt needs when they are linked in from a static
    // library. It comes before the style sheets and the form that may use them.
    Q_INIT_RESOURCE(raze_info);
    Q_INIT_RESOURCE(rtmp_channel);
    vex_add_css(this, {QStringLiteral("VEXRTMPChannelView"), QStringLiteral("VEXRazeInfoBase")});
    initUi();

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // Both server lists must be there before loadFromData, which already fills the server box for
    // a stored channel.
    m_twitchServers = store->initTwitchServer();
    m_youtubeServers = VEXChannelDataAPI::getRirServer(QString::fromLatin1(kYouTubeServerList));

    loadFromData(record);

    vex_async_call(this, [this] {
        vex_flush_style(ui->UserIDEdit);
        vex_flush_style(ui->UserPasswordEdit);
    });

    // Filling the list selects its first entry; setServerUI then looks for the entry that matches
    // the stored address, so the two calls keep this order. For a new channel the placeholder is
    // current, and the server row is simply hidden.
    UpdateServerList(currentPlatformData());
    setServerUI(currentPlatformData());
    // The fields were filled without any textEdited signal, so the first state of Save has to be
    // worked out here.
    ui->SaveBtn->setEnabled(isInfoValid());
}

VEXRtmpChannelView::~VEXRtmpChannelView() = default;

void VEXRtmpChannelView::initUi()
{
    ui->setupUi(content());
    connectForm();
    ui->MenuFrame->hide();
    ui->mainLayout->setContentsMargins(30, 10, 30, 30);
    // Both grids share their label column.
    ui->gridLayout->setColumnMinimumWidth(0, kLabelColumnWidth);
    ui->editAreaLayout->setColumnMinimumWidth(0, kLabelColumnWidth);
    setHasCloseButton(false);

    const QSize size = calcSize(kDialogSize);
    setFixedSize(size);
    initSize(calcSize(size));
    resize(initialSize());
    setResizeEnabled(false);

    QWidget *resolutionRow = ResolutionGuidePage::createResolutionButtonsFrame(this, false);
    resolutionRow->setParent(ui->CategoryFrame);
    ui->categoryLayout->addWidget(resolutionRow, 0, Qt::AlignRight);

    languageChange();
    // The names must be fetched first, as initCommbox builds its preset entries from them.
    updateRtmpInfos();
    initCommbox();

    // Comes after languageChange, which gives ServerLabel its plain text; in the other order the
    // required form of that label would be overwritten.
    ui->PlatformLabel->setText(requiredLabel("setting.channel.rtmp.url"));
    ui->ServerLabel->setText(requiredLabel("Basic.AutoConfig.StreamPage.Server"));
    ui->StreamKeyLabel->setText(requiredLabel("setting.channel.rtmp.streamkey"));
    ui->NameLabel->setText(requiredLabel("setting.channel.rtmp.name"));

    ui->UserPasswordEdit->installEventFilter(this);
    ui->StreamKeyEdit->installEventFilter(this);
    ui->NameEdit->installEventFilter(this);

    // The row reads Cancel, Save.
    ui->buttonsLayout->removeWidget(ui->SaveBtn);
    ui->buttonsLayout->insertWidget(ui->buttonsLayout->indexOf(ui->CancelBtn) + 1, ui->SaveBtn);

    // textEdited reports only the user's typing, not setText, so code that fills a field has to
    // call updateSaveBtnAvailable itself.
    for (VEXLineEdit *edit : {ui->NameEdit, ui->StreamKeyEdit, ui->RTMPUrlEdit, ui->UserIDEdit, ui->UserPasswordEdit})
        connect(edit, &QLineEdit::textEdited, this, &VEXRtmpChannelView::updateSaveBtnAvailable, Qt::QueuedConnection);

    ui->onlyPasteKey->setSpac(kPasteKeySpacing);
    config_t *config = GetGlobalConfig();
    // Without the blocker, loading a checked setting would run on_onlyPasteKey_toggled and write
    // the same value back to the configuration. With no configuration the box stays unchecked.
    const QSignalBlocker blocker(ui->onlyPasteKey);
    ui->onlyPasteKey->setChecked(config && config_get_bool(config, config::kSectionRTMPChannel, config::kOnlyPasteKey));
}

// The slots are connected by hand because setupUi works on the content widget, and Qt's connection
// by name would look for them there and not in this dialog.
void VEXRtmpChannelView::connectForm()
{
    connect(ui->SaveBtn, &QPushButton::clicked, this, &VEXRtmpChannelView::on_SaveBtn_clicked);
    connect(ui->CancelBtn, &QPushButton::clicked, this, &VEXRtmpChannelView::on_CancelBtn_clicked);
    connect(ui->PasswordVisible, &QPushButton::toggled, this, &VEXRtmpChannelView::on_PasswordVisible_toggled);
    // textChanged fires for setText too, unlike textEdited. That is why the code blocks this
    // field's signals wherever it sets an address without wanting a platform guess.
    connect(ui->RTMPUrlEdit, &QLineEdit::textChanged, this, &VEXRtmpChannelView::on_RTMPUrlEdit_textChanged);
    connect(ui->PlatformCombbox, &QComboBox::currentTextChanged, this,
            &VEXRtmpChannelView::on_PlatformCombbox_currentTextChanged);
    connect(ui->ServerComboBox, &QComboBox::currentTextChanged, this,
            &VEXRtmpChannelView::on_ServerComboBox_currentTextChanged);
    connect(ui->OpenLink, &QPushButton::clicked, this, &VEXRtmpChannelView::on_OpenLink_clicked);
    connect(ui->onlyPasteKey, &VEXCheckBox::toggled, this, &VEXRtmpChannelView::on_onlyPasteKey_toggled);
}

void VEXRtmpChannelView::languageChange()
{
    ui->TitleLabel->setText(text("Channels.RTMPadd.titlebar"));
    ui->ServerLabel->setText(text("Basic.AutoConfig.StreamPage.Server"));
    ui->OpenLink->setText(text("Channels.Open"));
    ui->onlyPasteKey->setText(text("setting.channel.rtmp.only.paste.key"));
    ui->pasteKeyLabel->setText(text("setting.channel.rtmp.paste.key.explain"));
    ui->UserIDLabel->setText(text("setting.channel.rtmp.id"));
    ui->UserPasswordLabel->setText(text("password"));
    ui->PasswordVisible->setText(text("passwordVisible"));
    ui->UserIDEdit->setPlaceholderText(text("Channels.Optional"));
    ui->UserPasswordEdit->setPlaceholderText(text("Channels.Optional"));
    ui->CancelBtn->setText(text("Cancel"));
    ui->SaveBtn->setText(text("Save"));
}

void VEXRtmpChannelView::updateRtmpInfos()
{
    const VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    m_rtmpInfos = store->getRTMPInfos();
    m_rtmpNames = store->getRTMPsName();
}

// An entry is identified by its data, not by its text. Presets carry their raw name; the
// placeholder and the three custom entries carry their translated text, so comparisons with them
// go through text() as well.
void VEXRtmpChannelView::initCommbox()
{
    QComboBox *combo = ui->PlatformCombbox;
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItem(QIcon(), text("Channels.select"), text("Channels.select"));
    for (const QString &name : std::as_const(m_rtmpNames)) {
        // The shown name differs from the data here, so a search by text with the raw name would
        // miss this entry.
        const QString shown = name == QLatin1String(kAfreecaTV) ? QStringLiteral("SOOP") : name;
        combo->addItem(QIcon(), shown, name);
    }
    for (const char *key : {"Channels.UserInputRTMP", "Channels.UserInputSRT", "Channels.UserInputRIST"})
        combo->addItem(QIcon(), text(key), text(key));
    // The placeholder can be current but never chosen.
    if (auto *list = qobject_cast<QListView *>(combo->view()))
        list->setRowHidden(0, true);
    combo->setCurrentIndex(0);
}

void VEXRtmpChannelView::loadFromData(const QVariantMap &record)
{
    ui->CategoryLabel->setText(text("Channels.RTMadd.Catogry"));
    ui->CategoryLabel->setUUID(record.value(channel_data::g_channelUUID).toString());
    m_isEdit = record.value(channel_data::g_isUpdated, false).toBool();
    setWindowTitle(text(m_isEdit ? "Channels.RTMPEdit" : "Channels.RTMPadd.titlebar"));
    // A new channel needs nothing more: its address field stays disabled until a platform entry is
    // chosen.
    if (!m_isEdit) {
        ui->RTMPUrlEdit->setEnabled(false);
        return;
    }

    // Sets m_mode and the current entry without running the platform slot. The next two calls read
    // both, so this has to come first.
    updatePlatform(record);
    IsHideSomeFrame(m_mode == CustomSrtMode || m_mode == CustomRistMode);
    UpdateServerList(currentPlatformData());
    ui->TitleLabel->setText(text("Channels.RTMPEdit"));
    ui->NameEdit->setText(record.value(channel_data::g_nickName).toString());
    // Later platform or address changes never overwrite a stored name.
    ui->NameEdit->setModified(true);

    {
        // If the signal got through, the stored address would be used for a new guess and could
        // change the platform and mode just taken from the record.
        const QSignalBlocker blocker(ui->RTMPUrlEdit);
        ui->RTMPUrlEdit->setEnabled(false);
        ui->RTMPUrlEdit->setText(record.value(channel_data::g_channelRtmpUrl).toString());
        // For an automatic Twitch server the stored address gives way to the data of the first
        // server entry, which UpdateServerList has just made current.
        if (currentPlatformData() == QLatin1String(kTwitch) &&
            record.value(channel_data::g_isTwitchRtmpServerAuto, false).toBool())
            ui->RTMPUrlEdit->setText(ui->ServerComboBox->currentData().toString());
        ui->RTMPUrlEdit->setModified(false);
    }
    ui->StreamKeyEdit->setText(record.value(channel_data::g_streamKey).toString());
    ui->UserIDEdit->setText(record.value(channel_data::g_rtmpUserID).toString());
    ui->UserPasswordEdit->setText(record.value(channel_data::g_password).toString());

    const QString uuid = record.value(channel_data::g_channelUUID).toString();
    vex_async_call(this, [this, uuid] { ResolutionGuidePage::checkResolution(this, uuid); });
}

// The platform of a stored channel is fixed, so the list is disabled. An entry is first sought by
// name; then the data type, which is the stronger sign, picks one of the custom entries and sets
// m_mode. For a preset m_mode keeps its value.
void VEXRtmpChannelView::updatePlatform(const QVariantMap &record)
{
    QComboBox *combo = ui->PlatformCombbox;
    const QString channelName = record.value(channel_data::g_channelName).toString();
    combo->setEnabled(false);
    for (int i = 0; i < combo->count(); ++i) {
        // Accepts the first entry whose data contains the name in any letter case. An empty name
        // is contained in every text and so selects entry 0, the placeholder.
        if (combo->itemData(i).toString().contains(channelName, Qt::CaseInsensitive)) {
            const QSignalBlocker blocker(combo);
            combo->setCurrentIndex(i);
            break;
        }
    }
    // A record without a data type is treated as RTMP, and then only the custom RTMP name leads to
    // a custom mode.
    const int dataType = record.value(channel_data::g_data_type, kDataTypeRtmp).toInt();
    const char *entry = nullptr;
    if (dataType == kDataTypeRist) {
        entry = "Channels.UserInputRIST";
        m_mode = CustomRistMode;
    } else if (dataType == kDataTypeSrt) {
        entry = "Channels.UserInputSRT";
        m_mode = CustomSrtMode;
    } else if (dataType == kDataTypeRtmp && channelName == QLatin1String(kCustomRtmp)) {
        entry = "Channels.UserInputRTMP";
        m_mode = CustomRtmpMode;
    }
    if (entry) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(indexOfData(text(entry)));
    }
}

// Signals are not blocked, so a change runs the platform slot just like a choice by the user. An
// unknown name gives index -1, which leaves no entry selected.
void VEXRtmpChannelView::setPlatformCombboxIndex(const QString &platform)
{
    ui->PlatformCombbox->setCurrentIndex(indexOfData(platform));
}

QString VEXRtmpChannelView::currentPlatformData() const
{
    return ui->PlatformCombbox->currentData().toString();
}

// Needs the exact data in the exact letter case and returns -1 when there is none; callers that
// must keep the current entry test for that.
int VEXRtmpChannelView::indexOfData(const QString &data) const
{
    return ui->PlatformCombbox->findData(data, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QString VEXRtmpChannelView::autoServerText() const
{
    return text("setting.output.server.auto");
}

// Only Twitch and YouTube have a server list; for other platforms the box keeps its old entries,
// and setServerUI hides it. The refill is silent and always ends on the first entry, so a former
// selection is lost.
void VEXRtmpChannelView::UpdateServerList(const QString &platform)
{
    const bool twitch = platform == QLatin1String(kTwitch);
    if (!twitch && platform != QLatin1String(kYouTube))
        return;
    QComboBox *combo = ui->ServerComboBox;
    const QSignalBlocker blocker(combo);
    combo->clear();
    if (twitch) {
        // With no Twitch servers known, a single automatic entry stands in, and its data is the
        // preset Twitch address.
        if (m_twitchServers.isEmpty())
            combo->addItem(autoServerText(), m_rtmpInfos.value(QString::fromLatin1(kTwitch)));
        for (const auto &[name, url] : std::as_const(m_twitchServers))
            combo->addItem(name, url);
    } else {
        for (const auto &[name, url] : std::as_const(m_youtubeServers))
            combo->addItem(name, url);
    }
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

// Selects the server entry whose data equals the address in the form, so the address must be set
// and the list filled before the call.
void VEXRtmpChannelView::setServerUI(const QString &platform)
{
    const bool twitch = platform == QLatin1String(kTwitch);
    if (!twitch && platform != QLatin1String(kYouTube)) {
        ui->ServerFrame->hide();
        ui->ServerComboBox->hide();
        return;
    }
    QComboBox *combo = ui->ServerComboBox;
    int index = combo->findData(ui->RTMPUrlEdit->text(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (twitch) {
        // With three Twitch entries, an address found at 0 gives entry 1 if the record is not
        // marked automatic and entry 0 if it is; an address not found also gives 0. For YouTube an
        // unknown address stays at -1, with no server selected.
        if (index == 0 && !m_record.value(channel_data::g_isTwitchRtmpServerAuto, false).toBool() && combo->count() > 1)
            index = 1;
        else if (index < 0)
            index = 0;
    }
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    }
    ui->ServerFrame->show();
    ui->ServerComboBox->show();
}

// Reads m_mode as well as its argument, so the mode must be set before the call. For SRT and RIST
// the stream key loses its required label, in line with isInfoValid, which does not ask for one
// there.
void VEXRtmpChannelView::IsHideSomeFrame(bool isSrtOrRist)
{
    if ((m_mode == CustomSrtMode || m_mode == CustomRistMode) && isSrtOrRist) {
        ui->EditAreaFrame->show();
        ui->StreamKeyLabel->setText(text("setting.channel.rtmp.streamkey"));
        ui->OpenLink->hide();
        return;
    }
    // Hidden only for a preset: PresetMode with false hides the area, CustomRtmpMode with false
    // shows it.
    ui->EditAreaFrame->setVisible(!(m_mode == PresetMode && !isSrtOrRist));
    ui->StreamKeyLabel->setText(requiredLabel("setting.channel.rtmp.streamkey"));
    ui->OpenLink->show();
}

// Ignores letter case and accepts a match anywhere in the value, so a pattern that must cover the
// whole text has to carry its own anchors.
bool VEXRtmpChannelView::isUrlRight(const QString &pattern, const QString &value)
{
    const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    return expression.match(value).hasMatch();
}

// SRT and RIST need a name and a matching address; the other modes need a stream key too. The
// address is matched without outer spaces, the same form that SaveResult stores. The call is not a
// pure test: through ValidateNameEdit it can rewrite the name field.
bool VEXRtmpChannelView::isInfoValid()
{
    const QString url = ui->RTMPUrlEdit->text().trimmed();
    if (m_mode == CustomSrtMode || m_mode == CustomRistMode) {
        if (ui->NameEdit->text().isEmpty() || ui->RTMPUrlEdit->text().isEmpty())
            return false;
        return isUrlRight(QString::fromLatin1(m_mode == CustomSrtMode ? kSrtPattern : kRistPattern), url);
    }
    ValidateNameEdit();
    if (ui->NameEdit->text().isEmpty() || ui->RTMPUrlEdit->text().isEmpty() || ui->StreamKeyEdit->text().isEmpty())
        return false;
    return isUrlRight(QString::fromLatin1(kRtmpPattern), url);
}

void VEXRtmpChannelView::ValidateNameEdit()
{
    QString name = ui->NameEdit->text();
    if (!name.contains(lineBreaks()))
        return;
    // setText moves the cursor and clears the modified flag, so both are saved and put back; a
    // lost flag would let the next platform change replace the user's name. The cursor is capped
    // at the new length: at 10 in a name that shrinks to 8, it ends at 8.
    const int cursor = ui->NameEdit->cursorPosition();
    name.remove(lineBreaks());
    const QSignalBlocker blocker(ui->NameEdit);
    const bool modified = ui->NameEdit->isModified();
    ui->NameEdit->setText(name);
    ui->NameEdit->setModified(modified);
    ui->NameEdit->setCursorPosition(std::min(cursor, int(name.size())));
}

void VEXRtmpChannelView::updateSaveBtnAvailable()
{
    // Incomplete or malformed input shows no message: Save stays disabled.
    ui->SaveBtn->setEnabled(isInfoValid());
}

void VEXRtmpChannelView::logStep(const char *action, const QString &detail) const
{
    const QByteArray control =
        QStringLiteral(" UI :%1 , ").arg(QString::fromLatin1(metaObject()->className())).toUtf8();
    const QByteArray text = (QString::fromLatin1(action) + detail).toUtf8();
    vex_ui_step(false, RTMP_CHANNEL_STEP_MODULE, control.constData(), text.constData(), __FILE__, __LINE__);
}

// Takes one of two paths. The custom entries and the placeholder empty the address and leave it to
// the user; a preset fills it in and locks the field. Both set m_mode before IsHideSomeFrame,
// which depends on it.
void VEXRtmpChannelView::on_PlatformCombbox_currentTextChanged(const QString &)
{
    const QString platform = currentPlatformData();
    UpdateServerList(platform);
    logStep("PlatformCombbox clicked to:", platform);
    ResolutionGuidePage::checkResolutionForPlatform(this, platform, kDataTypeRtmp, false);

    const bool rtmp = platform == text("Channels.UserInputRTMP");
    const bool srt = platform == text("Channels.UserInputSRT");
    const bool rist = platform == text("Channels.UserInputRIST");
    const bool placeholder = ui->PlatformCombbox->currentIndex() == 0;
    if (rtmp || srt || rist || placeholder) {
        ui->RTMPUrlEdit->setEnabled(true);
        {
            // Cleared silently, because the address slot would otherwise guess a platform from the
            // empty text and could move the list away from the entry just chosen.
            const QSignalBlocker blocker(ui->RTMPUrlEdit);
            ui->RTMPUrlEdit->clear();
        }
        // A key the user already typed stays: it is no part of the address kind chosen.
        {
            const QSignalBlocker blocker(ui->NameEdit);
            // setText leaves the modified flag off, so a name filled in here can be replaced
            // again: going from SRT to RIST swaps the one default name for the other, while a
            // typed name stays.
            const auto follow = [this](const char *name) {
                if (!ui->NameEdit->isModified())
                    ui->NameEdit->setText(QString::fromLatin1(name));
            };
            if (rtmp) {
                follow(kCustomRtmp);
                m_mode = CustomRtmpMode;
            } else if (srt) {
                follow(kCustomSrt);
                m_mode = CustomSrtMode;
            } else if (rist) {
                follow(kCustomRist);
                m_mode = CustomRistMode;
            } else {
                m_mode = PresetMode;
                ui->NameEdit->clear();
            }
        }
        IsHideSomeFrame(srt || rist);
        ui->ServerFrame->hide();
        ui->ServerComboBox->hide();
        updateSaveBtnAvailable();
        return;
    }

    m_mode = PresetMode;
    IsHideSomeFrame(false);
    ui->RTMPUrlEdit->setEnabled(false);
    // A name field that the user has emptied counts as free and is filled again, even though it is
    // marked as modified.
    if (ui->NameEdit->text().isEmpty() || !ui->NameEdit->isModified()) {
        const QSignalBlocker blocker(ui->NameEdit);
        ui->NameEdit->setText(ui->PlatformCombbox->currentText());
        ui->NameEdit->setModified(false);
    }
    const auto setUrl = [this](const QString &url) {
        const QSignalBlocker blocker(ui->RTMPUrlEdit);
        ui->RTMPUrlEdit->setText(url);
        ui->RTMPUrlEdit->setModified(false);
    };
    if (m_rtmpInfos.contains(platform))
        setUrl(m_rtmpInfos.value(platform));
    const bool twitch = platform == QLatin1String(kTwitch);
    if (twitch || platform == QLatin1String(kYouTube)) {
        ui->ServerFrame->show();
        ui->ServerComboBox->show();
        // YouTube always takes the address of the selected server in place of the preset one.
        // Twitch does so only when g_bUseAPIServer is set and otherwise keeps the preset address
        // from m_rtmpInfos.
        if (!twitch || GlobalVars::g_bUseAPIServer)
            setUrl(ui->ServerComboBox->currentData().toString());
    } else {
        ui->ServerFrame->hide();
        ui->ServerComboBox->hide();
    }
    updateSaveBtnAvailable();
}

void VEXRtmpChannelView::on_ServerComboBox_currentTextChanged(const QString &)
{
    const QString platform = currentPlatformData();
    const bool twitch = platform == QLatin1String(kTwitch);
    if (!twitch && platform != QLatin1String(kYouTube)) {
        RTMP_CHANNEL_LOG_INFO("current platform is %s", platform.toUtf8().constData());
        return;
    }
    ui->RTMPUrlEdit->setEnabled(false);
    QString server = ui->ServerComboBox->currentData().toString();
    // An entry without data, or an empty server box, leaves the present address as it is.
    if (!server.isEmpty()) {
        // "auto" is a word and not an address, so without the API server the preset Twitch address
        // takes its place. In the other cases the entry's data is used as it stands.
        if (twitch && server == QLatin1String("auto") && !GlobalVars::g_bUseAPIServer)
            server = m_rtmpInfos.value(QString::fromLatin1(kTwitch));
        RTMP_CHANNEL_LOG_INFO("current server is %s", server.toUtf8().constData());
        const QSignalBlocker blocker(ui->RTMPUrlEdit);
        ui->RTMPUrlEdit->setText(server);
        ui->RTMPUrlEdit->setModified(false);
    }
    updateSaveBtnAvailable();
}

// Follows the address as it changes and sets the platform entry, the mode and the name to suit it.
// The entry is always changed with signals blocked, since the platform slot would clear or replace
// the very address being typed.
void VEXRtmpChannelView::on_RTMPUrlEdit_textChanged(const QString &value)
{
    // Once an address made the mode SRT or RIST, only the platform list changes it.
    if (m_mode == CustomSrtMode || m_mode == CustomRistMode) {
        updateSaveBtnAvailable();
        return;
    }
    QComboBox *combo = ui->PlatformCombbox;
    // An address typed while the placeholder is current counts as custom RTMP until the guess
    // below says more.
    if (combo->currentIndex() == 0) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(combo->findText(text("Channels.UserInputRTMP")));
    }

    const QString url = value.trimmed();
    // Two copies are needed: guessed keeps the raw name for finding the entry by its data, while
    // guess may be turned into the name to show.
    const QString guessed = VEXChannelDataAPI::getInstance()->guessPlatformFromRTMP(url);
    QString guess = guessed;
    // These guesses stand for no preset entry, so they are handled as custom addresses.
    static const QStringList generic = {QStringLiteral("TRIBU"), QStringLiteral("TEMBA"),
                                        QString::fromLatin1(kCustomRtmp), QStringLiteral("TAVIK"),
                                        QStringLiteral("Orbin Vudizara RAZE")};
    if (generic.contains(guess)) {
        // Another name from the list is replaced by the custom RTMP name, so that it does not end
        // up in the name field. The platform entry is left alone here.
        if (guess != QLatin1String(kCustomRtmp)) {
            guess = QString::fromLatin1(kCustomRtmp);
            m_mode = CustomRtmpMode;
            IsHideSomeFrame(false);
        } else {
            const QSignalBlocker blocker(combo);
            // SRT is tried first, then RIST; whatever matches neither is taken as custom RTMP. A
            // half-typed address therefore stays RTMP until it matches, and after a match the
            // early return at the top keeps the mode.
            if (isUrlRight(QString::fromLatin1(kSrtPattern), url)) {
                combo->setCurrentIndex(indexOfData(text("Channels.UserInputSRT")));
                m_mode = CustomSrtMode;
                guess = QString::fromLatin1(kCustomSrt);
                IsHideSomeFrame(true);
            } else if (isUrlRight(QString::fromLatin1(kRistPattern), url)) {
                combo->setCurrentIndex(indexOfData(text("Channels.UserInputRIST")));
                m_mode = CustomRistMode;
                guess = QString::fromLatin1(kCustomRist);
                IsHideSomeFrame(true);
            } else {
                combo->setCurrentIndex(indexOfData(text("Channels.UserInputRTMP")));
                m_mode = CustomRtmpMode;
                IsHideSomeFrame(false);
            }
        }
    } else {
        // The preset's own entry, found by its name: afreecaTV's entry shows
        // another text than its name.
        if (guess == QLatin1String(kAfreecaTV))
            guess = text("Channels.afreeca_tv");
        const QSignalBlocker blocker(combo);
        const int index = indexOfData(guessed);
        // A guess without an entry of its own keeps the current one, as -1 would clear the
        // selection.
        if (index >= 0)
            combo->setCurrentIndex(index);
        // The list is filled before setServerUI searches it for the typed address.
        UpdateServerList(guess);
        m_mode = PresetMode;
        IsHideSomeFrame(false);
        setServerUI(guess);
    }

    if (ui->NameEdit->text().isEmpty() || !ui->NameEdit->isModified()) {
        const QSignalBlocker blocker(ui->NameEdit);
        ui->NameEdit->setText(guess);
        ui->NameEdit->setModified(false);
    }
    updateSaveBtnAvailable();
}

// Nicknames must be unique among all stored channels, compared exactly and with letter case. When
// editing, the channel's own record is skipped, so saving under an unchanged name passes. The
// first clash shows the alert and ends the search.
bool VEXRtmpChannelView::verifyRename()
{
    const QString name = ui->NameEdit->text();
    const QString ownUuid = m_record.value(channel_data::g_channelUUID).toString();
    const QMap<QString, QVariantMap> channels = VEXChannelDataAPI::getInstance()->getAllChannelInfo();
    for (const QVariantMap &channel : channels) {
        if (channel.value(channel_data::g_nickName).toString() != name)
            continue;
        if (m_isEdit && channel.value(channel_data::g_channelUUID).toString() == ownUuid)
            continue;
        VEXAlertView::warning(this, text("Alert.Title"), text("setting.channel.rtmp.existname"), QDialogButtonBox::Ok,
                              QDialogButtonBox::Ok);
        return false;
    }
    return true;
}

void VEXRtmpChannelView::on_SaveBtn_clicked()
{
    logStep("save clicked");
    const QSignalBlocker blocker(ui->NameEdit);
    if (!verifyRename())
        return;
    // A web address in the key field is refused, and the dialog stays open for a correction.
    if (isUrlRight(QString::fromLatin1(kHttpPattern), ui->StreamKeyEdit->text())) {
        VEXAlertView::warning(this, text("Alert.Title"), text("setting.channel.rtmp.streamkey.error"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
        return;
    }
    // An unchanged form ends like Cancel, so the caller sees an accepted dialog only when there is
    // something to store.
    if (checkIsModified())
        accept();
    else
        reject();
}

void VEXRtmpChannelView::on_CancelBtn_clicked()
{
    logStep("cancle clicked");
    reject();
}

QString VEXRtmpChannelView::streamKeyHelpUrl()
{
    return vex_deployment_value(QString::fromLatin1(kUserGuideHost)) + QString::fromLatin1(kStreamKeyHelpPath);
}

void VEXRtmpChannelView::on_OpenLink_clicked()
{
    const QUrl url(streamKeyHelpUrl());
    // Only web addresses are handed to the desktop. An empty or otherwise formed one is logged as
    // an error, as is a failure to open it.
    const bool web = url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http");
    if (!web || !QDesktopServices::openUrl(url))
        RTMP_CHANNEL_LOG_ERROR("Channels :%s ", "g_streamKeyVexilHelper could not be opened");
}

// Starts from a copy of the original record, so values the form does not show are kept. Only the
// address is trimmed; name, key, user and password are stored as typed.
QVariantMap VEXRtmpChannelView::SaveResult() const
{
    QVariantMap result = m_record;
    result.insert(channel_data::g_nickName, ui->NameEdit->text());
    result.insert(channel_data::g_channelRtmpUrl, ui->RTMPUrlEdit->text().trimmed());
    result.insert(channel_data::g_streamKey, ui->StreamKeyEdit->text());
    result.insert(channel_data::g_rtmpUserID, ui->UserIDEdit->text());
    result.insert(channel_data::g_password, ui->UserPasswordEdit->text());
    switch (m_mode) {
    case CustomSrtMode:
        result.insert(channel_data::g_data_type, kDataTypeSrt);
        result.insert(channel_data::g_channelName, QString::fromLatin1(kCustomSrt));
        break;
    case CustomRistMode:
        result.insert(channel_data::g_data_type, kDataTypeRist);
        result.insert(channel_data::g_channelName, QString::fromLatin1(kCustomRist));
        break;
    default: {
        const QString platform = currentPlatformData();
        // The placeholder and the custom RTMP entry are both stored under kCustomRtmp, a preset
        // under its raw name. The data type is not written in this branch and stays that of the
        // record.
        const bool named = ui->PlatformCombbox->currentIndex() != 0 && platform != text("Channels.UserInputRTMP");
        result.insert(channel_data::g_channelName, named ? platform : QString::fromLatin1(kCustomRtmp));
        // The flag is written for Twitch alone and depends on the text of the server entry, not on
        // its address. loadFromData and setServerUI read it when the channel is edited again.
        if (platform == QLatin1String(kTwitch))
            result.insert(channel_data::g_isTwitchRtmpServerAuto,
                          ui->ServerComboBox->currentText() == autoServerText());
        break;
    }
    }
    return result;
}

// Compares whole maps, so a key that SaveResult adds counts as a change even if its value is
// empty: a record without a user ID differs from its result.
bool VEXRtmpChannelView::checkIsModified() const
{
    return SaveResult() != m_record;
}

void VEXRtmpChannelView::showResolutionGuide()
{
    ResolutionGuidePage::showResolutionGuideCloseAfterChange(this);
}

void VEXRtmpChannelView::on_onlyPasteKey_toggled(bool checked)
{
    // Saved at once and not with the form, so the choice holds even if the dialog is cancelled.
    if (config_t *config = GetGlobalConfig()) {
        config_set_bool(config, config::kSectionRTMPChannel, config::kOnlyPasteKey, checked);
        config_save_safe(config, "tmp", nullptr);
    }
    RTMP_CHANNEL_LOG_INFO("onlyPasteKey setting saved: %s", checked ? "true" : "false");
}

void VEXRtmpChannelView::on_PasswordVisible_toggled(bool checked)
{
    logStep("PasswordVisible clicked");
    ui->UserPasswordEdit->setEchoMode(checked ? QLineEdit::Password : QLineEdit::Normal);
}

// Watches the password, key and name fields. While only pasting is set, the key field's paste
// shortcut and context menu are diverted to the dialog's own paste; other events go on to the base
// class.
bool VEXRtmpChannelView::eventFilter(QObject *watched, QEvent *event)
{
    const bool keyField = watched == ui->StreamKeyEdit;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (keyField && ui->onlyPasteKey->isChecked() &&
            static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)) {
            // Returning true keeps the shortcut from the line edit, which would otherwise insert
            // the clipboard text a second time.
            handlePasteOperation();
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (keyField && ui->onlyPasteKey->isChecked()) {
            handleContextMenu(static_cast<QContextMenuEvent *>(event));
            return true;
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        // A name the dialog filled in is selected as the field is entered, so that typing
        // replaces it instead of going after it (up to the length limit).
        if (watched == ui->NameEdit && event->type() == QEvent::FocusIn && !ui->NameEdit->isModified() &&
            !ui->NameEdit->text().isEmpty())
            QTimer::singleShot(0, ui->NameEdit, [edit = ui->NameEdit] {
                // Runs after the focus event and the click that may have caused it are done, as
                // placing the cursor would undo a selection made earlier. The flag is tested again
                // because typing may have begun in between.
                if (!edit->isModified())
                    edit->selectAll();
            });
        // The focus state is set on the field's parent, so that the style can mark the whole frame
        // around it.
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && widget->parentWidget())
            vex_flush_style(widget->parentWidget(), "isFocus", event->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return VEXDialogView::eventFilter(watched, event);
}

// Keeps the standard menu and only replaces what its paste entry does.
void VEXRtmpChannelView::handleContextMenu(QContextMenuEvent *event)
{
    QMenu *menu = ui->StreamKeyEdit->createStandardContextMenu();
    // The entry is found by its label or by the shortcut shown in it, which still works when the
    // label is translated. An empty shortcut is left out of the test, since every label contains
    // the empty text.
    const QString nativePaste = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    for (QAction *action : menu->actions()) {
        const QString label = action->text();
        if (!label.contains(QLatin1String("Paste")) && (nativePaste.isEmpty() || !label.contains(nativePaste)))
            continue;
        // The line edit's own paste is disconnected first; otherwise one click would run both it
        // and handlePasteOperation.
        disconnect(action, nullptr, ui->StreamKeyEdit, nullptr);
        connect(action, &QAction::triggered, this, &VEXRtmpChannelView::handlePasteOperation);
        break;
    }
    // exec returns once the menu has closed, so the menu can be released right after it.
    menu->exec(event->globalPos());
    menu->deleteLater();
}

// Replaces the whole key with the trimmed clipboard text and does not insert it at the cursor. An
// empty clipboard leaves the present key as it is. The log lines tell what happened but never
// contain the pasted value, which is a secret.
void VEXRtmpChannelView::handlePasteOperation()
{
    QString value = QGuiApplication::clipboard()->text().trimmed();
    if (value.isEmpty()) {
        RTMP_CHANNEL_LOG_WARN("user clipboard is empty");
        return;
    }
    RTMP_CHANNEL_LOG_INFO("a stream key was pasted from the clipboard");
    const bool address = isUrlRight(QString::fromLatin1(kSrtPattern), value) ||
                         isUrlRight(QString::fromLatin1(kRistPattern), value) ||
                         isUrlRight(QString::fromLatin1(kRtmpPattern), value);
    if (address) {
        // For a full stream address the part after the last slash is taken as the key: one ending
        // in "live/abc" gives "abc". If nothing follows the last slash, the text is kept whole.
        const qsizetype slash = value.lastIndexOf(QLatin1Char('/'));
        if (slash >= 0 && slash + 1 < value.size()) {
            value = value.mid(slash + 1);
            RTMP_CHANNEL_LOG_INFO("the stream key was taken out of a stream address");
        }
    }
    ui->StreamKeyEdit->setText(value);
    ui->StreamKeyEdit->setFocus();
    // setText sends no textEdited signal, so Save has to be updated by hand.
    updateSaveBtnAvailable();
}
