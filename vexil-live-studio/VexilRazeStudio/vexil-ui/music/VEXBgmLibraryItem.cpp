/*
 * Builds a song row's widgets and keeps their look in step with the song's data and the preview. A
 * click on a cut changes the row at once and is then signalled; listen, add and check clicks are
 * only signalled. Preview states come in with an address, which m_urls turns into a cut, so a row
 * ignores states meant for other songs. The cut's type, 0 to 3, ties together the buttons, their
 * group ids, the addresses and the durations.
 */
#include "VEXBgmLibraryItem.h"
#include "VEXBgmDataViewManager.h"

#include <VEXLoadingEvent.h>
#include <main-window-text.h>

#include <vex-async.h>
#include <vex-ui-css.h>

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
// The index is the cut's type: 0 is 15 seconds, 1 is 30, 2 is 60 and 3 the full song. The loops to
// 4 and the range tests in this class count on that order and length.
constexpr const char *kCutNames[] = {"fifteenButton", "thirtyButton", "sixtyButton", "fullButton"};
constexpr const char *kCutTexts[] = {"15s", "30s", "60s", "Full"};
} // namespace

VEXBgmLibraryItem::VEXBgmLibraryItem(const VEXBgmItemData &data, QWidget *parent)
    : QFrame(parent), m_data(data), m_spinner(new VEXLoadingEvent(this))
{
    // The window takes this row's signals through queued connections, which store the pointer
    // argument as a registered meta type.
    qRegisterMetaType<VEXBgmLibraryItem *>("VEXBgmLibraryItem*");
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout_2"));
    row->setSpacing(20);
    row->setContentsMargins(29, 0, 30, 0);
    auto *listen = new QHBoxLayout;
    m_listenBtn = named<QPushButton>(this, "listenBtn");
    m_loadingBtn = named<QPushButton>(this, "loadingBtn");
    listen->addWidget(m_listenBtn);
    listen->addWidget(m_loadingBtn);
    row->addLayout(listen);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->addStretch();
    m_nameLabel = named<QLabel>(this, "nameLabel");
    texts->addWidget(m_nameLabel);
    auto *line = new QHBoxLayout;
    line->setSpacing(5);
    m_producerLabel = named<QLabel>(this, "itemProducerLabel");
    m_pointLabel = named<QLabel>(this, "itemPointLabel");
    m_pointLabel->setText(QStringLiteral("."));
    m_durationLabel = named<QLabel>(this, "itemDurationLabel");
    for (QLabel *label : {m_producerLabel, m_pointLabel, m_durationLabel}) {
        label->setStyleSheet(QStringLiteral("background:transparent;"));
        line->addWidget(label);
    }
    line->addStretch();
    texts->addLayout(line);
    texts->addStretch();
    row->addLayout(texts, 1);
    auto *cuts = new QHBoxLayout;
    cuts->setSpacing(14);
    cuts->setContentsMargins(10, 0, 10, 0);
    m_buttonGroup = new QButtonGroup(this);
    m_buttonGroup->setObjectName(QStringLiteral("buttonGroup"));
    m_buttonGroup->setExclusive(true);
    for (int type = 0; type < 4; ++type) {
        m_cuts[type] = named<QPushButton>(this, kCutNames[type]);
        m_cuts[type]->setCheckable(true);
        m_cuts[type]->setText(QString::fromLatin1(kCutTexts[type]));
        m_buttonGroup->addButton(m_cuts[type], type);
        cuts->addWidget(m_cuts[type]);
        // clicked comes from a press, not from setChecked, so moving the check in
        // onMediaStateChanged does not come back here as a user's choice.
        connect(m_cuts[type], &QPushButton::clicked, this, [this, type] { cutClicked(type); });
    }
    row->addLayout(cuts);
    auto *add = new QHBoxLayout;
    m_checkBtn = named<QPushButton>(this, "checkBtn");
    m_addBtn = named<QPushButton>(this, "addBtn");
    add->addWidget(m_checkBtn);
    add->addWidget(m_addBtn);
    row->addLayout(add);
    connect(m_listenBtn, &QPushButton::clicked, this, [this] { emit ListenButtonClickedSignal(this); });
    connect(m_addBtn, &QPushButton::clicked, this, [this] { emit AddButtonClickedSignal(this); });
    connect(m_checkBtn, &QPushButton::clicked, this, [this] { emit CheckedButtonClickedSignal(this); });

    m_nameLabel->setText(m_data.title);
    // The filter sees the label's resizes, the moments at which the title has to be elided anew.
    m_nameLabel->installEventFilter(this);
    m_producerLabel->setText(m_data.producer);
    m_cuts[3]->setChecked(true);
    m_loadingBtn->hide();
    m_checkBtn->hide();
    m_listenBtn->setToolTip(QTStr("Bgm.library.preview.on"));
    m_durationLabel->setText(VEXBgmDataViewManager::ConvertIntToTimeString(m_data.GetDuration(m_data.durationType)));
    rebuildUrls();
    SetDurationButtonVisible();
    setProperty("showHandCursor", true);
}

