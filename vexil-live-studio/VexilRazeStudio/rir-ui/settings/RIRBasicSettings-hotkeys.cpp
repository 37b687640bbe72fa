// The Hotkeys page: every hotkey librir knows, grouped by owner (split by
// canvas while dual output is on), the text and key filters above it, the
// marks of keys bound twice, and the save of what the user changed.
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include <VEXOutputHandler.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingHotkeyPage.h"

#include <VEXDialogButtonBox.h>
#include <hotkey-edit.hpp>
#include <qt-wrappers.h>

#include <vex-async.h>
#include <vex-ui-geometry.h>

#include <rir/rir-data.h>
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>
#include <rir/rir-scene.h>
#include <rir/rir-service.h>
#include <rir/rir-source-info.h>
#include <rir/rir-source.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QFormLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The limit handed to TruncateLabel for hotkey names and for the titles of cut groups. The whole
// hotkey name stays in the label's "fullName" property, which the text filter and the pair tips
// read.
constexpr int kHotkeyLabelLength = 80;
// Past this width a hotkey's name wraps between its words.
constexpr int kHotkeyLabelMaxWidth = 320;
constexpr const char *kCanvasTabsStyle =
    "QTabWidget::pane { padding-top: 0px; } QTabBar::tab:selected { padding-bottom: 7px; } "
    "QTabBar::tab:!selected { font-weight:bold; }";

// One listed hotkey of an owner: the owner's identity and name are taken
// while the hotkey is enumerated, so the block needs no reference to it.
struct OwnedHotkey
{
    // Compared as an address and never dereferenced.
    const void *owner = nullptr;
    std::string name;
    // Guarded pointers, since rows are destroyed through deleteLater; addHotkeyBlock tests both
    // before using them.
    QPointer<RIRHotkeyLabel> label;
    QPointer<RIRHotkeyWidget> widget;
};

// Keeps a layout disabled while one row of it changes.
class BlockLayoutEnable
{
public:
    explicit BlockLayoutEnable(QLayout *layout) : layout(layout)
    {
        // A null layout is accepted because SearchHotkeys passes the result of layout() unchecked,
        // and that is null for a widget that has none.
        if (layout)
            layout->setEnabled(false);
    }
    ~BlockLayoutEnable()
    {
        if (layout)
            layout->setEnabled(true);
    }
    // A copy would enable the layout again when the first of the two is destroyed, while the row
    // is still changing.
    BlockLayoutEnable(const BlockLayoutEnable &) = delete;
    BlockLayoutEnable &operator=(const BlockLayoutEnable &) = delete;

private:
    QLayout *layout;
};

