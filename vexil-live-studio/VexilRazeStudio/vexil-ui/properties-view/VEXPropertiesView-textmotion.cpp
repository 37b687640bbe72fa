// Text-motion pages: the tab bar, template groups and texts, and the text,
// colour and motion sections whose values live in one sub-object each.
#include <vex-text-motion-template-helper.h>
#include "VEXPropertiesView.h"
#include <functional>
#include "VEXCTPropertiesUi.h"
#include "VEXPropertyButtons.h"
#include "VEXTextMotionWidgets.h"

#include "properties-log.h"
#include "rir-app-text.h"
#include "SliderIgnoreScroll.h"
#include "properties-view-constants.h"

#include <VEXColorDialogView.h>
#include <VEXComboBox.h>
#include <VEXEdits.h>
#include <VEXRadioButton.h>
#include <RIRApp.h>
#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>
#include <vex-ui-pixmap.h>

#include <QButtonGroup>
#include <QTimer>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpacerItem>

namespace cfg = vex::config::properties;

// Turns a C string that may be null into a QString. Null becomes an empty string, so the result of
// Str or rir_data_get_string can be passed in without a test at the call.
static QString utf8(const char *text)
{
    return QString::fromUtf8(text ? text : "");
}

// Adds a fixed gap of w by h pixels as an item of its own in the form. A null layout is accepted
// and ignored; AddTmTab relies on this, since it calls spacer before it tests the layout itself.
static void spacer(QFormLayout *layout, int w, int h)
{
    if (layout)
        layout->addItem(new QSpacerItem(w, h, QSizePolicy::Fixed, QSizePolicy::Fixed));
}

// Takes a translation key, not display text: the key goes through Str before it becomes the
// caption.
static QLabel *subLabel(const char *key)
{
    auto *label = new QLabel(utf8(Str(key)));
    label->setObjectName("subLabel");
    return label;
}

// Copies the listed keys of from into a new object.
static RIRData copyKeys(rir_data_t *from, std::initializer_list<const char *> keys)
{
    // The change handlers start from this copy and pass it back to rir_data_set_obj, so a key
    // missing from a handler's list is missing from the object it stores. A new key in one of
    // these sub-objects must therefore also be added to the list in its handler.
    RIRData out = RIRDataAutoRelease(rir_data_create());
    for (const char *key : keys) {
        // A null source makes every lookup null, and the result is then an empty object rather
        // than a null one. A key the source lacks stays absent from the copy and is not filled
        // with a default.
        rir_data_item_t *item = from ? rir_data_item_byname(from, key) : nullptr;
        if (!item)
            continue;
        // The setter is chosen by the stored type, so each copied value keeps its type. Reading
        // everything through one getter would turn a boolean or a string into something else.
        switch (rir_data_item_gettype(item)) {
        case RIR_DATA_STRING:
            rir_data_set_string(out, key, rir_data_item_get_string(item));
            break;
        case RIR_DATA_NUMBER:
            // Integers and doubles share RIR_DATA_NUMBER and are told apart by this second query.
            // Through the integer branch a value such as 0.5 would lose its fraction.
            if (rir_data_item_numtype(item) == RIR_DATA_NUM_DOUBLE)
                rir_data_set_double(out, key, rir_data_item_get_double(item));
            else
                rir_data_set_int(out, key, rir_data_item_get_int(item));
            break;
        case RIR_DATA_BOOLEAN:
            rir_data_set_bool(out, key, rir_data_item_get_bool(item));
            break;
        // The braces give obj a scope of its own. Without them the jump to default would pass over
        // its initialisation, which C++ rejects.
        case RIR_DATA_OBJECT: {
            RIRDataAutoRelease obj = rir_data_item_get_obj(item);
            rir_data_set_obj(out, key, obj);
            break;
        }
        // Types without a case above, such as arrays, are left out of the copy even when their key
        // is listed.
        default:
            break;
        }
        // Releases the item found for this key, once per pass. The breaks above leave the switch
        // and not the loop, so each found item gets here; the earlier continue is taken only with
        // a null item.
        rir_data_item_release(&item);
    }
    return out;
}

// Builds the row of page tabs and checks the one whose position equals the stored integer. The
// chat source gets four tabs, other sources two. A click reaches TMTextTabChanged through the
// binding, which writes the checked id back under the property's name.
void VEXPropertiesView::AddTmTab(rir_property_t *property, QFormLayout *layout)
{
    const char *name = rir_property_name(property);
    const int value = int(rir_data_get_int(settings, name));
    const std::string id = getSourceId();
    const bool chat = id == "vexil_chatv2_source";
    const bool timer = id == "vexil_timer_source";
    auto *frame = new QFrame;
    frame->setObjectName("TMTabFrame");
    auto *row = new QHBoxLayout(frame);
    row->setAlignment(Qt::AlignLeft);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (timer)
        frame->setProperty("height_timer", true);
    QStringList texts;
    // -1 matches no tab position, so sources other than chat never show a badge.
    int badgeIndex = -1;
    bool badgeSeen = false;
    if (chat) {
        for (const char *key : {"ChatTemplate.Select.Theme", "ChatTemplate.Function",
                                "ChatTemplate.FontandColor.Settings", "ChatTemplate.Select.BK"})
            texts << utf8(Str(key));
        badgeIndex = int(rir_data_get_int(settings, "Chat.BK.Tab.New"));
        // With no global config, badgeSeen stays false and the badge is shown on the tab that
        // badgeIndex names.
        if (config_t *config = GetGlobalConfig())
            badgeSeen = config_get_bool(config, cfg::kSectionChatWidgetConfig, cfg::kChatWidgetNewBadge);
        const QString language = vex_get_current_language_short_str();
        row->setSpacing(language == "ko" || language == "ja" ? 30 : 10);
    } else {
        texts << utf8(Str("textmotion.select.template")) << utf8(Str("textmotion.detailed.settings"));
    }
    auto *group = new QButtonGroup(frame);
    for (int i = 0; i < texts.size(); ++i) {
        const bool badge = i == badgeIndex && !badgeSeen;
        auto *button = new NewFlagButton(badge);
        button->setObjectName(chat ? "ChatTabButton" : "TMTabButton");
        if (chat && badge)
            button->setStyleSheet("text-align:left;margin:0;padding:0;");
        // The id is the tab's position, and this same number is what the settings hold. Reordering
        // texts would change the meaning of values already stored.
        group->addButton(button, i);
        button->setAutoExclusive(true);
        button->setCheckable(true);
        button->setText(texts[i]);
        button->setChecked(i == value);
        row->addWidget(button);
    }
    // A stored value with no matching tab, for example 2 on a source with two tabs, ends here: the
    // row is dropped before anything is bound or added to the page. Deleting the frame also
    // deletes its child group and the buttons in its layout.
    QAbstractButton *current = group->button(value);
    if (!current) {
        delete frame;
        return;
    }
    // Each tab keeps the width of its name in bold, the checked tab's font: with the width of the font it
    // had, the tabs moved sideways by some pixels whenever the choice changed.
    QTimer::singleShot(0, frame, [group] {
        for (QAbstractButton *tab : group->buttons()) {
            tab->ensurePolished();
            QFont bold = tab->font();
            bold.setBold(true);
            // The room is what the size hint adds around the text. With a hint of 90, a text width
            // of 60 and a bold width of 66, the room is 30 and the minimum width becomes 66 + 30 =
            // 96. A tab whose hint is already wider keeps the hint.
            const int room = tab->sizeHint().width() - tab->fontMetrics().horizontalAdvance(tab->text());
            tab->setMinimumWidth(std::max(tab->sizeHint().width(),
                                          QFontMetrics(bold).horizontalAdvance(tab->text()) + std::max(room, 0)));
        }
    });
    current->setChecked(true);
    VEXWidgetInfo *info = bind(property, group);
    // idClicked comes from user clicks and not from setChecked, so checking the current tab above
    // writes nothing. The value is stored first and textMotionInitPending is raised after it.
    // Using info as the context ends the connection together with the binding.
    connect(group, &QButtonGroup::idClicked, info, [this, info] {
        info->ControlChanged();
        textMotionInitPending = true;
    });
    const uint32_t kind = uint32_t(rir_property_get_type(property));
    if (id == "vexil_audio_visualizer_source") {
        spacer(layout, 10, 10);
        if (layout)
            layout->addRow(frame);
        // The gap below the tabs depends on the page: 5 pixels under the first tab, 10 under the
        // others.
        spacer(layout, 10, value != 0 ? 10 : 5);
        return;
    }
    if (timer || id == "vexil_viewer_count_source") {
        spacer(layout, 10, 6);
        // This branch makes its own gap instead of calling AddSpacer, so it records the property
        // type by hand.
        lastPropertyType = kind;
    } else {
        AddSpacer(rir_property_get_type(property), layout);
    }
    if (layout)
        layout->addRow(frame);
}