VEXBgmLibraryItem::~VEXBgmLibraryItem() = default;

void VEXBgmLibraryItem::rebuildUrls()
{
    // Cuts without an address are left out, so an empty address never matches a row. If two cuts
    // share an address the later type wins: the same one for 0 and 3 maps to 3, and GetUrlCount
    // counts it once.
    m_urls.clear();
    for (int type = 0; type < 4; ++type)
        if (!m_data.GetUrl(type).isEmpty())
            m_urls.insert(m_data.GetUrl(type), type);
}

void VEXBgmLibraryItem::SetData(const VEXBgmItemData &data)
{
    // Only the data and the address index change here. The labels and cut buttons keep their old
    // look until SetDurationType and SetDurationButtonVisible are called.
    m_data = data;
    rebuildUrls();
}

QPushButton *VEXBgmLibraryItem::cutButton(int type) const
{
    return type >= 0 && type < 4 ? m_cuts[type] : nullptr;
}

void VEXBgmLibraryItem::cutClicked(int type)
{
    // The type is stored before the signal goes out, because the receiver reads the chosen cut
    // back from the row.
    m_data.durationType = type;
    m_durationLabel->setText(VEXBgmDataViewManager::ConvertIntToTimeString(m_data.GetDuration(type)));
    emit DurationTypeChangeSignal(this);
}

void VEXBgmLibraryItem::setPlayingLook(bool playing)
{
    // Undoes the opening look in both cases: the listen button returns to its place and the
    // spinner's timer stops, whether the song now plays or has ended.
    m_loadingBtn->hide();
    m_listenBtn->show();
    m_listenBtn->setToolTip(QTStr(playing ? "Bgm.library.preview.off" : "Bgm.library.preview.on"));
    vex_flush_style(m_listenBtn, "play", playing);
    for (QLabel *label : {m_nameLabel, m_producerLabel, m_pointLabel, m_durationLabel})
        vex_flush_style(label, "selected", playing);
    m_spinner->stopLoadingTimer();
}

void VEXBgmLibraryItem::onMediaStateChanged(const QString &url, rir_media_state state)
{
    if (!m_urls.contains(url))
        return;
    const int type = m_urls.value(url);
    switch (state) {
    case RIR_MEDIA_STATE_PLAYING:
        setPlayingLook(true);
        break;
    case RIR_MEDIA_STATE_OPENING:
        m_loadingBtn->show();
        // The loading button takes the listen button's place while the song opens; setPlayingLook
        // swaps them back.
        m_listenBtn->hide();
        m_spinner->startLoadingTimer(m_loadingBtn, 100);
        break;
    case RIR_MEDIA_STATE_NONE:
    case RIR_MEDIA_STATE_STOPPED:
    case RIR_MEDIA_STATE_ENDED:
    case RIR_MEDIA_STATE_ERROR:
        setPlayingLook(false);
        break;
    default:
        // Other states leave both the look and the chosen cut as they are.
        return;
    }
    // The row follows the preview: a state for the 30s address checks button 1 and makes 1 the
    // chosen cut, even if another cut was chosen before.
    m_cuts[type]->setChecked(true);
    SetDurationType(type);
}

