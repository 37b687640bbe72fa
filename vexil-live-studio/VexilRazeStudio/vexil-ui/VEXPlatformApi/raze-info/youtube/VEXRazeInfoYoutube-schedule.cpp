// The broadcast row of the YouTube live-information dialog: its pop-up lists
// the new broadcast and the account's scheduled ones; choosing one shows it.
#include "VEXRazeInfoYoutube.h"

#include "../VEXScheduleCombox.h"
#include "../VEXScheduleComboxMenu.h"
#include "../VEXSelectImageButton.h"
#include "../raze-info-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXComboBox.h>
#include <VEXPlatformYoutube.h>
#include <liblog.h>
#include <rir-app-text.h>
#include <youtube-constants.h>

#include <QFile>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <algorithm>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>

namespace {

constexpr char kStepModule[] = "VEXRazeInfoYoutube";

QString tr_(const char *key)
{
    return QString::fromUtf8(Str(key));
}

} // namespace

// The detail text takes the place where a time stands: a start time for a scheduled broadcast, but
// plain words for the "New" and hint rows. Loading, "New" and hint rows pass an empty id, so the
// type alone tells these three apart.
VEXScheComboxItemData VEXRazeInfoYoutube::scheduleItem(int type, const QString &id, const QString &title,
                                                       const QString &detail)
{
    VEXScheComboxItemData item;
    item.type = type;
    item.id = id;
    item.title = title;
    item.timeText = detail;
    item.itemHeight = s_itemHeight_70;
    return item;
}

void VEXRazeInfoYoutube::refreshSchedulePopButton()
{
    const VEXYoutubeLiveinfoData &record = youtube->getTempSelectData();
    scheduleButton->setupButton(record.isNormalRaze ? tr_("New") : record.title, record.startTimeShort);
}

void VEXRazeInfoYoutube::scheduleButtonClicked()
{
    VEX_UI_STEP(kStepModule, "Youtube liveinfo schedule pop button click", "Click");
    // A press while the menu is open is ignored, so it neither sends a second request nor puts the
    // loading row back over a list that has arrived.
    if (!scheduleButton->getMenuHide())
        return;
    scheduleItems = {scheduleItem(VEXScheItemLoading, QString(), tr_("RazeInfo.raze.loading.scheduled"), QString())};
    const QPointer<VEXScheduleCombox> button(scheduleButton);
    const QPointer<VEXRazeInfoYoutube> self(this);
    // The result flag is not looked at: the menu is rebuilt from the schedules the platform holds
    // after the reply. If the user has closed the menu by then, the reply leaves it closed.
    youtube->requestScheduleList(
        [self, button](bool) {
            if (self && button && !button->isMenuNULL() && !button->getMenuHide())
                self->reloadScheduleList();
        },
        scheduleButton, true);
    scheduleButton->showScheduleMenu(scheduleItems);
}

void VEXRazeInfoYoutube::selectScheduleCheck()
{
    // This guard must stay ahead of first() below, which needs a list that is not empty.
    if (youtube->getScheduleDatas().isEmpty())
        return;
    const QVariant chosen =
        VEXChannelDataAPI::getInstance()->getChannelInfo(channelUuid()).value(QStringLiteral("selected_schedule"));
    // The stored choice may be held as a JSON object or as a variant map, so the map form is tried
    // when the first conversion gives an empty object. Nothing stored leaves the current selection
    // alone.
    QJsonObject object = chosen.toJsonObject();
    if (object.isEmpty() && chosen.canConvert<QVariantMap>())
        object = QJsonObject::fromVariantMap(chosen.toMap());
    if (object.isEmpty())
        return;
    youtube->tempSelectID = youtube->getScheduleDatas().first().id;
    refreshUI();
}

// Offers what can be switched to, so the selected broadcast is left out. With schedules A and B,
// the menu shows A and B while the new broadcast is selected, and "New" then B while A is.
void VEXRazeInfoYoutube::reloadScheduleList()
{
    scheduleItems.clear();
    for (const VEXYoutubeLiveinfoData &record : youtube->getScheduleDatas()) {
        if (record.id != youtube->tempSelectID)
            scheduleItems.push_back(scheduleItem(VEXScheItemScheduled, record.id, record.title, record.startTimeUTC));
    }
    if (!youtube->getTempSelectData().isNormalRaze)
        scheduleItems.insert(scheduleItems.begin(), scheduleItem(VEXScheItemNormal, QString(), tr_("New"), tr_("New")));
    // Reached only with the new broadcast selected and no other schedule to offer, since otherwise
    // "New" or a schedule was added above.
    if (scheduleItems.empty())
        scheduleItems.push_back(
            scheduleItem(VEXScheItemEmptyHint, QString(), tr_("New"), tr_("RazeInfo.Youtube.no.scheduled")));
    scheduleButton->showScheduleMenu(scheduleItems);
}

