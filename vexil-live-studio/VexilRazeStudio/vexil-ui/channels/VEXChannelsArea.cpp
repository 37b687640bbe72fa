#include "VEXChannelsArea.h"

#include "ChannelCapsule.h"
#include "ChannelFoldCapsule.h"
#include "ChannelsAddWin.h"

#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace channel_data;

namespace {
template <typename Widget> void deleteLaterOf(Widget *widget)
{
    widget->setParent(nullptr);
    widget->deleteLater();
}
} // namespace

VEXChannelsArea::VEXChannelsArea(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("VEXChannelsArea"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    channelScroll = new QScrollArea(this);
    channelScroll->setObjectName(QStringLiteral("ChannelScrollArea"));
    channelScroll->setWidgetResizable(true);
    channelScroll->setFrameShape(QFrame::NoFrame);
    channelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    channelScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    capsuleRowWidget = new QWidget;
    capsuleRowWidget->setObjectName(QStringLiteral("ChannelsBar"));
    capsuleRow = new QHBoxLayout(capsuleRowWidget);
    capsuleRow->setContentsMargins(0, 0, 0, 0);
    capsuleRow->setSpacing(5);
    capsuleRow->addStretch(1);
    channelScroll->setWidget(capsuleRowWidget);
    layout->addWidget(channelScroll);
    foldList = new QVBoxLayout;
    foldList->setObjectName(QStringLiteral("FoldList"));
    layout->addLayout(foldList);

    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    connect(store, &VEXChannelDataAPI::channelAdded, this, &VEXChannelsArea::addChannel);
    connect(store, &VEXChannelDataAPI::channelModified, this, &VEXChannelsArea::updateChannelUi);
    connect(store, &VEXChannelDataAPI::channelActiveChanged, this,
            [this](const QString &id, bool) { updateChannelUi(id); });
    connect(store, &VEXChannelDataAPI::channelRemoved, this,
            [this](const QString &id, const QVariantMap &) { removeChannel(id); });
}

VEXChannelsArea::~VEXChannelsArea() = default;

int VEXChannelsArea::insertPosition(const QString &id) const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    const int order = store->getValueOfChannel(id, g_displayOrder, -1);
    int position = 0;
    for (int i = 0; i < capsuleRow->count(); ++i) {
        auto *shown = qobject_cast<ChannelCapsule *>(capsuleRow->itemAt(i)->widget());
        if (!shown)
            continue;
        if (store->getValueOfChannel(shown->channelID(), g_displayOrder, -1) <= order)
            position = i + 1;
    }
    return position;
}

void VEXChannelsArea::addChannel(const QString &id)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    if (!store->isChannelInfoExists(id))
        return;
    if (capsules.contains(id)) {
        updateChannelUi(id);
        return;
    }
    const bool displayed = store->getValueOfChannel(id, g_displayState, true);
    QSharedPointer<ChannelCapsule> capsule(new ChannelCapsule(capsuleRowWidget), &deleteLaterOf<ChannelCapsule>);
    QSharedPointer<ChannelFoldCapsule> fold(new ChannelFoldCapsule(this), &deleteLaterOf<ChannelFoldCapsule>);
    capsule->setChannelID(id);
    capsule->setViewBoundary(channelScroll);
    fold->setChannelID(id);
    capsuleRow->insertWidget(insertPosition(id), capsule.data());
    foldList->insertWidget(std::min(foldList->count(), int(folds.size())), fold.data());
    capsules.insert(id, capsule);
    folds.insert(id, fold);
    if (displayed)
        capsule->updateUi(false);
    capsule->setVisible(displayed);
    fold->updateUi();
    fold->hide();
}

void VEXChannelsArea::updateChannelUi(const QString &id)
{
    ChannelCapsule *shown = capsule(id);
    if (!shown)
        return;
    if (VEXChannelDataAPI::getInstance()->isLiving()) {
        QTimer::singleShot(0, this, &VEXChannelsArea::updateAllChannelsUi);
        return;
    }
    if (shown->isSelectedDisplay()) {
        shown->show();
        shown->updateUi(false);
    } else {
        shown->hide();
    }
}

void VEXChannelsArea::updateAllChannelsUi()
{
    const bool living = VEXChannelDataAPI::getInstance()->isLiving();
    for (const auto &shown : std::as_const(capsules)) {
        if (!shown->isSelectedDisplay() || (living && !shown->isOnLine())) {
            shown->hide();
            continue;
        }
        shown->show();
        shown->updateUi(false);
    }
}

void VEXChannelsArea::updateAllChannelsByDualOutput(bool)
{
    for (const auto &shown : std::as_const(capsules))
        shown->updateUi(true);
}

void VEXChannelsArea::removeChannel(const QString &id)
{
    capsules.remove(id);
    folds.remove(id);
}

void VEXChannelsArea::showAddChannelWindow()
{
    ChannelsAddWin window(this);
    window.exec();
}

ChannelCapsule *VEXChannelsArea::capsule(const QString &id) const
{
    return capsules.value(id).data();
}

ChannelFoldCapsule *VEXChannelsArea::foldCapsule(const QString &id) const
{
    return folds.value(id).data();
}

QStringList VEXChannelsArea::capsuleOrder() const
{
    QStringList ids;
    for (int i = 0; i < capsuleRow->count(); ++i) {
        if (auto *shown = qobject_cast<ChannelCapsule *>(capsuleRow->itemAt(i)->widget()))
            ids << shown->channelID();
    }
    return ids;
}
