/*
 * Builds a checkable row whose own checked state is the one that counts; the check box only
 * mirrors it. Data set from outside changes the row silently, while a click goes through toggled
 * to onSelectStateChanged, which updates the box, logs the step and reports the channel's id with
 * the new state. The text is worked out again from the stored record when the size or language
 * changes.
 */
#include "ChannelItem.h"

#include "ComplexHeaderIcon.h"
#include "channel-images.h"
#include "channels-log.h"

#include <VEXCheckBox.h>
#include <channel-data.h>
#include <liblog.h>
#include <vex_channel_const.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

using namespace channel_data;

ChannelItem::ChannelItem(QWidget *parent) : QPushButton(parent)
{
    setObjectName(QStringLiteral("ChannelItem"));
    resize(746, 54);
    setCheckable(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    icon = new ComplexHeaderIcon(this);
    icon->setObjectName(QStringLiteral("IconLabel"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setFixedSize(44, 44);
    row->addWidget(icon);
    name = new QLabel(this);
    name->setObjectName(QStringLiteral("NameLabel"));
    name->setTextFormat(Qt::PlainText);
    name->setScaledContents(true);
    name->setWordWrap(true);
    row->addWidget(name, 1);
    check = new VEXCheckBox(this);
    check->setObjectName(QStringLiteral("checkBox"));
    // The box neither emits nor takes clicks: the mouse events reach the button below, so a click
    // gives one toggle and one report.
    check->blockSignals(true);
    check->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(check);
    connect(this, &QPushButton::toggled, this, &ChannelItem::onSelectStateChanged);
}

ChannelItem::~ChannelItem() = default;

void ChannelItem::setData(const QVariantMap &value)
{
    record = value;
    uuid = getInfo(record, g_channelUUID, QString());
    QString avatar;
    QString badge;
    // Only a valid channel has its own avatar and badge; any other shows the platform's picture
    // and leaves the badge path empty.
    if (getInfo(record, g_channelStatus, 0) == Valid)
        getComplexImageOfChannel(uuid, TagIcon, avatar, badge, QStringLiteral("stremsetting-"), QString());
    else
        avatar = getPlatformImageFromName(getInfo(record, g_channelName, QString()), TagIcon, QString(),
                                          QStringLiteral(".*profile"));
    icon->setMainPixmap(avatar, QSize(34, 34), true, 0);
    icon->setPlatformPixmap(badge, QSize(18, 18), true);
    updateTextLabel();
    // Without the blocker, filling the row would be reported as the user's choice. As toggled is
    // then silent, the box has to be set by hand here.
    const QSignalBlocker blocker(this);
    // A record without a display state counts as shown.
    const bool shown = getInfo(record, g_displayState, true);
    check->setChecked(shown);
    setChecked(shown);
}

void ChannelItem::updateTextLabel()
{
    if (getInfo(record, g_channelStatus, 0) == Valid) {
        const QString text = getInfo(record, g_nickName, QString());
        // Cut to the label's present width, so it must be redone from the full name after a
        // resize.
        name->setText(name->fontMetrics().elidedText(text, Qt::ElideRight, name->contentsRect().width()));
        return;
    }
    name->setWordWrap(true);
    name->setText(getInfo(record, g_errorString, QString()));
}

void ChannelItem::onSelectStateChanged(bool checked)
{
    check->setChecked(checked);
    // Both byte arrays are named variables because the log call takes raw pointers into them.
    const QByteArray control = QStringLiteral(" UI :%1 , ").arg(QLatin1String(metaObject()->className())).toUtf8();
    const QByteArray action =
        (getInfo(record, g_displayPlatformName, QString()) + QStringLiteral(" select state changed:") +
         (checked ? QStringLiteral("true") : QStringLiteral("false")))
            .toUtf8();
    VEX_UI_STEP(CHANNELS_MODULE, control.constData(), action.constData());
    emit sigSelectionChanged(uuid, checked);
}

void ChannelItem::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    updateTextLabel();
}

void ChannelItem::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        updateTextLabel();
}