// The constructor installs the form on the page, so the page owns it and later code reaches it
// through page->layout().
QFormLayout *makeTabForm(QWidget *page)
{
    auto *form = new QFormLayout(page);
    form->setContentsMargins(0, 20, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setHorizontalSpacing(20);
    form->setVerticalSpacing(10);
    return form;
}

// The order of the titles fixes the tab numbers: 0 is horizontal and 1 is vertical, which
// addHotkeyBlock relies on. scanFormLayout looks only into tab widgets with exactly two pages, so
// another tab here needs changes in both. The widget has no parent until the caller adds it to a
// form.
QTabWidget *makeCanvasTabs()
{
    auto *tabs = new QTabWidget;
    tabs->setStyleSheet(QString::fromLatin1(kCanvasTabsStyle));
    for (const char *title : {"DualOutput.Settings.Video.Horizontal", "DualOutput.Settings.Video.Vertical"}) {
        auto *page = new QWidget;
        makeTabForm(page);
        tabs->addTab(page, QTStr(title));
    }
    return tabs;
}

// The text between the first and the last single quote, or the whole text.
QString quotedPart(const QString &text)
{
    // For "Show 'Mic/Aux'" the quotes are at 5 and 13, so mid(6, 7) gives "Mic/Aux". Taking the
    // outermost quotes keeps an apostrophe inside the name. With a single quote both indexes are
    // equal and the whole text is returned.
    const qsizetype first = text.indexOf(QLatin1Char('\''));
    const qsizetype last = text.lastIndexOf(QLatin1Char('\''));
    if (first >= 0 && last > first)
        return text.mid(first + 1, last - first - 1);
    return text;
}

bool isSceneItemWidget(const QPointer<RIRHotkeyWidget> &widget)
{
    return widget && vex_is_sceneitem_hotkey_id(widget->id);
}

// A new row whose spanning item is a 0 x 10 spacer (addItem would put it in
// the field column).
void addSpacerRow(QFormLayout *form)
{
    form->setItem(form->rowCount(), QFormLayout::SpanningRole, new QSpacerItem(0, 10));
}

// Adds one block of owner groups to the list form, sorted by owner name.
void addHotkeyBlock(QFormLayout *form, std::vector<OwnedHotkey> &list, bool split, bool cutTitles)
{
    // An empty block adds nothing, not even its leading spacer, so owner kinds without hotkeys
    // leave no gap.
    if (list.empty())
        return;
    addSpacerRow(form);
    std::stable_sort(list.begin(), list.end(), [split](const OwnedHotkey &a, const OwnedHotkey &b) {
        if (a.owner != b.owner)
            return a.name < b.name;
        if (!split || !a.label || !b.label || !isSceneItemWidget(a.widget) || !isSceneItemWidget(b.widget))
            return false;
        return quotedPart(a.label->text()) < quotedPart(b.label->text());
    });

    // A title is added whenever the name differs from the one before, so the list has to arrive
    // here grouped by name. As this starts empty, entries with an empty name at the front get no
    // title.
    std::string previous;
    QTabWidget *tabs = nullptr;
    for (OwnedHotkey &entry : list) {
        if (entry.name != previous) {
            previous = entry.name;
            addSpacerRow(form);
            auto *title = new QLabel;
            const QString name = QString::fromStdString(entry.name);
            if (cutTitles) {
                TruncateLabel(title, name, kHotkeyLabelLength);
            } else {
                title->setText(name);
            }
            title->setStyleSheet(QStringLiteral("font-weight: bold;"));
            title->setProperty("useFor", "QGroupBox");
            form->addRow(title);
            // Canvas tabs belong to one group: the next scene item hotkey under the new title
            // makes its own pair of tabs.
            tabs = nullptr;
        }
        QFormLayout *target = form;
        if (split && isSceneItemWidget(entry.widget)) {
            // The tabs are made on the first scene item hotkey of the group, so a group without
            // any shows none. Its other hotkeys go straight into the list form.
            if (!tabs) {
                tabs = makeCanvasTabs();
                form->addRow(tabs);
            }
            const int tab = vex_is_vertical_hotkey_id(entry.widget->id) ? 1 : 0;
            // The cast holds because makeCanvasTabs gives each of its pages a QFormLayout.
            target = static_cast<QFormLayout *>(tabs->widget(tab)->layout());
        }
        if (entry.label)
            entry.label->setProperty("useFor", "FormLabelRole");
        // A label or widget that is gone is replaced by an empty widget, so the row still has both
        // of its cells.
        target->addRow(entry.label ? static_cast<QWidget *>(entry.label) : new QWidget,
                       entry.widget ? static_cast<QWidget *>(entry.widget) : new QWidget);
    }
}

// A word-wrapped label picks a narrow width of its own (about twenty letters), which broke "Start
// Replay Buffer *" before its pair mark and "Show 'Mic/Aux'" inside the name: each hotkey label is at
// least as wide as its text on one line, up to the widest a name gets before it wraps.
void fitHotkeyLabel(QLabel *label)
{
    // Polishing applies the style sheet's font first; measured before that, the width could be
    // that of another font.
    label->ensurePolished();
    // A text 200 pixels wide with no margin asks for 201. One of 500 pixels is held to 320 by the
    // line below and wraps.
    const int oneLine = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin() + 1;
    label->setMinimumWidth(std::min(oneLine, kHotkeyLabelMaxWidth));
    // A form puts its label at the top of the row, at most 7/4 of the label's own height tall, so the text
    // stood above the middle of its taller field: as tall as the field's first line, it is centred on it.
    auto *hotkey = qobject_cast<RIRHotkeyLabel *>(label);
    // Without a hotkey widget beside it the label keeps its fitted width and gets no minimum
    // height.
    if (!hotkey || !hotkey->widget)
        return;
    hotkey->widget->ensurePolished();
    const QLayout *rows = hotkey->widget->layout();
    // The first item in the widget's layout stands for the field's first line, so a hotkey with
    // several key fields does not stretch its label over all of them. With no items the widget's
    // own size hint is used.
    const int line =
        rows && rows->count() > 0 ? rows->itemAt(0)->sizeHint().height() : hotkey->widget->sizeHint().height();
    label->setMinimumHeight(line);
}

// Marks label a as the pair partner of b.
void markPair(RIRHotkeyLabel *a, RIRHotkeyLabel *b, const QString &pairText)
{
    // The label's text may be cut, and on the second call for a pair it already ends in " *", so
    // the full name is preferred for the tip.
    QString name = b->property("fullName").toString();
    if (name.isEmpty())
        name = b->text();
    a->setToolTip(pairText.arg(name));
    a->setText(a->text() + QStringLiteral(" *"));
    // This sets one direction only, so a pair needs two calls with the arguments swapped. The scan
    // for duplicates and RenameHotkey both depend on the link.
    a->pairPartner = b;
}

// One key field met during a scan. The pointers are raw because the table holding them is local to
// a single ScanDuplicateHotkeys call.
struct Assignment
{
    RIRHotkeyLabel *label;
    RIRHotkeyEdit *edit;
};

// Combinations are the same when their modifiers and key are.
using KeyId = std::pair<uint32_t, int>;
KeyId keyId(const rir_key_combination_t &key)
{
    return {uint32_t(key.modifiers), int(key.key)};
}
using KeyAssignments = std::map<KeyId, std::vector<Assignment>>;

// Walks the rows of a form and calls itself for the forms inside canvas tabs. The same key table
// is passed down, so a key used on the horizontal canvas also clashes with one on the vertical
// canvas or in the main list. The labels met are collected so that the caller can refresh their
// fields afterwards.
void scanFormLayout(QFormLayout *form, KeyAssignments &keys, std::vector<RIRHotkeyLabel *> &labels, bool &hasDuplicates)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
        // A row made of one spanning widget has no label item, so titles, spacers and canvas tabs
        // fall through to the check of the spanning item below.
        if (labelItem) {
            auto *label = qobject_cast<RIRHotkeyLabel *>(labelItem->widget());
            if (!label)
                continue;
            labels.push_back(label);
            if (!label->widget)
                continue;
            for (const QPointer<RIRHotkeyEdit> &edit : label->widget->edits) {
                if (!edit)
                    continue;
                // The old mark is cleared as the scan reaches the field. Fields met later can set
                // it again, and since each field is visited once, nothing clears it after that.
                edit->hasDuplicate = false;
                if (rir_key_combination_is_empty(edit->key))
                    continue;
                std::vector<Assignment> &same = keys[keyId(edit->key)];
                // Each field is compared with the earlier ones on the same key. If three unrelated
                // hotkeys use one key, the second marks the first and itself, and the third marks
                // all of them.
                for (const Assignment &other : same) {
                    // The two halves of a pair may share a key. If a third hotkey uses that key
                    // too, it is compared with both halves and all three are marked.
                    if (label->pairPartner && other.label == label->pairPartner)
                        continue;
                    other.edit->hasDuplicate = true;
                    edit->hasDuplicate = true;
                    hasDuplicates = true;
                }
                // The field is recorded even when it only matched its partner, so that later
                // fields are still compared with it.
                same.push_back({label, edit});
            }
            continue;
        }
        QLayoutItem *span = form->itemAt(row, QFormLayout::SpanningRole);
        auto *tabs = span ? qobject_cast<QTabWidget *>(span->widget()) : nullptr;
        if (!tabs || tabs->count() != 2)
            continue;
        for (int tab = 0; tab < 2; ++tab) {
            if (auto *tabForm = qobject_cast<QFormLayout *>(tabs->widget(tab)->layout()))
                scanFormLayout(tabForm, keys, labels, hasDuplicates);
        }
    }
}

} // namespace