void VEXBgmLibraryItem::SetDurationType(int type)
{
    // Takes the type unchecked and leaves the buttons alone; SetDurationTypeClicked adds the range
    // test and the check mark. Neither emits DurationTypeChangeSignal.
    m_data.durationType = type;
    m_durationLabel->setText(VEXBgmItemData::ConvertIntToTimeString(m_data.GetDuration(type)));
}

void VEXBgmLibraryItem::SetDurationTypeClicked(int type)
{
    if (type < 0 || type > 3)
        return;
    m_cuts[type]->setChecked(true);
    SetDurationType(type);
}

void VEXBgmLibraryItem::SetDurationTypeSelected(int type)
{
    // Sets a style mark that is separate from the button's checked state, so several cuts of one
    // song can carry it at once.
    if (type >= 0 && type <= 3)
        vex_flush_style(m_cuts[type], "selected", true);
}

void VEXBgmLibraryItem::SetDurationTypeSelected(const QString &url)
{
    if (m_urls.contains(url))
        SetDurationTypeSelected(m_urls.value(url));
}

void VEXBgmLibraryItem::SetDurationButtonVisible()
{
    for (int type = 0; type < 4; ++type)
        m_cuts[type]->setVisible(!m_data.GetUrl(type).isEmpty());
}

void VEXBgmLibraryItem::SetCheckedButtonVisible(bool checked)
{
    m_checked = checked;
    // The add and check buttons exclude each other; m_checked records which one is up.
    m_addBtn->setVisible(!checked);
    m_checkBtn->setVisible(checked);
}

QString VEXBgmLibraryItem::GetNameElideString(const QString &name, const QLabel *label)
{
    if (!label)
        return {};
    const QFontMetrics metrics(label->font());
    // A name exactly as wide as the label is kept whole. One of 200 pixels in a label of 120 is
    // cut at the right and ends in an ellipsis.
    if (metrics.horizontalAdvance(name) > label->width())
        return metrics.elidedText(name, Qt::ElideRight, label->width());
    return name;
}

void VEXBgmLibraryItem::OnMouseEventChanged(const QString &status)
{
    vex_flush_style(this, "status", status);
}

void VEXBgmLibraryItem::SetDurations(int full, int fifteen, int thirty, int sixty)
{
    // The full length comes first in the arguments but is stored under type 3: (180, 15, 30, 60)
    // puts 180 under 3 and 15, 30, 60 under 0, 1, 2.
    m_data.SetDuration(3, full);
    m_data.SetDuration(0, fifteen);
    m_data.SetDuration(1, thirty);
    m_data.SetDuration(2, sixty);
}

void VEXBgmLibraryItem::enterEvent(QEnterEvent *event)
{
    OnMouseEventChanged(QStringLiteral("hover"));
    QFrame::enterEvent(event);
}

void VEXBgmLibraryItem::leaveEvent(QEvent *event)
{
    OnMouseEventChanged(QStringLiteral("normal"));
    QFrame::leaveEvent(event);
}

bool VEXBgmLibraryItem::eventFilter(QObject *watched, QEvent *event)
{
    // The text is set through vex_async_call, not inside the filter, since setText can ask for a
    // new layout while this resize is still being handled. It starts from the full title in
    // m_data, so a label that grows again regains the letters it had lost.
    if (watched == m_nameLabel && event->type() == QEvent::Resize)
        vex_async_call(this, [this] { m_nameLabel->setText(GetNameElideString(m_data.title, m_nameLabel)); });
    return QFrame::eventFilter(watched, event);
}