// Compares before writing, so a click on the tab that is already current leaves the settings
// untouched. The bound object must be the QButtonGroup from AddTmTab; anything else is ignored.
void VEXWidgetInfo::TMTextTabChanged(const char *name)
{
    auto *group = qobject_cast<QButtonGroup *>(object);
    if (!group)
        return;
    const int id = group->checkedId();
    if (id != rir_data_get_int(view->viewSettings(), name))
        rir_data_set_int(view->viewSettings(), name, id);
}

// Empties the grid and refills it with the template buttons of one group, four to a row. It runs
// when the page is built and again on each click on a group tab, so it has to cope with a grid
// that already holds buttons or the empty tip. An unknown group leaves the grid empty.
void VEXPropertiesView::updateTMTemplateButtons(int, const QString &groupKey, QGridLayout *grid)
{
    if (!grid)
        return;
    // The buttons belong to the helper: only take them out of the grid.
    while (QLayoutItem *item = grid->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // A valid "ID" property marks a template button of the helper, which is detached and
            // kept for the next time its group is shown. A widget without it is the empty tip's
            // frame made below, which this view must dispose of itself.
            if (w->property("ID").isValid())
                w->setParent(nullptr);
            else
                w->deleteLater();
        }
        // takeAt hands the layout item over to the caller. Deleting the item does not delete the
        // widget it held.
        delete item;
    }
    ITextMotionTemplateHelper *helper = templateHelper();
    QButtonGroup *group = helper ? helper->getTemplateButtons(groupKey) : nullptr;
    if (!group)
        return;
    const QList<QAbstractButton *> buttons = group->buttons();
    // Only the chat widget gets a tip for an empty group; elsewhere an empty group simply shows
    // nothing. The tip takes cell 0,0 and is removed by the loop above on the next refill.
    if (buttons.isEmpty() && isChatWidget()) {
        auto *frame = new QFrame;
        auto *box = new QVBoxLayout(frame);
        box->setAlignment(Qt::AlignHCenter);
        box->addItem(new QSpacerItem(0, 110, QSizePolicy::Expanding, QSizePolicy::Expanding));
        auto *tip = new QLabel(tr("ChatTemplate.Custom.Empty.Default"));
        tip->setObjectName("ct_empty_tip_label");
        tip->setAlignment(Qt::AlignCenter);
        tip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        box->addWidget(tip);
        box->addItem(new QSpacerItem(0, 110, QSizePolicy::Expanding, QSizePolicy::Expanding));
        grid->addWidget(frame, 0, 0);
        return;
    }
    for (int i = 0; i < buttons.size(); ++i) {
        QAbstractButton *button = buttons[i];
        // The same buttons come through here each time their group is shown. UniqueConnection
        // keeps one click from calling removeCustomChatTemplate several times, and works because
        // the slot is a member function and not a lambda. The queued part runs the slot after the
        // button's own signal handling has returned.
        if (auto *chat = qobject_cast<ChatTemplate *>(button); chat && isChatWidget())
            connect(chat, &ChatTemplate::resetSourceProperties, this, &VEXPropertiesView::removeCustomChatTemplate,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        // Makes the group's id equal to the template id. AddTmTabTemplateList looks buttons up by
        // that id, and TMTextTemplateListChanged stores the checkedId as the chosen template.
        group->setId(button, button->property("ID").toInt());
        // Fills row by row: button 5 goes to row 5 / 4 = 1 and column 5 % 4 = 1.
        grid->addWidget(button, i / 4, i % 4);
    }
}