// Builds the page once; a second call returns early, so the signals are not connected twice. It
// creates the filters and the empty list area, while the rows come later from LoadHotkeySettings.
void RIRBasicSettings::initHotkeyPage()
{
    if (hotkeyPageUi)
        return;
    hotkeyPageUi = std::make_unique<Ui_SettingHotkeyPage>();
    hotkeyPageUi->setupUi(ui->hotkeyPage);
    connect(hotkeyPageUi->pushButton, &QPushButton::clicked, this, &RIRBasicSettings::on_pushButton_clicked);
    connect(hotkeyPageUi->hotkeyFilterReset, &QPushButton::clicked, this,
            &RIRBasicSettings::on_hotkeyFilterReset_clicked);
    connect(hotkeyPageUi->hotkeyFilterSearch, &QLineEdit::textChanged, this,
            &RIRBasicSettings::on_hotkeyFilterSearch_textChanged);
    connect(hotkeyPageUi->hotkeyFilterInput, &RIRHotkeyEdit::KeyChanged, this,
            &RIRBasicSettings::on_hotkeyFilterInput_KeyChanged);
    vex_scroll_area_clips_to_bounds(hotkeyPageUi->hotkeyScrollArea, true);
    // Like any page builder, it ends the dialog's first load.
    loading = false;
}

void RIRBasicSettings::showHotkeyPage()
{
    // The list is built when the page is first shown and again only if hotkeys came or went while
    // another page was open.
    if (hotkeyListLoaded && !hotkeyListStale)
        return;
    setCursor(Qt::BusyCursor);
    // The short delay returns to the event loop first, so the page and the busy cursor can appear
    // before the long build starts. LoadHotkeySettings takes the cursor back. The invalid id means
    // that no hotkey is left out.
    QTimer::singleShot(1, this, [this] {
        SETTINGS_LOG_INFO("singleShot LoadHotkeySettings");
        LoadHotkeySettings(RIR_INVALID_HOTKEY_ID);
    });
}