// An empty id means the new broadcast, but the loading and hint rows carry an empty id too. The
// type check keeps a click on those from selecting anything.
void VEXRazeInfoYoutube::scheduleItemClick(const QString &id)
{
    const auto found = std::find_if(scheduleItems.begin(), scheduleItems.end(),
                                    [&id](const VEXScheComboxItemData &item) { return item.id == id; });
    if (found == scheduleItems.end() || (found->type != VEXScheItemNormal && found->type != VEXScheItemScheduled) ||
        id == youtube->tempSelectID)
        return;
    // Typed values are kept only when leaving the new broadcast; edits made to a scheduled one are
    // dropped on a switch. This has to happen before refreshUI overwrites the form.
    if (youtube->getTempSelectData().isNormalRaze && found->type == VEXScheItemScheduled)
        saveTempNormalDataWhenSwitch();
    youtube->tempSelectID = id;
    refreshThumbnailButton();
    if (id.isEmpty()) {
        refreshUI();
        return;
    }
    showLoading(content());
    const QPointer<VEXRazeInfoYoutube> self(this);
    // The form is refilled and the overlay removed whether or not the request succeeded, so a
    // failure cannot leave the dialog covered.
    youtube->requestCategoryID(
        [self](bool) {
            if (!self)
                return;
            self->refreshUI();
            self->hideLoading();
        },
        id, this, true);
}

void VEXRazeInfoYoutube::saveTempNormalDataWhenSwitch() const
{
    VEXYoutubeLiveinfoData &normal = youtube->tempNormalData;
    normal.title = titleEdit->text();
    normal.description = descriptionEdit->toPlainText();
    const QList<VEXYoutubeCategory> &categories = youtube->getCategoryDatas();
    // An empty combo gives index -1, which falls to the default category below.
    const int index = categoryCombo->currentIndex();
    if (index >= 0 && index < categories.size()) {
        normal.categoryId = categories.at(index).id;
    } else {
        RAZE_INFO_LOG_WARN("category size invalid. all count:%d, currentIndex:%d", int(categories.size()), index);
        normal.categoryId = youtube_constants::kDefaultCategoryID;
    }
    // The combo's index is used in the English list, so both lists must keep the same order. An
    // index out of range leaves the earlier privacy value in place.
    const QStringList english = youtube->getPrivacyEnglishDatas();
    if (privacyCombo->currentIndex() >= 0 && privacyCombo->currentIndex() < english.size())
        normal.privacyStatus = english.at(privacyCombo->currentIndex());
    normal.latency = getUILatency();
    // With the hidden radio checked both tests are false, so an unanswered audience question stays
    // unanswered when the user comes back.
    normal.isKidsChosen = kidsButton->isChecked() || notKidsButton->isChecked();
    normal.madeForKids = kidsButton->isChecked();
    normal.thumbnailPixmap = thumbnailButton->currentPixmap();
}

void VEXRazeInfoYoutube::refreshThumbnailButton()
{
    thumbnailDetail->hide();
    // The image already held shows at once. The callback reads the selection again, so a download
    // that ends after another switch shows the broadcast selected by then.
    thumbnailButton->setPixmap(youtube->getTempSelectData().thumbnailPixmap);
    const QPointer<VEXRazeInfoYoutube> self(this);
    youtube->downloadThumImage(
        [self] {
            if (self)
                self->thumbnailButton->setPixmap(self->youtube->getTempSelectData().thumbnailPixmap);
        },
        youtube->getTempSelectData().thumbnailUrl, thumbnailButton, false);
}

void VEXRazeInfoYoutube::onImageSelected(const QString &path) const
{
    // The picker has taken the image: its temporary file goes.
    if (QFile::exists(path))
        QFile::remove(path);
}