// Builds the tabs that choose a template group, with the grid of that group's templates below. The
// property holds the tab; the template id is read from the property right after it, so the
// template list must directly follow this property in the list. Without a helper or a following
// property nothing is added.
void VEXPropertiesView::AddTmTemplateTab(rir_property_t *property, QFormLayout *layout)
{
    ITextMotionTemplateHelper *helper = templateHelper();
    if (!helper)
        return;
    const bool chat = isChatWidget();
    if (chat)
        helper->initTemplateButtons();
    const int tab = int(rir_data_get_int(settings, rir_property_name(property)));
    rir_property_t *next = property;
    if (!rir_property_next(&next) || !next)
        return;
    int templateId = int(rir_data_get_int(settings, rir_property_name(next)));
    const int defaultId = helper->getDefaultTemplateId();
    // A stored 0 is taken as no choice yet and is replaced by the helper's default, unless that is
    // 0 as well. The replacement is used for display and is not written to the settings.
    if (templateId == 0 && defaultId != 0)
        templateId = defaultId;
    if (tab < 0 || templateId < 0)
        return;

    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(0, 15, 0, 0);
    outer->setSpacing(15);
    auto *frame = new QFrame;
    frame->setObjectName("TMTabTemplistFrame");
    auto *row = new QHBoxLayout(frame);
    row->setSpacing(10);
    row->setContentsMargins(chat ? 0 : 16, 0, 10, 0);
    const QStringList names = helper->getTemplateNameList();
    QString group = helper->findTemplateGroupStr(templateId);
    // When the helper knows no group for the template, the stored tab supplies the name.
    // QStringList::value returns an empty string for a position past the end, so a stale tab
    // number does not crash here.
    if (group.isEmpty())
        group = names.value(tab);
    auto *tabs = new QButtonGroup(frame);
    for (int i = 0; i < names.size(); ++i) {
        auto *button = new QPushButton;
        button->setObjectName("TMTabTemplistBtn");
        tabs->addButton(button, i);
        button->setAutoExclusive(true);
        button->setCheckable(true);
        // The caption is upper case, while the helper is asked with lower case names. The click
        // handler below therefore lowers the caption again: "ABC" on the button becomes the key
        // "abc".
        button->setText(names[i].toUpper());
        button->setProperty("customName", button->text().toLower());
        // Normally the tab of the selected template's group is checked. Once the user has clicked
        // a tab, textMotionTemplateTabPending is set and the stored tab wins; otherwise a rebuild
        // of the page would jump back to the group of the template still in use.
        button->setChecked(textMotionTemplateTabPending ? i == tab : names[i].compare(group, Qt::CaseInsensitive) == 0);
        row->addWidget(button, 1);
    }
    auto *tips = new QLabel(chat ? tr("ChatTemplate.Template.Tab.Tips") : QString());
    tips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tips->setObjectName("VEXChatTemplateTabTips");
    tips->setWordWrap(true);
    row->addWidget(tips);
    row->setAlignment(tips, Qt::AlignRight | Qt::AlignCenter);
    tips->setVisible(chat);

    auto *grid = new QGridLayout;
    grid->setSpacing(12);
    grid->setAlignment(Qt::AlignLeft);
    // Uses the same choice between stored tab and template group as the loop above, so that the
    // checked tab and the grid agree.
    updateTMTemplateButtons(0, (textMotionTemplateTabPending ? names.value(tab) : group).toLower(), grid);

    VEXWidgetInfo *info = bind(property, tabs);
    connect(tabs, &QButtonGroup::idClicked, info, &VEXWidgetInfo::ControlChanged);
    // Swaps the grid contents in place when a group tab is clicked, and notes that the tab was
    // chosen by hand. ControlChanged is connected before this lambda, so the new tab has been
    // handled by the binding when the grid is refilled.
    connect(tabs, &QButtonGroup::idClicked, this, [this, tabs, grid](int id) {
        if (id < 0)
            return;
        updateTMTemplateButtons(0, tabs->button(id)->text().toLower(), grid);
        textMotionTemplateTabPending = true;
    });
    outer->addWidget(frame);
    outer->addLayout(grid, 1);
    if (layout)
        layout->addRow(outer);
}

// Stores the checked id when it is valid and differs from the stored one. The id is a tab position
// when called for the group tabs, and a template id when called through TMTextTemplateListChanged.
// A group with no checked button reports -1, which is not written.
void VEXWidgetInfo::TMTextTemplateTabChanged(const char *name)
{
    auto *group = qobject_cast<QButtonGroup *>(object);
    if (!group)
        return;
    const int id = group->checkedId();
    if (id >= 0 && id != rir_data_get_int(view->viewSettings(), name))
        rir_data_set_int(view->viewSettings(), name, id);
}

// Adds no widgets of its own, hence the unnamed layout. It marks the current template's button and
// binds the helper's button groups to this property; the buttons themselves are put on the page by
// updateTMTemplateButtons.
void VEXPropertiesView::AddTmTabTemplateList(rir_property_t *property, QFormLayout *)
{
    ITextMotionTemplateHelper *helper = templateHelper();
    if (!helper)
        return;
    int id = int(rir_data_get_int(settings, rir_property_name(property)));
    if (id < 0)
        return;
    // Same fallback as in AddTmTemplateTab, so that the button marked here belongs to the group
    // shown there.
    if (id == 0 && helper->getDefaultTemplateId() != 0)
        id = helper->getDefaultTemplateId();
    QString group = helper->findTemplateGroupStr(id);
    if (group.isEmpty())
        group = helper->getTemplateNameList().value(id);
    if (QButtonGroup *buttons = helper->getTemplateButtons(group)) {
        // Clears the marks of earlier choices before the current button is checked, since the
        // buttons are kept by the helper from page to page.
        helper->resetButtonStyle();
        if (QAbstractButton *button = buttons->button(id))
            button->setChecked(true);
    }
    const QMap<int, QString> names = helper->getTemplateNames();
    // The templates are spread over several button groups, but one property holds the choice. Each
    // group is bound to it, so a click in whichever group is shown stores the template id.
    for (const QString &key : names) {
        QButtonGroup *buttons = helper->getTemplateButtons(key.toLower());
        if (!buttons)
            continue;
        VEXWidgetInfo *info = bind(property, buttons);
        connect(buttons, &QButtonGroup::idClicked, info, &VEXWidgetInfo::ControlChanged);
    }
}

void VEXPropertiesView::AddCtTabTemplateList(rir_property_t *property, QFormLayout *layout)
{
    AddTmTabTemplateList(property, layout);
}

void VEXWidgetInfo::TMTextTemplateListChanged(const char *name)
{
    TMTextTemplateTabChanged(name);
}

// Fixed templates whose texts cannot be edited.
static bool isFixedTextTemplate(const char *name)
{
    // The comparison is exact and respects case. A null name matches none of the entries and
    // counts as editable.
    for (const char *fixed : {"poweredbyVEXILRaze", "freeshipping", "notice1"})
        if (name && std::strcmp(name, fixed) == 0)
            return true;
    return false;
}