// Connects the dialog to the core's hotkey signals. The callbacks touch no widgets themselves:
// they read what they need from the signal and pass the work on through vex_async_call.
void RIRBasicSettings::initHotkeySignals()
{
    hotkeyRegistered.Connect(
        rir_get_signal_handler(), "hotkey_register",
        [](void *data, calldata_t *) {
            auto *dialog = static_cast<RIRBasicSettings *>(data);
            vex_async_call(dialog, [dialog] { dialog->ReloadHotkeys(); });
        },
        this);
    hotkeyUnregistered.Connect(
        rir_get_signal_handler(), "hotkey_unregister",
        [](void *data, calldata_t *params) {
            auto *dialog = static_cast<RIRBasicSettings *>(data);
            auto *key = static_cast<rir_hotkey_t *>(calldata_ptr(params, "key"));
            // The id is read here, while the signal still supplies the key, and only the id
            // travels into the later call. The reload then leaves that hotkey out even if the
            // enumeration still reports it.
            const rir_hotkey_id id = key ? rir_hotkey_get_id(key) : RIR_INVALID_HOTKEY_ID;
            vex_async_call(dialog, [dialog, id] { dialog->ReloadHotkeys(id); });
        },
        this);
    // A fifth core signal beside "source_create", "channel_change" and the two above: the timer
    // source renames its start and cancel hotkeys as its state changes (Start, Pause, Resume...),
    // and without it their rows would keep the old name, naming a key for what it no longer does,
    // until the list is next reloaded.
    hotkeyRenamed.Connect(
        rir_get_signal_handler(), "hotkey_description_changed",
        [](void *data, calldata_t *params) {
            auto *dialog = static_cast<RIRBasicSettings *>(data);
            auto *key = static_cast<rir_hotkey_t *>(calldata_ptr(params, "key"));
            if (!key)
                return;
            const rir_hotkey_id id = rir_hotkey_get_id(key);
            // The text is copied into a QString now, so the later call does not depend on the key
            // or its string.
            const QString description = QString::fromUtf8(rir_hotkey_get_description(key));
            vex_async_call(dialog, [dialog, id, description] { dialog->RenameHotkey(id, description); });
        },
        this);
}

// Updates the row with this id in place, without a reload, so keys the user has entered but not
// saved stay. The row keeps its position even where the list was ordered by the old name. An id
// that is not listed changes nothing.
void RIRBasicSettings::RenameHotkey(rir_hotkey_id id, const QString &description)
{
    for (const auto &[frontend, widget] : hotkeyWidgets) {
        (void)frontend;
        if (!widget || widget->id != id || !widget->label)
            continue;
        RIRHotkeyLabel *label = widget->label;
        label->setProperty("fullName", description);
        TruncateLabel(label, description, kHotkeyLabelLength);
        widget->setAccessibleName(description);
        // TruncateLabel has just replaced the text, so the pair mark must be added again. The
        // label's own tip names its partner and stays right; the partner's tip names this hotkey
        // and has to change.
        if (RIRHotkeyLabel *partner = label->pairPartner) {
            // A pair's labels carry the mark and name each other in their tips.
            label->setText(label->text() + QStringLiteral(" *"));
            partner->setToolTip(QTStr("Basic.Settings.Hotkeys.Pair").arg(description));
        } else {
            label->setToolTip(description);
        }
        // The minimum width was worked out from the old text.
        fitHotkeyLabel(label);
    }
}

// Before the first load there is nothing to refresh, because opening the page enumerates the
// hotkeys anyway. On another page the rebuild is put off by marking the list stale, and skipId is
// dropped, since the later load enumerates afresh.
void RIRBasicSettings::ReloadHotkeys(rir_hotkey_id skipId)
{
    if (!hotkeyListLoaded)
        return;
    if (currentPage() == HotkeysPage)
        LoadHotkeySettings(skipId);
    else
        hotkeyListStale = true;
}

// Tells whether a source asks for the named hotkey to be hidden. Its private data must have
// "hotkey_invisible" set and also name the hotkey in an entry of "invisible_lists"; the flag alone
// hides nothing.
bool RIRBasicSettings::IgnoreInvisibleHotkeys(rir_source_t *source, const char *name)
{
    rir_data_t *data = rir_data_create();
    vex_source_get_private_data(source, data);
    bool ignore = false;
    if (rir_data_get_bool(data, "hotkey_invisible")) {
        rir_data_array_t *list = rir_data_get_array(data, "invisible_lists");
        const size_t count = list ? rir_data_array_count(list) : 0;
        // The search stops at the first match, but the current item is still released before the
        // condition is tested again.
        for (size_t i = 0; i < count && !ignore; ++i) {
            rir_data_t *item = rir_data_array_item(list, i);
            const char *hotkey = rir_data_get_string(item, "hotkey_name");
            ignore = hotkey && name && std::strcmp(hotkey, name) == 0;
            rir_data_release(item);
        }
        rir_data_array_release(list);
    }
    rir_data_release(data);
    return ignore;
}

