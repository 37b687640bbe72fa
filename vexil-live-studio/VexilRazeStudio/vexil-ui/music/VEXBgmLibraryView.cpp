/*
 * Shows the catalogue's songs by group, previews one at a time and hands the chosen ones over on
 * OK. A group's page of rows is built when the group is first opened and then kept, and a row can
 * move from one page to another. The choices live in VEXBgmDataViewManager's cached play list,
 * which is cleared when the window is accepted, cancelled or destroyed. A single media source
 * plays the previews: row clicks load, restart or stop it, and its signals are posted to the
 * window's thread and passed to the rows as an address and a state.
 */
#include "VEXBgmLibraryView.h"
#include "music-resources.h"
#include "CategoryMusic.h"
#include "VEXBackgroundMusicView.h"
#include "VEXBgmDataViewManager.h"
#include "VEXBgmHost.h"
#include "VEXBgmLibraryItem.h"
#include "music-constants.h"
#include "music-log.h"

#include <RIRBasic.h>
#include <VEXDialogButtonBox.h>
#include <VEXPushButtons.h>
#include <VEXScrollAreaContent.h>
#include <VEXToastMsgFrame.h>
#include <main-window-text.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <rir/rir-source.h>

#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace cfg = vex::config::music;

namespace {
template <typename T> T *named(QWidget *parent, const char *name)
{
    auto *widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Sets spacing and margins to zero because a new Qt layout otherwise takes both from the style.
// Callers that want other values set them afterwards.
template <typename L> L *bare(QWidget *widget, const char *name)
{
    auto *layout = new L(widget);
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Catalogue cut URLs come from a server: only http and https reach the media source.
bool playableUrl(const QString &url)
{
    // An empty or relative address has an empty scheme and is refused here, which is why both
    // callers test for an empty address first.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

VEXBgmLibraryView::VEXBgmLibraryView(QWidget *parent) : VEXDialogView(parent)
{
    vex_music_init_resources();
    vex_bgm_register_meta_types();
    qRegisterMetaType<rir_media_state>("rir_media_state");
    vex_add_css(this, {QStringLiteral("VEXBgmLibraryView"), QStringLiteral("VEXToastMsgFrame")});
    setWindowTitle(QTStr("Bgm.library.title"));

    auto *root = bare<QVBoxLayout>(content(), "libraryVerticalLayout_2");
    auto *frameContent = named<QFrame>(content(), "frame_content");
    auto *contentLayout = bare<QVBoxLayout>(frameContent, "verticalLayout_2");
    auto *top = named<QFrame>(frameContent, "frame_top");
    auto *topLayout = bare<QHBoxLayout>(top, "horizontalLayout_2");
    m_preFrame = named<QFrame>(top, "preFrame");
    bare<QHBoxLayout>(m_preFrame, "horizontalLayout_11")->setContentsMargins(12, 0, 12, 0);
    m_preGroupBtn = named<QPushButton>(m_preFrame, "preGroupBtn");
    m_preFrame->layout()->addWidget(m_preGroupBtn);
    m_groupFrame = named<QFrame>(top, "groupFrame");
    auto *groupFrameLayout = bare<QHBoxLayout>(m_groupFrame, "horizontalLayout_7");
    m_groupScrollArea = named<QScrollArea>(m_groupFrame, "groupScrollArea");
    m_groupScrollArea->setFrameShape(QFrame::NoFrame);
    m_groupScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groupScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_groupScrollArea->setWidgetResizable(true);
    auto *groupContent = named<QWidget>(m_groupScrollArea, "widgetContent");
    m_groupLayout = bare<QHBoxLayout>(groupContent, "groupHLayout");
    m_groupLayout->setSpacing(5);
    m_groupLayout->setContentsMargins(25, 0, 25, 0);
    m_groupScrollArea->setWidget(groupContent);
    groupFrameLayout->addWidget(m_groupScrollArea);
    m_nextFrame = named<QFrame>(top, "nextFrame");
    bare<QHBoxLayout>(m_nextFrame, "horizontalLayout_12")->setContentsMargins(12, 0, 12, 0);
    m_nextGroupBtn = named<QPushButton>(m_nextFrame, "nextGroupBtn");
    m_nextFrame->layout()->addWidget(m_nextGroupBtn);
    topLayout->addWidget(m_preFrame);
    topLayout->addWidget(m_groupFrame, 1);
    topLayout->addWidget(m_nextFrame);
    contentLayout->addWidget(top);
    auto *total = named<QFrame>(frameContent, "totalListFrame");
    total->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_listLayout = bare<QVBoxLayout>(total, "verticalLayout_list");
    contentLayout->addWidget(total, 1);
    root->addWidget(frameContent, 1);
    m_bottomFrame = named<QFrame>(content(), "frame_bottom");
    auto *bottom = bare<QHBoxLayout>(m_bottomFrame, "horizontalLayout");
    bottom->setSpacing(10);
    bottom->setContentsMargins(30, 0, 30, 0);
    m_countLabel = named<QLabel>(m_bottomFrame, "countLabel");
    bottom->addWidget(m_countLabel);
    bottom->addStretch();
    m_buttonBox = named<VEXDialogButtonBox>(m_bottomFrame, "buttonBox");
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    bottom->addWidget(m_buttonBox);
    root->addWidget(m_bottomFrame);

    m_toast = new VEXToastMsgFrame(this);
    m_toast->hide();
    // The toast knows its height only once it has laid out its text.
    connect(m_toast, &VEXToastMsgFrame::resizeFinished, this, &VEXBgmLibraryView::ResizeToastView);
    // Leaves both arrow frames hidden. They appear through OnGroupScrolled, connected below, once
    // the group buttons are laid out wider than the scroll area and its bar gets a range.
    initGroup();
    connect(m_preGroupBtn, &QPushButton::clicked, this, &VEXBgmLibraryView::OnPreGroupButtonClicked);
    connect(m_nextGroupBtn, &QPushButton::clicked, this, &VEXBgmLibraryView::OnNextGroupButtonClicked);
    QScrollBar *bar = m_groupScrollArea->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &VEXBgmLibraryView::OnGroupScrolled);
    connect(bar, &QScrollBar::rangeChanged, this, &VEXBgmLibraryView::OnGroupScrolled);
    QPushButton *ok = m_buttonBox->button(QDialogButtonBox::Ok);
    QPushButton *cancel = m_buttonBox->button(QDialogButtonBox::Cancel);
    ok->setObjectName(QStringLiteral("Ok"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &VEXBgmLibraryView::OnOkButtonClicked);
    connect(cancel, &QPushButton::clicked, this, &VEXBgmLibraryView::OnCancelButtonClicked);
    // The monitor's callback can be called after the window is gone, so it holds a guarded pointer
    // instead of this and tests it on each call.
    QPointer<VEXBgmLibraryView> self(this);
    vex_network_state_monitor([self](bool reachable) {
        if (self && vex_object_is_valid(self.data()))
            self->OnNetWorkStateChanged(reachable);
    });
    m_network = vex_get_network_state();
}

VEXBgmLibraryView::~VEXBgmLibraryView()
{
    // Covers a window destroyed without OK or Cancel: choices left in the shared manager would
    // otherwise show up in the next window.
    VEXBgmDataViewManager::Instance()->ClearCachePlayList();
    releasePreview();
}

void VEXBgmLibraryView::releasePreview()
{
    // The handlers go first: no librir thread calls into a window being destroyed.
    m_previewSignals.clear();
    if (!m_preview)
        return;
    rir_source_media_stop(m_preview);
    // Pairs with the rir_source_inc_active in CreateListenSource and has to come while the source
    // is still held.
    rir_source_dec_active(m_preview);
    // Two releases for two references: one from creating the source, one from rir_source_get_ref
    // in CreateListenSource. With one fewer the source would stay alive.
    rir_source_release(m_preview);
    rir_source_release(m_preview);
    m_preview = nullptr;
}

void VEXBgmLibraryView::initGroup()
{
    m_preFrame->hide();
    m_nextFrame->hide();
    const QList<vex::rsm::Group> groups = CategoryMusic::instance().getGroups();
    // Without groups there is nothing to build yet: the download is started and the window opens
    // with an empty group bar.
    if (groups.isEmpty()) {
        CategoryMusic::instance().download();
        BGM_LOG_WARN("Get music groups failed, downloading again.");
        return;
    }
    for (int i = 0; i < groups.size(); ++i) {
        if (i > 0)
            m_groupLayout->addStretch(0);
        CreateGroup(groups.at(i).groupId());
    }
    // The first group is opened as if it had been clicked. m_currentGroup is still empty then, so
    // its list gets built.
    OnGroupButtonClicked(groups.first().groupId());
}

void VEXBgmLibraryView::CreateGroup(const QString &groupId)
{
    auto *button = new VEXCategoryButton(m_groupFrame);
    button->setCheckable(true);
    button->SetDisplayText(groupId);
    connect(button, &QPushButton::clicked, this, [this, groupId] { OnGroupButtonClicked(groupId); });
    m_groupLayout->addWidget(button);
    m_groupButtons.append(button);
}

void VEXBgmLibraryView::OnGroupButtonClicked(const QString &groupId)
{
    // The click has already toggled the checkable button, so the checks are set again even though
    // the list does not change.
    if (groupId == m_currentGroup) {
        RefreshSelectedGroupButtonStyle(groupId);
        return;
    }
    m_currentGroup = groupId;
    RefreshSelectedGroupButtonStyle(groupId);
    // A page that exists is refilled, because another group may have borrowed some of its rows
    // since. The play list marks are set only when the page is first built.
    if (m_listAreas.contains(groupId)) {
        UpdateMusiclist(groupId);
    } else {
        CreateMusicList(groupId);
        InitButtonState(groupId);
    }
    ShowList(groupId);
}

void VEXBgmLibraryView::RefreshSelectedGroupButtonStyle(const QString &groupId)
{
    for (VEXCategoryButton *button : std::as_const(m_groupButtons)) {
        const bool current = button->text() == groupId;
        button->setChecked(current);
        if (current)
            ScrollToCategoryButton(button);
    }
}

void VEXBgmLibraryView::ScrollToCategoryButton(QPushButton *button)
{
    QScrollBar *bar = m_groupScrollArea->horizontalScrollBar();
    // Scrolls by the least that brings the whole button into view. With x 480, w 90, v 100 and a
    // 400 the button ends 70 pixels past the right edge, so the bar goes from 100 to 170. A button
    // that starts left of the view is aligned to its left edge.
    const int x = button->x(), w = button->width(), v = bar->value(), a = m_groupScrollArea->width();
    if (x < v)
        bar->setValue(x);
    if (x + w - v - a > 0)
        bar->setValue(std::min(bar->maximum(), v + (x + w - v - a)));
}

void VEXBgmLibraryView::CreateMusicList(const QString &groupId)
{
    auto *area = new VEXFloatScrollBarScrollArea(this);
    area->SetScrollBarRightMargin(1);
    area->setObjectName(QStringLiteral("musicLibraryList"));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    auto *contentWidget = named<QWidget>(area, "musicLibraryContent");
    auto *layout = new QVBoxLayout(contentWidget);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Switched off while the rows go in, so that the layout does not work through the page again
    // for each one; it is switched on after the last row.
    layout->setEnabled(false);
    area->setWidget(contentWidget);
    m_listLayout->addWidget(area);
    const vex::rsm::Group group = CategoryMusic::instance().getGroup(groupId);
    if (!group) {
        BGM_LOG_WARN("Get music group %s failed.", groupId.toUtf8().constData());
        return;
    }
    QMap<QString, VEXBgmLibraryItem *> titles;
    // Empty while the hot group itself is being built or has not been opened yet; each song then
    // gets a new row.
    const QMap<QString, VEXBgmLibraryItem *> hot = m_items.value(QString::fromLatin1(cfg::kHotGroup));
    for (const vex::rsm::Item &item : group.items()) {
        const QString title = item.attr(QStringLiteral("title"), QVariant()).toString();
        VEXBgmLibraryItem *row = nullptr;
        // A song that also stands in the hot group, matched by title, reuses that row. Its check
        // mark, chosen cut and preview look are thus the same in both groups.
        if (groupId != QLatin1String(cfg::kHotGroup) && hot.contains(title))
            row = hot.value(title);
        else
            row = CreateLibraryBgmItemView(VEXBgmItemData(groupId, item), contentWidget);
        // A widget has one parent, so a reused row leaves the hot group's page here;
        // UpdateMusiclist fetches it back when that group is opened again. setParent hides the
        // widget, hence the show below.
        row->setParent(contentWidget);
        layout->addWidget(row);
        row->show();
        // A reused row still carries the hot group's id.
        row->SetGroup(groupId);
        // The first row of a title is the one kept for later lookups and refills.
        if (!titles.contains(title))
            titles.insert(title, row);
    }
    layout->setEnabled(true);
    m_items.insert(groupId, titles);
    m_listAreas.insert(groupId, area);
}

void VEXBgmLibraryView::UpdateMusiclist(const QString &groupId)
{
    VEXFloatScrollBarScrollArea *area = m_listAreas.value(groupId);
    QWidget *contentWidget = area ? area->widget() : nullptr;
    QLayout *layout = contentWidget ? contentWidget->layout() : nullptr;
    if (!layout)
        return;
    // takeAt hands over the layout item, which must be deleted here. The row widget it pointed to
    // is not deleted with it and goes back in below.
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    for (VEXBgmLibraryItem *row : m_items.value(groupId)) {
        row->setParent(contentWidget);
        layout->addWidget(row);
        row->show();
    }
}

void VEXBgmLibraryView::InitButtonState(const QString &groupId)
{
    const QMap<QString, VEXBgmLibraryItem *> rows = m_items.value(groupId);
    if (rows.isEmpty())
        return;
    // The play list is read from the dock, which is expected to be the parent widget. With another
    // parent no cut is marked.
    auto *dock = qobject_cast<VEXBackgroundMusicView *>(parentWidget());
    if (!dock)
        return;
    const QList<VEXBgmItemData> entries = dock->GetPlayListDatas();
    for (VEXBgmLibraryItem *row : rows)
        for (const VEXBgmItemData &entry : entries) {
            const QString url = entry.GetUrl(entry.durationType);
            // Each entry marks the cut it was added with: a song listed as both 30s and Full gets
            // two marked buttons in its row.
            if (row->ContainUrl(url))
                row->SetDurationTypeSelected(url);
        }
}

void VEXBgmLibraryView::ShowList(const QString &groupId)
{
    // The pages all sit in m_listLayout, so those left visible would share its height; hiding them
    // all first leaves just the current one.
    for (VEXFloatScrollBarScrollArea *area : std::as_const(m_listAreas))
        area->hide();
    if (VEXFloatScrollBarScrollArea *area = m_listAreas.value(groupId))
        area->show();
}

QList<VEXBgmLibraryItem *> VEXBgmLibraryView::shownRows() const
{
    QList<VEXBgmLibraryItem *> rows;
    VEXFloatScrollBarScrollArea *area = m_listAreas.value(m_currentGroup);
    // Reads the rows from the page's layout, so they come in the order shown. A group without a
    // page gives an empty list.
    QLayout *layout = area && area->widget() ? area->widget()->layout() : nullptr;
    for (int i = 0; layout && i < layout->count(); ++i)
        if (auto *row = qobject_cast<VEXBgmLibraryItem *>(layout->itemAt(i)->widget()))
            rows.append(row);
    return rows;
}

void VEXBgmLibraryView::OnPreGroupButtonClicked()
{
    QScrollBar *bar = m_groupScrollArea->horizontalScrollBar();
    // The integer division rounds the step down to whole hundreds: a frame of 560 pixels gives 5,
    // so the bar moves back 500. The scroll bar itself stops at its minimum.
    bar->setValue(bar->value() - (m_groupFrame->width() / 110) * 100);
}

void VEXBgmLibraryView::OnNextGroupButtonClicked()
{
    QScrollBar *bar = m_groupScrollArea->horizontalScrollBar();
    // Steps by the window's width in whole hundreds, so 730 pixels move the bar on by 700, or to
    // its maximum if that is nearer.
    bar->setValue(bar->value() + (width() / 100) * 100);
}

void VEXBgmLibraryView::OnGroupScrolled()
{
    QScrollBar *bar = m_groupScrollArea->horizontalScrollBar();
    // A maximum of 0 means that the buttons all fit, and then both arrows go. Otherwise an arrow
    // is disabled at its own end of the range.
    const bool scrollable = bar->maximum() > 0;
    m_preFrame->setVisible(scrollable);
    m_nextFrame->setVisible(scrollable);
    if (scrollable) {
        m_preGroupBtn->setEnabled(bar->value() != bar->minimum());
        m_nextGroupBtn->setEnabled(bar->value() != bar->maximum());
    }
}

VEXBgmLibraryItem *VEXBgmLibraryView::CreateLibraryBgmItemView(const VEXBgmItemData &data, QWidget *parent)
{
    auto *row = new VEXBgmLibraryItem(data, parent);
    // The signal connected below reports later changes only, so a row created while its song is
    // being previewed gets the current state here.
    if (m_preview && row->ContainUrl(m_previewUrl))
        row->onMediaStateChanged(m_previewUrl, rir_source_media_get_state(m_preview));
    connect(this, &VEXBgmLibraryView::signal_meida_state_changed, row, &VEXBgmLibraryItem::onMediaStateChanged);
    // Queued, so the handler runs from the event loop after the row's own click handling has
    // returned.
    connect(row, &VEXBgmLibraryItem::ListenButtonClickedSignal, this, &VEXBgmLibraryView::OnListenButtonClicked,
            Qt::QueuedConnection);
    connect(row, &VEXBgmLibraryItem::AddButtonClickedSignal, this, &VEXBgmLibraryView::OnAddButtonClicked,
            Qt::QueuedConnection);
    connect(row, &VEXBgmLibraryItem::CheckedButtonClickedSignal, this, &VEXBgmLibraryView::OnCheckedButtonClicked,
            Qt::QueuedConnection);
    connect(row, &VEXBgmLibraryItem::DurationTypeChangeSignal, this, &VEXBgmLibraryView::OnDurationTypeChanged,
            Qt::QueuedConnection);
    return row;
}

void VEXBgmLibraryView::OnAddButtonClicked(VEXBgmLibraryItem *item)
{
    VEXBgmDataViewManager *manager = VEXBgmDataViewManager::Instance();
    // The check is made with the row's data as it is now, and a song already among the choices
    // gets the message instead of a second entry.
    if (manager->CachePlayListExisted(item->GetData())) {
        ShowToastView(QTStr("Bgm.Add.Free.Music.Once"));
        return;
    }
    item->SetCheckedButtonVisible(true);
    manager->AddCachePlayList(item->GetData());
    UpdateSelectedString();
}

void VEXBgmLibraryView::OnCheckedButtonClicked(VEXBgmLibraryItem *item)
{
    item->SetCheckedButtonVisible(false);
    VEXBgmDataViewManager::Instance()->DeleteCachePlayList(item->GetData());
    UpdateSelectedString();
}

void VEXBgmLibraryView::OnDurationTypeChanged(VEXBgmLibraryItem *item)
{
    // The row already holds the new cut, so the add or check button is chosen again for that cut.
    item->SetCheckedButtonVisible(VEXBgmDataViewManager::Instance()->CachePlayListExisted(item->GetData()));
    // Choosing a cut also previews it. Clicking the cut that is being previewed stops it, as the
    // listen button would.
    OnListenButtonClicked(item);
}

void VEXBgmLibraryView::UpdateSelectedString()
{
    const int count = VEXBgmDataViewManager::Instance()->GetCachePlayListSize();
    QString text;
    if (count == 1)
        text = QTStr("Bgm.library.selected.one");
    else if (count > 1)
        text = QTStr("Bgm.library.selected.more").arg(count);
    // The translated text may hold one bar that splits the coloured part from the rest: "3|songs"
    // gives a coloured 3, a space and songs. With no choices the text is empty, splits into a
    // single part and blanks the label.
    const QStringList parts = text.split(QLatin1Char('|'));
    if (parts.size() == 2)
        text = QStringLiteral("<span style='color:#effc35'>%1</span>").arg(parts.at(0)) + QStringLiteral(" ") +
               parts.at(1);
    m_countLabel->setText(text);
}

void VEXBgmLibraryView::CreateListenSource()
{
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_string(settings, "input_format", "MP3");
    rir_data_set_bool(settings, "is_local_file", true);
    rir_data_set_bool(settings, "bgm_source", true);
    rir_data_set_bool(settings, "looping", false);
    rir_source_t *source = rir_source_create_private("ffmpeg_source", cfg::kPreviewSourceName, settings);
    // m_preview stays null on failure, and the code that uses it tests for that. The next listen
    // click tries again.
    if (!source)
        return;
    // Takes a second reference on top of the one from creation; releasePreview gives back both.
    m_preview = rir_source_get_ref(source);
    rir_source_set_monitoring_type(m_preview, RIR_MONITORING_TYPE_MONITOR_ONLY);
    rir_source_inc_active(m_preview);
    signal_handler_t *handler = rir_source_get_signal_handler(m_preview);
    // The handlers get this window as their data pointer, so the connections must not outlive it.
    // They are kept in m_previewSignals, which releasePreview clears.
    m_previewSignals.emplace_back(handler, "media_state_changed", &VEXBgmLibraryView::MediaStateChanged, this);
    m_previewSignals.emplace_back(handler, "media_load", &VEXBgmLibraryView::MediaLoad, this);
    // These signals share one handler, which asks the source for its state instead of reading it
    // from the signal. Several signals for one change just report the same state again.
    for (const char *signal :
         {"media_play", "media_pause", "media_restart", "media_started", "media_ended", "media_stopped"})
        m_previewSignals.emplace_back(handler, signal, &VEXBgmLibraryView::MediaStateChanged, this);
}

void VEXBgmLibraryView::MediaStateChanged(void *data, calldata_t *calldata)
{
    auto *source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    const char *name = source ? rir_source_get_name(source) : nullptr;
    if (!name || strcmp(name, cfg::kPreviewSourceName) != 0)
        return;
    // Only the state crosses threads: the address loaded last is known on the window's thread,
    // where the source's settings are written.
    const rir_media_state state = rir_source_media_get_state(source);
    auto *window = static_cast<VEXBgmLibraryView *>(data);
    // m_loadedUrl is read when the posted call runs, not here, so the member is touched on the
    // window's thread alone.
    vex_async_call(window, [window, state] { window->OnMediaStateChanged(window->m_loadedUrl, state); });
}

void VEXBgmLibraryView::MediaLoad(void *data, calldata_t *calldata)
{
    auto *source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    const char *name = source ? rir_source_get_name(source) : nullptr;
    if (!name || strcmp(name, cfg::kPreviewSourceName) != 0)
        return;
    const bool load = calldata_bool(calldata, "load");
    auto *window = static_cast<VEXBgmLibraryView *>(data);
    vex_async_call(window, [window, load] { window->OnMediaLoad(window->m_loadedUrl, load); });
}

void VEXBgmLibraryView::OnMediaStateChanged(const QString &url, rir_media_state state)
{
    emit signal_meida_state_changed(url, state);
    // Forgetting the wanted address once the preview is over makes the next click on the same song
    // start it again. If it were kept, that click would count as a request to stop.
    if ((state == RIR_MEDIA_STATE_NONE || state == RIR_MEDIA_STATE_STOPPED || state == RIR_MEDIA_STATE_ENDED ||
         state == RIR_MEDIA_STATE_ERROR) &&
        !m_previewUrl.isEmpty())
        m_previewUrl.clear();
}

void VEXBgmLibraryView::OnMediaLoad(const QString &url, bool load)
{
    // While loading, the rows are told that the song is opening, whatever the source says; once
    // loading is over its real state is passed on.
    emit signal_meida_state_changed(url, load || !m_preview ? RIR_MEDIA_STATE_OPENING
                                                            : rir_source_media_get_state(m_preview));
}

void VEXBgmLibraryView::OnListenButtonClicked(const VEXBgmLibraryItem *item)
{
    if (!item)
        return;
    if (!m_network) {
        ShowToastView(QTStr("Bgm.library.no.network"));
        return;
    }
    // The source is created at the first preview and then reused for each song until the window is
    // destroyed.
    if (!m_preview)
        CreateListenSource();
    const rir_media_state state = m_preview ? rir_source_media_get_state(m_preview) : RIR_MEDIA_STATE_NONE;
    // The message is shown once per window, at the first listen click that finds nothing playing.
    if (m_firstPreview && state != RIR_MEDIA_STATE_PLAYING) {
        ShowToastView(QTStr("Bgm.Preview.Played"));
        m_firstPreview = false;
    }
    // Copied before any signal goes out: the stop signal below can change the row's chosen cut,
    // and asking the row again would then give the old address.
    const QString url = item->GetUrl(item->GetDurationType());
    // m_previewUrl is the address the user wants to hear, m_loadedUrl the one last given to the
    // source. After a song has ended the first is empty and the second still set, which leads to
    // the restart below.
    if (url != m_previewUrl) {
        m_previewUrl = url;
        if (!m_preview)
            return;
        // An empty address loads nothing, which stops the running preview.
        if (!url.isEmpty() && !playableUrl(url)) {
            BGM_LOG_WARN("library song without an http address is not played");
            return;
        }
        const QString loaded = m_loadedUrl;
        // The source still holds this address and is idle, so it is restarted without loading the
        // song again.
        if (url == loaded && state != RIR_MEDIA_STATE_PLAYING && state != RIR_MEDIA_STATE_OPENING) {
            rir_source_media_restart(m_preview);
        } else {
            // Resets the row that was playing, as later states will name the new address. If it is
            // the same row with another cut, this moves its check back to the old cut until the
            // first state for the new address sets it right.
            emit signal_meida_state_changed(loaded, RIR_MEDIA_STATE_STOPPED);
            RIRData settings = vex_get_source_setting(m_preview);
            rir_data_set_string(settings, "local_file", url.toUtf8().constData());
            // Set before the update, so that states the update causes are reported under the new
            // address.
            m_loadedUrl = url;
            rir_source_update(m_preview, settings);
        }
        return;
    }
    // Reached when the address is already the wanted one: the second click on a song stops it.
    BGM_LOG_INFO("rir_source_media_stop called: %s", url.toUtf8().constData());
    if (m_preview)
        rir_source_media_stop(m_preview);
    m_previewUrl.clear();
}

void VEXBgmLibraryView::OnOkButtonClicked()
{
    VEXBgmDataViewManager *manager = VEXBgmDataViewManager::Instance();
    QList<VEXBgmItemData> songs = manager->GetCachePlayList();
    // With nothing chosen the window closes as accepted, but AddCachePlayList is not emitted.
    if (songs.isEmpty()) {
        accept();
        return;
    }
    auto *dock = qobject_cast<VEXBackgroundMusicView *>(parentWidget());
    // Only the songs the dock's play list already holds are taken out. A cut address the catalogue
    // gave with another scheme than http(s) (a local path, say) is dropped as well, so that the
    // server cannot make the media source open a file of this machine; an empty address is kept.
    songs.erase(std::remove_if(songs.begin(), songs.end(),
                               [dock](const VEXBgmItemData &song) {
                                   const QString url = song.GetUrl(song.durationType);
                                   return (!url.isEmpty() && !playableUrl(url)) ||
                                          (dock && dock->CurrentPlayListBgmDataExisted(url));
                               }),
                songs.end());
    emit AddCachePlayList(songs);
    // songs is this function's own list, so clearing the manager's does not touch what was just
    // emitted.
    manager->ClearCachePlayList();
    m_countLabel->clear();
    accept();
}

void VEXBgmLibraryView::OnCancelButtonClicked()
{
    // The choices belong to the shared manager, so closing the window alone would not drop them.
    VEXBgmDataViewManager::Instance()->ClearCachePlayList();
    m_countLabel->clear();
    reject();
}

void VEXBgmLibraryView::OnNetWorkStateChanged(bool connected)
{
    if (connected)
        return;
    m_network = false;
    if (m_preview)
        rir_source_media_stop(m_preview);
}

void VEXBgmLibraryView::OnDownloadJsonFailed()
{
    // Only the alert's OK button starts the download again; any other answer leaves the catalogue
    // as it is.
    if (vex_show_download_failed_alert(VEXBgmHost::mainWindow()) != QDialogButtonBox::Ok)
        return;
    BGM_LOG_INFO("Music: User select retry download.");
    CategoryMusic::instance().download();
}

void VEXBgmLibraryView::ShowToastView(const QString &text)
{
    m_toast->SetMessage(text);
    // The width leaves 20 pixels of the window free. It is set before the toast is placed, because
    // it decides how the text wraps and so the height that ResizeToastView needs.
    m_toast->SetShowWidth(width() - 20);
    ResizeToastView();
    m_toast->ShowToast();
}

void VEXBgmLibraryView::ResizeToastView()
{
    // The toast is a child of the window, the frame one of the content area.
    const QPoint frame = m_bottomFrame->mapTo(this, QPoint(0, 0));
    // Placed by its lower edge, which stays 10 pixels above the bottom frame: with the frame at
    // 500 and a toast 40 high, its top is at 450. A taller toast grows upwards.
    m_toast->move(frame.x() + 10, frame.y() - m_toast->height() - 10);
}

void VEXBgmLibraryView::resizeEvent(QResizeEvent *event)
{
    VEXDialogView::resizeEvent(event);
    if (m_toast)
        m_toast->SetShowWidth(width() - 20);
}

// Escape closes the window as Cancel does: the dialog's own Escape handling is off, and left to it the
// key did nothing.
void VEXBgmLibraryView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        OnCancelButtonClicked();
        return;
    }
    VEXDialogView::keyPressEvent(event);
}

bool VEXBgmLibraryView::CheckMusicResource() const
{
    QFile file(vex_get_user_path(QStringLiteral("VexilRazeStudio/music/music.json")));
    // Tells only that the catalogue file is there, can be opened and is not empty; its content is
    // not parsed. The file closes itself when the function returns.
    return file.exists() && file.open(QIODevice::ReadOnly) && file.size() > 0;
}