// Adds one text box for each text of the template to row, filled from text-content-1,
// text-content-2 and so on. Each edit updates the OK button and then runs the binding, which
// stores the text. The boxes are disabled for the fixed templates.
void VEXPropertiesView::creatTMTextWidget(rir_property_t *property, int textCount, rir_data_t *contents,
                                          QHBoxLayout *&row)
{
    const bool fixed = isFixedTextTemplate(rir_data_get_string(settings, "templateName"));
    bool allFilled = true;
    const std::string name = rir_property_name(property);
    QPointer<VEXPropertiesView> guard(this);
    for (int i = 1; i <= textCount; ++i) {
        const QByteArray key = QString("text-content-%1").arg(i).toUtf8();
        const QString text = utf8(rir_data_get_string(contents, key.constData()));
        auto *edit = new QPlainTextEdit(text);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The number in the object name is how the handler below and TMTextContentChanged tell the
        // boxes apart, so the name format must stay the same in all three places.
        edit->setObjectName(QString("%1_%2").arg("plainTextEdit").arg(i));
        edit->setFrameShape(QFrame::NoFrame);
        edit->setEnabled(!fixed);
        VEXWidgetInfo *info = bind(property, edit);
        // The lambda below is connected with the view as its context and can outlive the binding.
        // The QPointer turns null when the binding is destroyed, and the call is then skipped.
        QPointer<VEXWidgetInfo> binding(info);
        connect(
            edit, &QPlainTextEdit::textChanged, this,
            [this, edit, binding, name] {
                // Keeps 200 characters at most: after a paste that makes 230, the last 30 are cut.
                // The blocker stops setPlainText from raising textChanged and entering this
                // handler again. The cursor is moved because setPlainText puts it at the start.
                if (edit->toPlainText().size() > 200) {
                    const QSignalBlocker blocker(edit);
                    edit->setPlainText(edit->toPlainText().left(200));
                    edit->moveCursor(QTextCursor::End);
                }
                // The stored object still has this box's previous text, because ControlChanged
                // runs last. That does no harm: this box is judged by its widget text, and the
                // stored object is asked only about the other box.
                RIRDataAutoRelease now = rir_data_get_obj(settings, name.c_str());
                bool enable = !edit->toPlainText().trimmed().isEmpty();
                // With two texts both must be filled. Typing in the first box while text-content-2
                // is empty keeps the OK button off, and the check below does the same for the
                // second box. TMTextContentChanged trims what it stores, so a text of blanks typed
                // earlier counts as empty here.
                if (edit->objectName() == "plainTextEdit_1" && rir_data_get_int(now, "text-count") == 2 &&
                    !*utf8(rir_data_get_string(now, "text-content-2")).toUtf8().constData())
                    enable = false;
                if (edit->objectName() == "plainTextEdit_2" && edit->isVisible() &&
                    utf8(rir_data_get_string(now, "text-content-1")).isEmpty())
                    enable = false;
                emit okButtonControl(enable);
                if (binding)
                    binding->ControlChanged();
            },
            Qt::DirectConnection);
        row->addWidget(edit);
        allFilled = allFilled && !text.trimmed().isEmpty();
    }
    // Fixed templates always allow OK, since their texts cannot be filled in by the user. With a
    // text count of 0 the loop never runs and allFilled keeps its initial true.
    const bool enable = allFilled || fixed;
    // Sends the initial state of the OK button through vex_async_invoke. The guard drops the
    // signal if the view has been destroyed by the time the call runs.
    vex_async_invoke(this, [guard, enable] {
        if (guard)
            emit guard->okButtonControl(enable);
    });
}

void VEXPropertiesView::AddTmTextContent(rir_property_t *property, QFormLayout *layout)
{
    RIRDataAutoRelease contents = rir_data_get_obj(settings, rir_property_name(property));
    const int count = int(rir_data_get_int(contents, "text-count"));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The boxes are bound to the property inside this call; the row itself is handed to the page
    // just after it.
    creatTMTextWidget(property, count, contents, row);
    if (layout) {
        layout->addRow(row);
        spacer(layout, 10, 5);
    } else {
        delete row;
    }
}

void VEXWidgetInfo::TMTextContentChanged(const char *name)
{
    rir_data_t *settings = view->viewSettings();
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    // Both texts and their change flags are carried over, so an edit of one box does not lose the
    // other text.
    RIRData fresh = copyKeys(
        old, {"text-count", "text-content-1", "text-content-change-1", "text-content-2", "text-content-change-2"});
    auto *edit = qobject_cast<QPlainTextEdit *>(object);
    if (edit) {
        // Trims only the stored text; the box keeps the blanks the user typed. Storing " Hi "
        // gives "Hi".
        const QByteArray text = edit->toPlainText().trimmed().toUtf8();
        for (int i = 1; i <= 2; ++i) {
            if (edit->objectName() != QString("plainTextEdit_%1").arg(i))
                continue;
            rir_data_set_string(fresh, QString("text-content-%1").arg(i).toUtf8().constData(), text.constData());
            // Marks this text as edited by the user, separately for each of the two boxes.
            rir_data_set_bool(fresh, QString("text-content-change-%1").arg(i).toUtf8().constData(), true);
        }
    }
    rir_data_set_obj(settings, name, fresh);
}

// A slider with its spin box, both bound, each following the other.
static void addSliderRow(VEXPropertiesView *view, rir_property_t *property, int index, int min, int max, int step,
                         int value, QHBoxLayout *row, bool percent, const QString &label,
                         const std::function<VEXWidgetInfo *(QObject *)> &bindFn, bool endIcons = false)
{
    auto *inner = new QHBoxLayout;
    inner->setSpacing(6);
    if (!label.isEmpty()) {
        auto *text = new QLabel(label);
        text->setObjectName("sliderLabel");
        row->addWidget(text);
    }
    if (endIcons) {
        auto *left = new QLabel;
        left->setObjectName("leftSliderIcon");
        inner->addWidget(left);
    }
    auto *slider = new SliderIgnoreScroll(Qt::Horizontal);
    slider->setObjectName("slider");
    // The index tells the change handler which setting this pair edits, because all pairs share
    // the names "slider" and "spinBox". AddTmMotion passes -1, as its handler goes by the name
    // alone.
    slider->setProperty("index", index);
    // The range must come before the value. A QSlider starts with 0 to 99 and would cut a value of
    // 150 to 99. A stored value outside the range is shown at the nearest limit, and nothing is
    // written back because no signal is connected yet.
    slider->setRange(min, max);
    slider->setPageStep(step);
    slider->setValue(value);
    inner->addWidget(slider);
    if (endIcons) {
        auto *right = new QLabel;
        right->setObjectName("rightSliderIcon");
        inner->addWidget(right);
    }
    auto *spin = new VEXSpinBox;
    spin->setObjectName("spinBox");
    spin->setProperty("index", index);
    spin->setRange(min, max);
    spin->setSingleStep(step);
    spin->setValue(value);
    if (percent)
        spin->setSuffix("%");
    row->addLayout(inner, 1);
    row->addWidget(spin);
    // The two connections do not loop, because setValue with the current value emits nothing.
    // Moving the slider from 10 to 12 sets the spin box to 12, whose signal sets the slider to 12
    // again, and there it stops.
    QObject::connect(slider, &QSlider::valueChanged, spin, &QSpinBox::setValue);
    QObject::connect(spin, &QSpinBox::valueChanged, slider, &QSlider::setValue);
    // Both controls are bound, so one user change runs the handler twice with the same value, once
    // for each control. The handlers log the step for just one of the two names to avoid a double
    // entry.
    VEXWidgetInfo *sliderInfo = bindFn(slider);
    QObject::connect(slider, &QSlider::valueChanged, sliderInfo, &VEXWidgetInfo::ControlChanged);
    VEXWidgetInfo *spinInfo = bindFn(spin);
    QObject::connect(spin, &QSpinBox::valueChanged, spinInfo, &VEXWidgetInfo::ControlChanged);
    (void)view;
    (void)property;
}