// Rebuilds the whole list: it removes the old rows, resets the filters, collects the bindings,
// makes a row per hotkey, marks the pairs, adds the blocks and scans for duplicates. Pairs are
// marked before the labels are fitted, because the mark makes the text longer.
void RIRBasicSettings::LoadHotkeySettings(rir_hotkey_id skipId)
{
    if (!hotkeyPageUi)
        return;
    Ui_SettingHotkeyPage *page = hotkeyPageUi.get();
    hotkeyListStale = false;
    // Until the first list replaces it, the please-wait row is the form's.
    if (page->hotkeyFormLayout->indexOf(page->pleaseWaitLabel) >= 0)
        page->pleaseWaitLabel->setVisible(true);
    page->hotkeyScrollArea->ensureVisible(0, 0, 50, 50);
    // Cleared before the old rows go, so that HotkeysChanged and SaveHotkeySettings work from the
    // new rows alone.
    hotkeyWidgets.clear();

    QFormLayout *pageForm = page->hotkeyFormLayout;
    if (pageForm->rowCount() > 0) {
        // takeRow removes the row without deleting anything, so the layout item must be deleted
        // here. The wait label itself is kept because the page's Ui object still refers to it,
        // while an old list container is hidden and deleted later with its rows. A row added as a
        // single widget comes back as the field item.
        QFormLayout::TakeRowResult taken = pageForm->takeRow(0);
        QLayoutItem *item = taken.fieldItem ? taken.fieldItem : taken.labelItem;
        if (item && item->widget() == page->pleaseWaitLabel) {
            QLabel *wait = page->pleaseWaitLabel;
            vex_async_call(wait, [wait] { wait->setVisible(false); });
            delete item;
        } else if (item) {
            if (QWidget *old = item->widget()) {
                old->hide();
                old->deleteLater();
            }
            delete item;
        }
    }
    page->hotkeyScrollFrame->repaint();

    {
        // The filters are emptied silently; otherwise their slots would start a search while the
        // list is being replaced. Those slots also set the state of the two buttons, which is why
        // the buttons are disabled by hand below.
        const QSignalBlocker search(page->hotkeyFilterSearch);
        const QSignalBlocker input(page->hotkeyFilterInput);
        page->hotkeyFilterSearch->setText(QString());
        page->hotkeyFilterInput->ResetKey();
    }
    page->pushButton->setEnabled(false);
    page->hotkeyFilterReset->setEnabled(false);

    // Read once, so that the bindings, the hotkeys and the canvas tabs of this load follow the
    // same mode.
    const bool dual = vex_is_dual_output_on();
    // Bindings are gathered by hotkey id before the hotkeys are visited, because one hotkey may
    // have several. A hotkey without an entry gets an empty list and so an empty row.
    std::map<rir_hotkey_id, std::vector<rir_key_combination_t>> keys;
    const auto collectBinding = [](void *data, size_t, rir_hotkey_binding_t *binding) {
        auto &table = *static_cast<std::map<rir_hotkey_id, std::vector<rir_key_combination_t>> *>(data);
        table[rir_hotkey_binding_get_hotkey_id(binding)].push_back(rir_hotkey_binding_get_key_combination(binding));
        return true;
    };
    if (dual)
        vex_enum_hotkey_bindings_all(collectBinding, &keys);
    else
        rir_enum_hotkey_bindings(collectBinding, &keys);

    // The container stays hidden while its rows are added and is shown by the later call at the
    // end.
    auto *container = new QWidget(page->hotkeyScrollContents);
    container->setVisible(false);
    auto *form = new QFormLayout(container);
    form->setVerticalSpacing(10);
    form->setHorizontalSpacing(20);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSizeConstraint(QLayout::SetMinimumSize);
    hotkeyListForm = form;

    // What the enumeration callback works on. The callback captures nothing and reaches its state
    // through the data pointer instead.
    struct Load
    {
        RIRBasicSettings *dialog;
        rir_hotkey_id skip;
        QFormLayout *form;
        std::map<rir_hotkey_id, std::vector<rir_key_combination_t>> *keys;
        std::map<rir_hotkey_id, std::pair<rir_hotkey_id, QPointer<RIRHotkeyLabel>>> pairs;
        // The map is ordered by id, so this keeps the order in which the paired hotkeys were
        // enumerated.
        std::vector<rir_hotkey_id> pairOrder;
        // One list per kind of owner, each turned into a block later. Frontend hotkeys go straight
        // into the form during the enumeration and therefore stand above the blocks.
        std::vector<OwnedHotkey> outputs, scenes, sources, encoders, services;
    } load{this, skipId, form, &keys, {}, {}, {}, {}, {}, {}, {}};

    const auto visit = [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
        auto &l = *static_cast<Load *>(data);
        if (id == l.skip)
            return true;
        const QString description = QString::fromUtf8(rir_hotkey_get_description(key));
        auto *label = new RIRHotkeyLabel;
        label->setProperty("fullName", description);
        label->setWordWrap(true);
        TruncateLabel(label, description, kHotkeyLabelLength);
        label->setToolTip(description);
        label->setProperty("useFor", "FormLabelRole");
        const auto found = l.keys->find(id);
        auto *widget =
            new RIRHotkeyWidget(l.dialog, id, rir_hotkey_get_name(key), l.dialog,
                                found == l.keys->end() ? std::vector<rir_key_combination_t>{} : found->second);
        widget->setAccessibleName(description);
        label->widget = widget;
        widget->label = label;

        const rir_hotkey_id partner = rir_hotkey_get_pair_partner_id(key);
        // An id met twice is recorded once, with its first label.
        if (partner != RIR_INVALID_HOTKEY_ID && l.pairs.emplace(id, std::make_pair(partner, label)).second)
            l.pairOrder.push_back(id);

        // The label and the widget exist before the owner is known, so a hotkey that is not to be
        // listed has to give them up. The branches that call this return at once, which keeps the
        // widget out of hotkeyWidgets and so out of the save.
        const auto drop = [&] {
            label->hide();
            widget->hide();
            label->deleteLater();
            widget->deleteLater();
        };
        const rir_hotkey_registerer_t type = rir_hotkey_get_registerer_type(key);
        void *registerer = rir_hotkey_get_registerer(key);
        switch (type) {
        case RIR_HOTKEY_REGISTERER_FRONTEND:
            l.form->addRow(label, widget);
            break;
        case RIR_HOTKEY_REGISTERER_SOURCE: {
            auto *source = static_cast<rir_source_t *>(registerer);
            if (!source) {
                drop();
                return true;
            }
            rir_scene_t *scene = rir_scene_from_source(source);
            // Hotkeys of vertical scenes, of private sources and those a source marks as invisible
            // get no row.
            if ((scene && vex_is_vertical_scene(scene)) || rir_obj_is_private(source) ||
                IgnoreInvisibleHotkeys(source, rir_hotkey_get_name(key))) {
                drop();
                return true;
            }
            const char *name = rir_source_get_name(source);
            if (scene)
                l.scenes.push_back({source, name ? name : "", label, widget});
            else if (name)
                l.sources.push_back({source, name, label, widget});
            break;
        }
        case RIR_HOTKEY_REGISTERER_OUTPUT:
        case RIR_HOTKEY_REGISTERER_ENCODER:
        case RIR_HOTKEY_REGISTERER_SERVICE: {
            if (!registerer) {
                drop();
                return true;
            }
            const char *name = type == RIR_HOTKEY_REGISTERER_OUTPUT
                                   ? rir_output_get_name(static_cast<rir_output_t *>(registerer))
                               : type == RIR_HOTKEY_REGISTERER_ENCODER
                                   ? rir_encoder_get_name(static_cast<rir_encoder_t *>(registerer))
                                   : rir_service_get_name(static_cast<rir_service_t *>(registerer));
            auto &list = type == RIR_HOTKEY_REGISTERER_OUTPUT    ? l.outputs
                         : type == RIR_HOTKEY_REGISTERER_ENCODER ? l.encoders
                                                                 : l.services;
            list.push_back({registerer, name ? name : "", label, widget});
            break;
        }
        default:
            break;
        }

        // The flag marks frontend hotkeys, whose bindings SaveHotkeySettings writes to the
        // profile.
        l.dialog->hotkeyWidgets.push_back({type == RIR_HOTKEY_REGISTERER_FRONTEND, widget});
        // An edit anywhere can create or end a clash elsewhere, so the whole form is scanned
        // again. The form is held by a guarded pointer because a reload replaces it.
        connect(widget, &RIRHotkeyWidget::KeyChanged, l.dialog, [dialog = l.dialog, form = QPointer(l.form)] {
            dialog->HotkeysChanged();
            if (form)
                dialog->ScanDuplicateHotkeys(form);
        });
        connect(
            widget, &RIRHotkeyWidget::SearchKey, widget,
            [dialog = l.dialog](rir_key_combination_t combination) { dialog->searchByHotkey(combination); },
            Qt::DirectConnection);
        return true;
    };
    if (dual)
        vex_enum_hotkeys_all(visit, &load);
    else
        rir_enum_hotkeys(visit, &load);

    const QString pairText = QTStr("Basic.Settings.Hotkeys.Pair");
    // Pairs can be linked only after the enumeration, since a partner may be listed later. If 7
    // and 8 are partners, the turn of 7 marks both and the turn of 8 finds its partner set and
    // moves on. A hotkey whose partner was not recorded stays unmarked.
    for (const rir_hotkey_id id : load.pairOrder) {
        const auto &[partnerId, label] = load.pairs[id];
        if (!label || label->pairPartner)
            continue;
        const auto partner = load.pairs.find(partnerId);
        if (partner == load.pairs.end() || !partner->second.second || partner->second.second->pairPartner)
            continue;
        RIRHotkeyLabel *other = partner->second.second;
        markPair(label, other, pairText);
        markPair(other, label, pairText);
    }

    // The order of these calls is the order of the blocks on the page. Only scenes and sources can
    // be split by canvas and have their titles cut.
    addHotkeyBlock(form, load.outputs, false, false);
    addHotkeyBlock(form, load.scenes, dual, true);
    addHotkeyBlock(form, load.sources, dual, true);
    addHotkeyBlock(form, load.encoders, false, false);
    addHotkeyBlock(form, load.services, false, false);

    // Adding the rows made the labels descendants of the container, those inside canvas tabs
    // included, so this finds every label that was placed.
    for (RIRHotkeyLabel *label : container->findChildren<RIRHotkeyLabel *>())
        fitHotkeyLabel(label);

    ScanDuplicateHotkeys(form);

    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        SETTINGS_LOG_INFO("singleShot unsetCursor");
        unsetCursor();
    });

    hotkeyListLoaded = true;
    form->update();
    // Row 0 is where the next load takes the old list from and where SearchHotkeys looks for the
    // container.
    pageForm->insertRow(0, container);

    QScrollArea *area = page->hotkeyScrollArea;
    vex_async_call(container, [area, container] {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QScrollBar *bar = area->verticalScrollBar();
        bar->hide();
        container->show();
        // The bar comes back only when the list is longer than the page: a short list shows no bar with
        // nothing to scroll.
        vex_async_call(bar, [area, bar] {
            area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            bar->show();
        });
    });
}

// Finds the list form in the first row and filters it from the top. Before the first load that row
// holds the wait label, which has no form, so the call below gets null and returns.
void RIRBasicSettings::SearchHotkeys(const QString &text, rir_key_combination_t key)
{
    if (!hotkeyPageUi || hotkeyPageUi->hotkeyFormLayout->rowCount() == 0)
        return;
    hotkeyPageUi->hotkeyScrollArea->ensureVisible(0, 0, 50, 50);
    QLayoutItem *first = hotkeyPageUi->hotkeyFormLayout->itemAt(0);
    if (QWidget *container = first ? first->widget() : nullptr)
        SearchHotkeys(qobject_cast<QFormLayout *>(container->layout()), text, key);
}

// Shows the rows that pass both filters and hides the rest; an empty text or an empty key lets
// everything through. Titles and spacers are spanning rows and keep their visibility, and the
// forms in canvas tabs are filtered by the same rules.
void RIRBasicSettings::SearchHotkeys(QFormLayout *form, const QString &text, rir_key_combination_t key)
{
    if (!form)
        return;
    // With the form disabled, changing many rows does not lay it out each time; activate() at the
    // end does it once.
    form->setEnabled(false);
    const QString filter = text.toLower();
    std::vector<rir_key_combination_t> combinations;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
        if (!labelItem) {
            QLayoutItem *span = form->itemAt(row, QFormLayout::SpanningRole);
            if (auto *tabs = span ? qobject_cast<QTabWidget *>(span->widget()) : nullptr) {
                for (int tab = 0; tab < tabs->count(); ++tab)
                    SearchHotkeys(qobject_cast<QFormLayout *>(tabs->widget(tab)->layout()), text, key);
            }
            continue;
        }
        auto *label = qobject_cast<RIRHotkeyLabel *>(labelItem->widget());
        if (!label)
            continue;
        QLayoutItem *fieldItem = form->itemAt(row, QFormLayout::FieldRole);
        auto *widget = fieldItem ? qobject_cast<RIRHotkeyWidget *>(fieldItem->widget()) : nullptr;
        bool visible = true;
        // The full name is searched, not the shown text, so a cut name can still be found and the
        // pair mark plays no part. Case is ignored: "mic" finds "Mute 'Mic/Aux'".
        if (!filter.isEmpty())
            visible = label->property("fullName").toString().toLower().contains(filter);
        if (visible && !rir_key_combination_is_empty(key)) {
            combinations.clear();
            if (widget)
                widget->GetCombinations(combinations);
            // One equal combination among the hotkey's keys is enough. A row without a hotkey
            // widget has none and is hidden while a key is set.
            visible = std::find(combinations.begin(), combinations.end(), key) != combinations.end();
        }
        {
            const BlockLayoutEnable block(label->layout());
            label->setVisible(visible);
        }
        if (widget) {
            const BlockLayoutEnable block(widget->layout());
            widget->setVisible(visible);
        }
    }
    form->setEnabled(true);
    form->activate();
}