// Common tail of a section: separator in the section, title and section in the page.
static void finishSection(QFormLayout *layout, QLabel *title, QLayout *section, QFormLayout *sectionForm,
                          QGridLayout *sectionGrid, int gap)
{
    auto *line = new QWidget;
    line->setObjectName("horiLine");
    // A section is either a form or a grid; the caller passes the same layout as section and as
    // the matching typed pointer, and null for the other.
    if (sectionForm) {
        sectionForm->addItem(new QSpacerItem(10, gap, QSizePolicy::Fixed, QSizePolicy::Fixed));
        sectionForm->addRow(line);
    } else if (sectionGrid) {
        sectionGrid->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed), sectionGrid->rowCount(),
                             0);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // rowCount is asked again after the spacer was added, so the line lands one row lower:
        // with 4 rows the spacer takes row 4 and the line row 5. The span of -1 stretches it to
        // the last column.
        sectionGrid->addWidget(line, sectionGrid->rowCount(), 0, 1, -1);
    }
    if (!layout)
        return;
    spacer(layout, 10, 20);
    // Replaces any object name set earlier with the one for section titles.
    title->setObjectName("tmLabel");
    layout->addRow(title);
    spacer(layout, 10, 27);
    layout->addRow(section);
}

// Builds the font section from the flags in the sub-object: font, size, box size and horizontal
// alignment each appear only if their flag is set, while the letter case buttons are always there.
// When is-font-settings is off, nothing is added and label stays as the caller passed it.
void VEXPropertiesView::AddTmText(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    const char *name = rir_property_name(property);
    RIRDataAutoRelease sub = rir_data_get_obj(settings, name);
    VEX_LOG_DEBUG(TEXT_TEMPLATE_MODULE, "add tm settings is %s",
                  rir_data_get_bool(sub, "is-font-settings") ? "true" : "false");
    if (!rir_data_get_bool(sub, "is-font-settings"))
        return;
    auto *title = new QLabel(utf8(rir_property_description(property)));
    auto *section = new QFormLayout;
    section->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    section->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    section->setHorizontalSpacing(20);
    section->setVerticalSpacing(10);
    // Lets the static helper addSliderRow bind its widgets to this property without access to the
    // view's own bind.
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };

    if (rir_data_get_bool(sub, "is-font")) {
        // The stored family as it is: after the refill a family this machine lacks leaves the
        // box on the first listed family.
        const QString family = utf8(rir_data_get_string(sub, "font-family"));
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        auto *familyBox = new VEXComboBox;
        familyBox->setObjectName("tmFontBox");
        // The box starts with just the stored family, so the row shows the right name before the
        // full list is loaded below.
        familyBox->addItem(family);
        auto *styleBox = new VEXComboBox;
        styleBox->setObjectName("tmFontStyleBox");
        vexUpdateFontStyle(family, styleBox);
        styleBox->setCurrentText(utf8(rir_data_get_string(sub, "font-weight")));
        // Connected before the family's binding, so the style list is already that of the new
        // family when TMTextChanged runs for the family box. That handler then stores the first
        // style, whatever style was stored while the list was refilled.
        connect(familyBox, &QComboBox::currentTextChanged, styleBox,
                [styleBox](const QString &text) { vexUpdateFontStyle(text, styleBox); });
        QPointer<VEXComboBox> guard(familyBox);
        vex_async_invoke(familyBox, [guard, family, styleBox] {
            if (!guard)
                return;
            // clear and addItems change the current text several times. Unblocked, those changes
            // would reach the binding and store families the user never picked.
            const QSignalBlocker blocker(guard.data());
            guard->clear();
            guard->addItems(vexFilteredFontFamilies());
            if (!family.isEmpty())
                guard->setCurrentText(family);
            else
                vexUpdateFontStyle(guard->currentText(), styleBox);
        });
        row->addWidget(familyBox, 292);
        row->addWidget(styleBox, 210);
        section->addRow(subLabel("textmotion.font"), row);
        VEXWidgetInfo *familyInfo = bind(property, familyBox);
        connect(familyBox, &QComboBox::currentTextChanged, familyInfo, &VEXWidgetInfo::ControlChanged);
        // Bound after the style box was filled and set, so that building the row stores nothing.
        VEXWidgetInfo *styleInfo = bind(property, styleBox);
        connect(styleBox, &QComboBox::currentTextChanged, styleInfo, &VEXWidgetInfo::ControlChanged);
    }
    if (rir_data_get_bool(sub, "is-font-size")) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(20);
        // Index 0 is the font size. A step of 0 or less is raised to 1, so that the arrows and
        // page steps still move the value.
        addSliderRow(this, property, 0, vex_property_tm_text_min(property, VEX_PROPERTY_TM_TEXT),
                     vex_property_tm_text_max(property, VEX_PROPERTY_TM_TEXT),
                     std::max(1, vex_property_tm_text_step(property, VEX_PROPERTY_TM_TEXT)),
                     int(rir_data_get_int(sub, "font-size")), row, false, QString(), bindFn);
        section->addRow(subLabel("textmotion.size"), row);
    }
    if (rir_data_get_bool(sub, "is-box-size")) {
        auto *row = new QHBoxLayout;
        row->setSpacing(16);
        row->setContentsMargins(0, 0, 0, 0);
        // Indexes 1 and 2 are the box width and height. They are read from the source's own
        // settings and not from the sub-object, and TMTextChanged writes them back to the same
        // place.
        addSliderRow(this, property, 1, 0, 5000, 1, int(rir_data_get_int(settings, "width")), row, false,
                     utf8(Str("textmotion.text.box.width")), bindFn);
        addSliderRow(this, property, 2, 0, 5000, 1, int(rir_data_get_int(settings, "height")), row, false,
                     utf8(Str("textmotion.text.box.height")), bindFn);
        section->addRow(subLabel("textmotion.text.box.size"), row);
    }
    auto *alignRow = new QHBoxLayout;
    alignRow->setAlignment(Qt::AlignLeft);
    alignRow->setSpacing(10);
    const bool hAlign = rir_data_get_bool(sub, "is-h-aligin");
    if (hAlign) {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(1);
        auto *group = new QButtonGroup(box);
        group->setObjectName("group");
        const QStringList names = {"TMHLButton", "TMHCButton", "TMHRButton"};
        for (int i = 0; i < names.size(); ++i) {
            auto *button = new TMTextAlignBtn(names[i], false, true);
            button->setObjectName(names[i]);
            button->setCheckable(true);
            group->addButton(button, i);
            box->addWidget(button);
        }
        // The stored number is the position in names: 0, 1 or 2. For any other number button
        // returns null and no alignment is checked.
        if (QAbstractButton *b = group->button(int(rir_data_get_int(sub, "h-aligin"))))
            b->setChecked(true);
        alignRow->addLayout(box, 292);
        VEXWidgetInfo *info = bind(property, group);
        connect(group, &QButtonGroup::idClicked, info, &VEXWidgetInfo::ControlChanged);
    }
    {
        auto *box = new QHBoxLayout;
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(1);
        box->setAlignment(Qt::AlignLeft);
        auto *group = new QButtonGroup(box);
        group->setObjectName("group2");
        // Not exclusive, because an exclusive group would not let the user switch the checked
        // button off again, and having neither case button on is a valid choice.
        group->setExclusive(false);
        const QStringList names = {"AA", "aa"};
        for (int i = 0; i < names.size(); ++i) {
            auto *button = new TMTextAlignBtn(names[i], false, false);
            button->setObjectName(names[i]);
            button->setCheckable(true);
            group->addButton(button, i);
            box->addWidget(button);
        }
        const int letter = int(rir_data_get_int(sub, "letter"));
        // -1 means that neither button is on, which is also what checkedId returns for a group
        // with nothing checked. This signal is sent before the group is bound, so restoring the
        // state does not store it.
        if (letter != -1)
            if (QAbstractButton *b = group->button(letter))
                emit b->clicked(false);
        alignRow->addLayout(box, 210);
        VEXWidgetInfo *info = bind(property, group);
        // Keeps at most one case button on, which the group does not do by itself: the other
        // button, if checked, gets its clicked signal first. The value is stored after that, so
        // checkedId is read when both buttons have reacted.
        connect(group, &QButtonGroup::idClicked, info, [group, info](int id) {
            for (QAbstractButton *b : group->buttons())
                if (group->id(b) != id && b->isChecked())
                    emit b->clicked(false);
            info->ControlChanged();
        });
    }
    section->addRow(subLabel(hAlign ? "textmotion.align.transform" : "textmotion.transform"), alignRow);
    finishSection(layout, title, section, section, nullptr, 0);
    label = title; // named and disabled with the property by the row's completion
}