// The new text is combined with the key already in the other filter, and the clear button is
// usable only while there is text.
void RIRBasicSettings::on_hotkeyFilterSearch_textChanged(const QString &text)
{
    hotkeyPageUi->pushButton->setEnabled(!text.isEmpty());
    SearchHotkeys(text, hotkeyPageUi->hotkeyFilterInput->key);
}

// The counterpart for the key filter: it takes the text from the search field, so changing one
// filter never drops the other.
void RIRBasicSettings::on_hotkeyFilterInput_KeyChanged(rir_key_combination_t key)
{
    hotkeyPageUi->hotkeyFilterReset->setEnabled(!rir_key_combination_is_empty(key));
    SearchHotkeys(hotkeyPageUi->hotkeyFilterSearch->text(), key);
}

void RIRBasicSettings::on_hotkeyFilterReset_clicked()
{
    hotkeyPageUi->hotkeyFilterInput->ResetKey();
}

void RIRBasicSettings::on_pushButton_clicked()
{
    hotkeyPageUi->hotkeyFilterSearch->setText(QString());
    // Clearing the text has disabled this button through the textChanged slot, so the focus is
    // placed explicitly instead of moving on to some other widget.
    hotkeyPageUi->hotkeySearchLabel->setFocus(Qt::OtherFocusReason);
}

// Filters the list by a key picked in one of its rows. The text is emptied first so that the key
// alone decides, and KeyChanged is emitted here to run the search and enable the reset button.
void RIRBasicSettings::searchByHotkey(rir_key_combination_t combination)
{
    if (!hotkeyPageUi)
        return;
    hotkeyPageUi->hotkeyFilterSearch->setText(QString());
    hotkeyPageUi->hotkeyFilterInput->HandleNewKey(combination);
    emit hotkeyPageUi->hotkeyFilterInput->KeyChanged(combination);
}

// Works in two passes: the scan sets the flags of all fields, and only then does each field update
// its display. A single pass would show early fields before a later one had marked them.
bool RIRBasicSettings::ScanDuplicateHotkeys(QFormLayout *form)
{
    KeyAssignments keys;
    std::vector<RIRHotkeyLabel *> labels;
    bool hasDuplicates = false;
    scanFormLayout(form, keys, labels, hasDuplicates);
    for (RIRHotkeyLabel *label : labels) {
        if (!label->widget)
            continue;
        for (const QPointer<RIRHotkeyEdit> &edit : label->widget->edits) {
            if (edit)
                edit->UpdateDuplicationState();
        }
    }
    return hasDuplicates;
}

// Works the flag out afresh from the widgets, so it falls back to false when the user undoes the
// last change. Signals that come while the dialog is loading are ignored.
void RIRBasicSettings::HotkeysChanged()
{
    if (loading)
        return;
    for (const auto &[frontend, widget] : hotkeyWidgets) {
        if (widget && widget->Changed()) {
            hotkeysChanged = true;
            applyButton()->setEnabled(true);
            return;
        }
    }
    hotkeysChanged = false;
}

// Applies the changed rows and writes the frontend ones to the profile's "Hotkeys" section, each
// under its hotkey name. Without a profile config the keys are still applied but not written.
void RIRBasicSettings::SaveHotkeySettings()
{
    config_t *config = main ? main->ProfileConfig() : nullptr;
    std::vector<rir_key_combination_t> combinations;
    for (const auto &[frontend, widget] : hotkeyWidgets) {
        if (!widget || !widget->Changed())
            continue;
        // This must come before rir_hotkey_save, which reads the hotkey's bindings back by id.
        widget->Save(combinations);
        if (!frontend || !config)
            continue;
        rir_data_t *data = rir_data_create();
        rir_data_array_t *bindings = rir_hotkey_save(widget->id);
        rir_data_set_array(data, "bindings", bindings);
        // The JSON text belongs to the data object, so it is handed to the config before the
        // object is released.
        config_set_string(config, "Hotkeys", widget->name.c_str(), rir_data_get_json(data));
        rir_data_array_release(bindings);
        rir_data_release(data);
    }

    if (!main || !config || !main->OutputHandler())
        return;
    rir_output_t *replay = main->OutputHandler()->replayBuffer;
    // The replay buffer's hotkeys are stored together under one name, whether or not a row
    // changed, but only when the output really is of the type "replay_buffer".
    const char *type = replay ? rir_output_get_id(replay) : nullptr;
    if (!type || std::strcmp(type, "replay_buffer") != 0)
        return;
    rir_data_t *hotkeys = rir_hotkeys_save_output(replay);
    config_set_string(config, "Hotkeys", "ReplayBuffer", rir_data_get_json(hotkeys));
    rir_data_release(hotkeys);
}