// Finds out which control changed by its object name and writes the matching key. The static casts
// trust those names, so a name given in AddTmText must not be reused for a widget of another type.
void VEXWidgetInfo::TMTextChanged(const char *name)
{
    rir_data_t *settings = view->viewSettings();
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRData fresh = copyKeys(old, {"is-font-settings", "is-font", "is-font-size", "is-box-size", "font-family",
                                   "font-weight", "font-size", "is-h-aligin", "h-aligin", "letter"});
    const QString objectName = object ? object->objectName() : QString();
    if (objectName == "tmFontBox") {
        const QString family = static_cast<QComboBox *>(object)->currentText();
        // A weight of the old family may not exist in the new one, so the first style of the new
        // family is stored with it, or an empty string when it has no styles.
        const QStringList styles = QFontDatabase::styles(family);
        rir_data_set_string(fresh, "font-family", family.toUtf8().constData());
        rir_data_set_string(fresh, "font-weight", styles.isEmpty() ? "" : styles.first().toUtf8().constData());
        VEX_PROP_STEP("property window:family ");
    } else if (objectName == "tmFontStyleBox") {
        rir_data_set_string(fresh, "font-weight", static_cast<QComboBox *>(object)->currentText().toUtf8().constData());
        VEX_PROP_STEP("property window:font-weight ");
    } else if ((objectName == "spinBox" || objectName == "slider") && object->property("index").isValid()) {
        // Slider and spin box both have a "value" property, so one read serves either without a
        // cast.
        const int value = object->property("value").toInt();
        const bool spin = objectName == "spinBox";
        switch (object->property("index").toInt()) {
        case 0:
            rir_data_set_int(fresh, "font-size", value);
            if (spin)
                VEX_PROP_STEP("property window:font-size ");
            break;
        case 1:
            // Width and height go straight into the source's settings, while fresh is still stored
            // unchanged at the end.
            rir_data_set_int(settings, "width", value);
            if (spin)
                VEX_PROP_STEP("property window:box width ");
            break;
        case 2:
            rir_data_set_int(settings, "height", value);
            if (spin)
                VEX_PROP_STEP("property window:box height ");
            break;
        default:
            break;
        }
    } else if (objectName == "group") {
        const int id = static_cast<QButtonGroup *>(object)->checkedId();
        if (id >= 0)
            rir_data_set_int(fresh, "h-aligin", id);
        VEX_PROP_STEP("property window:h-aligin ");
    } else if (objectName == "group2") {
        // Here -1 is stored on purpose, unlike for the alignment above: it records that both case
        // buttons are off.
        rir_data_set_int(fresh, "letter", static_cast<QButtonGroup *>(object)->checkedId());
        VEX_PROP_STEP("property window:letter ");
    }
    rir_data_set_obj(settings, name, fresh);
}

// A row of preset colour buttons; a button's "color" is its preset, which may name
// two colours joined by a slash (read as 0).
static void creatColorList(QGridLayout *grid, int row, int colourIndex, long long selected, const QString &colours,
                           const std::function<VEXWidgetInfo *(QObject *)> &bindFn)
{
    auto *box = new QHBoxLayout;
    box->setSpacing(6);
    box->setContentsMargins(0, 0, 0, 0);
    box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *group = new QButtonGroup(box);
    group->setObjectName("colorListGroup");
    // TMTextColorChanged reads this index from the group to know which colour key to write.
    group->setProperty("index", colourIndex);
    // Empty parts are kept, so a button's id always equals its position in the preset string.
    const QStringList parts = colours.split(',', Qt::KeepEmptyParts);
    for (int i = 0; i < parts.size(); ++i)
        box->addWidget(new BorderImageButton(group, VEX_IMAGE_STYLE_TYPE_3, parts[i], i,
                                             selected == parts[i].toLongLong(), false));
    box->addStretch();
    grid->addLayout(box, row, 1, 1, std::max(grid->columnCount(), 1));
    VEXWidgetInfo *info = bindFn(group);
    QObject::connect(group, &QButtonGroup::buttonClicked, info, &VEXWidgetInfo::ControlChanged);
    // The gap below the presets takes a grid row of its own, which is why AddTmColor asks for the
    // next free row instead of counting entries.
    grid->addItem(new QSpacerItem(10, 4, QSizePolicy::Fixed, QSizePolicy::Fixed), grid->rowCount(), 0);
}

// Builds up to three rows: text, background and outline colour. Each has either a list of preset
// buttons or a switch, a swatch with a pick button, and a slider. Without is-color-settings
// nothing is added and label is left alone.
void VEXPropertiesView::AddTmColor(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease sub = rir_data_get_obj(settings, rir_property_name(property));
    if (!rir_data_get_bool(sub, "is-color-settings"))
        return;
    auto *title = new QLabel(utf8(rir_property_description(property)));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(10);
    auto bindFn = [this, property](QObject *o) { return bind(property, o); };

    struct Entry
    {
        const char *present;
        const char *label;
        // Null for the text colour, which has no switch and is always enabled.
        const char *on;
        const char *locked; // the template keeps the switch as it is
        const char *colour;
        // Key of the value the slider edits. For the outline this is its thickness, from 1 to 20
        // without a percent sign, and not an opacity.
        const char *alpha;
        int min, max;
        bool percent;
    };
    // The order matters: the position becomes the "index" property of the controls, and
    // TMTextColorChanged uses it to look into its own key tables.
    const Entry entries[] = {
        {"is-color", "TextMotion.Text", nullptr, nullptr, "text-color", "text-color-alpha", 0, 100, true},
        {"is-bk-color", "textmotion.background", "is-bk-color-on", "is-bk-init-color-on", "bk-color", "bk-color-alpha",
         0, 100, true},
        {"is-outline-color", "textmotion.outline", "is-outline-color-on", "is-outline-init-color-on", "outline-color",
         "outline-color-line", 1, 20, false},
    };
    for (int index = 0; index < 3; ++index) {
        const Entry &e = entries[index];
        if (!rir_data_get_bool(sub, e.present))
            continue;
        // An entry's label and controls share the next free row. Rows counted from the entry's
        // index would put the controls beside another entry's label once a preset row's spacer
        // has taken a row.
        const int row = grid->rowCount();
        // The outline has no preset list. For the other two, a filled list replaces the switch,
        // swatch and slider, and the loop goes on to the next entry.
        const char *presetKey = index == 0 ? "text-color-list" : index == 1 ? "bk-color-list" : nullptr;
        const QString presets = presetKey ? utf8(rir_data_get_string(sub, presetKey)) : QString();
        if (!presets.isEmpty()) {
            grid->addWidget(subLabel(e.label), row, 0);
            if (index == 1)
                grid->setAlignment(Qt::AlignLeft);
            creatColorList(grid, row, index, rir_data_get_int(sub, e.colour), presets, bindFn);
            continue;
        }
        QWidget *head = nullptr;
        VEXCheckBox *toggle = nullptr;
        if (e.on) {
            auto *frame = new QFrame;
            if (index == 1)
                frame->setObjectName("colorFrame");
            auto *box = new QHBoxLayout(frame);
            box->setSpacing(6);
            box->setContentsMargins(0, 0, 0, 0);
            box->setAlignment(Qt::AlignLeft);
            auto *text = new QLabel(utf8(Str(e.label)));
            text->setWordWrap(true);
            text->setObjectName("bk_outlineLabel");
            toggle = new TMCheckBox;
            toggle->setObjectName("checkBox");
            toggle->setProperty("index", index);
            toggle->setChecked(rir_data_get_bool(sub, e.on));
            toggle->setDisabled(rir_data_get_bool(sub, e.locked));
            box->addWidget(text);
            box->addWidget(toggle);
            VEXWidgetInfo *info = bind(property, toggle);
            connect(toggle, &VEXCheckBox::clicked, info, &VEXWidgetInfo::ControlChanged);
            head = frame;
        } else {
            head = subLabel(e.label);
        }
        grid->addWidget(head, row, 0);
        auto *swatchRow = new QHBoxLayout;
        swatchRow->setAlignment(Qt::AlignLeft);
        swatchRow->setSpacing(0);
        auto *swatch = new QLabel;
        swatch->setObjectName("colorLabel");
        swatch->setProperty("index", index);
        swatch->setAlignment(Qt::AlignCenter);
        setLabelColor(swatch, rir_data_get_int(sub, e.colour), 0, true);
        auto *pick = new QPushButton;
        pick->setObjectName("textColorBtn");
        swatchRow->addWidget(swatch);
        swatchRow->addWidget(pick);
        grid->addLayout(swatchRow, row, 1);
        // The swatch and not the button is the bound object, so the handler can read the present
        // colour from the label's text and repaint it after a choice.
        VEXWidgetInfo *swatchInfo = bind(property, swatch);
        connect(pick, &QPushButton::clicked, swatchInfo, &VEXWidgetInfo::ControlChanged);
        auto *sliderLabel = new QLabel(utf8(Str(index == 2 ? "textmotion.thickness" : "textmotion.opacity")));
        sliderLabel->setObjectName("sliderLabel");
        grid->addWidget(sliderLabel, row, 2);
        auto *sliderRow = new QHBoxLayout;
        sliderRow->setSpacing(20);
        sliderRow->setContentsMargins(0, 0, 0, 0);
        addSliderRow(this, property, index, e.min, e.max, 1, int(rir_data_get_int(sub, e.alpha)), sliderRow, e.percent,
                     QString(), bindFn);
        grid->addLayout(sliderRow, row, 3);
        // The controls start in the state of the switch, and the connection below keeps them in
        // step with it. Rows without a switch are always on.
        const bool enabled = toggle ? toggle->isChecked() : true;
        setLayoutEnable(swatchRow, enabled);
        setLayoutEnable(sliderRow, enabled);
        sliderLabel->setEnabled(enabled);
        if (toggle)
            connect(toggle, &VEXCheckBox::clicked, this, [swatchRow, sliderRow, sliderLabel](bool on) {
                setLayoutEnable(swatchRow, on);
                setLayoutEnable(sliderRow, on);
                sliderLabel->setEnabled(on);
            });
    }
    finishSection(layout, title, grid, nullptr, grid, 10);
    label = title; // named and disabled with the property by the row's completion
}

void VEXWidgetInfo::TMTextColorChanged(const char *name)
{
    rir_data_t *settings = view->viewSettings();
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRData fresh =
        copyKeys(old, {"is-color-settings", "is-color", "text-color", "text-color-alpha", "text-color-change",
                       "is-text-color-alpha", "text-color-list", "is-bk-color", "is-bk-color-on", "is-bk-init-color-on",
                       "bk-color", "is-bk-color-alpha", "bk-color-alpha", "bk-color-list", "is-outline-color",
                       "is-outline-color-on", "is-outline-init-color-on", "outline-color", "outline-color-line"});
    const QString objectName = object ? object->objectName() : QString();
    // A missing index property reads as 0, which is the text colour. The slider and switch
    // branches therefore test isValid before they use it.
    const int index = object ? object->property("index").toInt() : -1;
    // These tables follow the order of the entries in AddTmColor: 0 text, 1 background, 2 outline.
    static const char *const alphaKeys[] = {"text-color-alpha", "bk-color-alpha", "outline-color-line"};
    static const char *const colourKeys[] = {"text-color", "bk-color", "outline-color"};
    static const char *const alphaSteps[] = {"property window:text-color-alpha ", "property window:bk-color-alpha ",
                                             "property window:outline-color-line "};
    static const char *const colourSteps[] = {"property window:text-color ", "property window:bk-color ",
                                              "property window:outline-color "};
    if ((objectName == "spinBox" || objectName == "slider") && object->property("index").isValid()) {
        if (index >= 0 && index < 3)
            rir_data_set_int(fresh, alphaKeys[index], object->property("value").toInt());
        if (objectName == "spinBox" && index >= 0 && index < 3)
            VEX_PROP_STEP(alphaSteps[index]);
    } else if (objectName == "checkBox" && object->property("index").isValid()) {
        const bool on = static_cast<VEXCheckBox *>(object)->isChecked();
        if (index == 1)
            rir_data_set_bool(fresh, "is-bk-color-on", on);
        else if (index == 2)
            rir_data_set_bool(fresh, "is-outline-color-on", on);
        // Index 0 has no switch, so a change is stored and logged for the background and the
        // outline alone.
        if (index == 1 || index == 2)
            VEX_PROP_STEP(index == 1 ? "property window:is-bk-color " : "property window:is-outline-color ");
    } else if (objectName == "group") {
        const int id = static_cast<QButtonGroup *>(object)->checkedId();
        if (id >= 0)
            rir_data_set_int(fresh, "color-tab", id);
        VEX_PROP_STEP("property window:color-tab ");
    } else if (objectName == "colorListGroup") {
        QAbstractButton *checked = static_cast<QButtonGroup *>(object)->checkedButton();
        if (!checked)
            return;
        if (index >= 0 && index < 3)
            VEX_PROP_STEP(colourSteps[index]);
        const long long colour = checked->property("color").toString().toLongLong();
        // Marks the text colour as chosen by the user; background and outline have no such flag.
        if (index == 0)
            rir_data_set_bool(fresh, "text-color-change", true);
        if (index >= 0 && index < 3)
            rir_data_set_int(fresh, colourKeys[index], colour);
        rir_data_set_obj(settings, name, fresh);
        if (VEXPropertiesView *pv = productView())
            QMetaObject::invokeMethod(pv, &VEXPropertiesView::RefreshProperties, Qt::QueuedConnection);
        return;
    } else if (auto *swatch = qobject_cast<QLabel *>(object)) {
        QColor chosen = VEXColorDialogView::getColor(QColor(swatch->text()), view->parentWidget(),
                                                     utf8(rir_property_description(property)));
        // An invalid colour means the dialog gave no choice. Returning here leaves the settings
        // and the swatch as they were.
        if (!chosen.isValid())
            return;
        // Opacity has a key of its own, edited by the slider, so the colour is always stored fully
        // opaque.
        chosen.setAlpha(255);
        if (index >= 0 && index < 3)
            VEX_PROP_STEP(colourSteps[index]);
        if (VEXPropertiesView *pv = productView())
            pv->setLabelColor(swatch, vex_qcolor_to_qint64(chosen), 0, false);
        if (index >= 0 && index < 3) {
            if (index == 0)
                rir_data_set_bool(fresh, "text-color-change", true);
            rir_data_set_int(fresh, colourKeys[index], vex_qcolor_to_qint64(chosen));
        }
    }
    rir_data_set_obj(settings, name, fresh);
}

// Builds the motion section: a pair of on and off buttons for the repeat, and a speed slider that
// can be used while motion is on. Without is-motion-settings nothing is added and label is left
// alone.
void VEXPropertiesView::AddTmMotion(rir_property_t *property, QFormLayout *layout, QLabel *&label)
{
    RIRDataAutoRelease sub = rir_data_get_obj(settings, rir_property_name(property));
    if (!rir_data_get_bool(sub, "is-motion-settings"))
        return;
    auto *title = new QLabel(utf8(rir_property_description(property)));
    auto *section = new QFormLayout;
    section->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    section->setHorizontalSpacing(20);
    section->setVerticalSpacing(0);
    auto *frame = new QFrame;
    frame->setFrameStyle(0);
    auto *row = new QHBoxLayout(frame);
    row->setAlignment(Qt::AlignLeft);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    auto *group = new VEXRadioButtonGroup(frame);
    group->setObjectName("group2");
    const QStringList texts = {utf8(Str("textmotion.repeat.motion.on")), utf8(Str("textmotion.retpeat.motion.off"))};
    for (int i = 0; i < 2; ++i) {
        auto *button = new VEXRadioButton(texts[i], frame);
        button->setObjectName(texts[i]);
        group->addButton(button, i);
        row->addWidget(button);
    }
    section->addItem(new QSpacerItem(10, 6, QSizePolicy::Fixed, QSizePolicy::Fixed));
    section->addRow(subLabel("textmotion.repeat.off"), frame);

    auto *speedRow = new QHBoxLayout;
    speedRow->setContentsMargins(0, 0, 0, 0);
    speedRow->setSpacing(20);
    addSliderRow(
        this, property, -1, vex_property_tm_text_min(property, VEX_PROPERTY_TM_MOTION),
        vex_property_tm_text_max(property, VEX_PROPERTY_TM_MOTION),
        std::max(1, vex_property_tm_text_step(property, VEX_PROPERTY_TM_MOTION)),
        int(rir_data_get_int(sub, "text-motion-speed")), speedRow, true, QString(),
        [this, property](QObject *o) { return bind(property, o); }, true);
    const long long motion = rir_data_get_int(sub, "text-motion");
    // The button order is the reverse of the stored number: a stored 1 checks button 0, "on", and
    // a stored 0 checks button 1, "off".
    if (VEXRadioButton *b = group->button(motion == 1 ? 0 : 1))
        b->setChecked(true);
    setLayoutEnable(speedRow, motion != 0);
    VEXWidgetInfo *info = bind(property, group);
    // Button 0 is "on", so the speed controls are enabled for id 0 before the choice is stored.
    connect(group, &VEXRadioButtonGroup::idClicked, info, [speedRow, info](int id) {
        setLayoutEnable(speedRow, id == 0);
        info->ControlChanged();
    });
    QLabel *speed = subLabel("textmotion.speed");
    speed->setProperty("moveDown", "3");
    speed->setIndent(0);
    section->addItem(new QSpacerItem(10, 21, QSizePolicy::Fixed, QSizePolicy::Fixed));
    section->addRow(speed, speedRow);
    speedRow->setEnabled(rir_data_get_bool(sub, "is-text-motion-speed"));
    finishSection(layout, title, section, section, nullptr, 20);
    label = title; // named and disabled with the property by the row's completion
}

void VEXWidgetInfo::TMTextMotionChanged(const char *name)
{
    rir_data_t *settings = view->viewSettings();
    RIRDataAutoRelease old = rir_data_get_obj(settings, name);
    RIRData fresh = copyKeys(old, {"is-motion-settings", "text-motion", "is-text-motion-speed", "text-motion-speed"});
    const QString objectName = object ? object->objectName() : QString();
    if (objectName == "spinBox" || objectName == "slider") {
        rir_data_set_int(fresh, "text-motion-speed", object->property("value").toInt());
        if (objectName == "slider")
            VEX_PROP_STEP("property window:text-motion-speed ");
    } else if (objectName == "group2") {
        const int id = static_cast<VEXRadioButtonGroup *>(object)->checkedId();
        // Turns the button id back into the stored number: id 0 gives |0 - 1| = 1, on, and id 1
        // gives |1 - 1| = 0, off. It must stay the inverse of the mapping in AddTmMotion.
        if (id >= 0)
            rir_data_set_int(fresh, "text-motion", std::abs(id - 1));
        VEX_PROP_STEP("property window:text-motion ");
    }
    rir_data_set_obj(settings, name, fresh);
}
