/*
 * Runs the window that edits the filters of one source: two lists split by the async output flag,
 * a preview, and a settings form for the current row. User actions change the source through rir
 * calls, and the source's signals then bring the lists up to date, with static handlers passing
 * the work on through RunOnObjectThread. List items hold references to their filters, and isAsync
 * records which list the copy, paste, reset and drag code works on. Undo steps keep UUIDs and JSON
 * instead of pointers, so they don't depend on this window still being open.
 */
#include "RIRBasicFilters.h"

#include <ClickableLabel.h>
#include <FocusList.h>
#include <RIRQTDisplay.h>
#include <RIRApp.h>
#include <VEXDialogButtonBox.h>
#include <VEXMessageBox.h>
#include <VEXNameDialog.h>
#include <list-items.h>
#include <properties-view.hpp>
#include <qt-wrappers.h>
#include <scene-dock-main.h>
#include <source-list-host.h>
#include <undo_stack.h>
#include <vex-frontend-api.h>
#include <vex-ui-css.h>

#include <rir/base.h>
#include <rir/graphics.h>
#include <rir/rir-data.h>
#include <rir/rir-display.h>
#include <rir/rir-source-info.h>

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <vector>
#include <object-thread-call.h>

using vex::scenedock::Text;
namespace host = vex::sourcelist;

namespace {

// The analytics kind of the filter-use record.
constexpr int kFilterUseAnalog = 5;

// The static is built on first use and starts with no hooks set. An unset hook makes the window
// fall back to its own delegate, row or form, so callers test a hook before calling it.
FilterWindowForms &productForms()
{
    static FilterWindowForms forms;
    return forms;
}

// A weak reference at file scope: the copy can be pasted in another filter window, but copying
// doesn't keep the filter alive. Once the filter is gone, CopiedFilter gives an empty source.
RIRWeakSource g_copiedFilter;

// This one flag decides the list a filter belongs to. AddFilter, RemoveFilter and ReorderFilters
// share the test, so a filter is looked up in the same list it was put in.
bool IsAsyncFilter(rir_source_t *filter)
{
    return (rir_source_get_output_flags(filter) & RIR_SOURCE_ASYNC) != 0;
}

QFrame *Line(QWidget *parent, const char *name, QFrame::Shape shape)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(shape);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton *ListButton(QWidget *parent, const char *name, const char *accessible)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFlat(true);
    // In a dialog, push buttons are auto-default from the start, and Return would press the one
    // that has the focus. The constructor makes Close the default button instead.
    button->setAutoDefault(false);
    button->setMaximumSize(22, 22);
    button->setAccessibleName(QString::fromLatin1(accessible));
    return button;
}

// Carries the widgets of one list from BuildList to setupUi, which copies the pointers into the
// form. It owns nothing; the widgets belong to their Qt parents.
struct ListSet
{
    QFrame *widget;
    QLabel *label;
    ClickableLabel *empty;
    FocusList *list;
    QPushButton *add, *remove, *down, *up;
};

// Builds one half of the left side: title, hint for an empty list, the list and its four buttons.
// The object names come from the prefix, so both halves are made by the same code yet can be told
// apart by name.
ListSet BuildList(QWidget *parent, const char *prefix, const char *titleKey)
{
    const QString p = QString::fromLatin1(prefix);
    // "effect" becomes "Effect" for the button names, which gives addEffectFilter and
    // moveEffectFilterDown, while the other names use the prefix as it stands, as in effectWidget.
    const QString cap = p.left(1).toUpper() + p.mid(1);
    ListSet set{};
    set.widget = new QFrame(parent);
    set.widget->setObjectName(p + QStringLiteral("Widget"));
    set.widget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    set.widget->setMinimumWidth(210);
    auto *layout = new QVBoxLayout(set.widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    set.label = new QLabel(Text(titleKey), set.widget);
    set.label->setObjectName(p + QStringLiteral("Label"));
    set.empty = new ClickableLabel(Text("Basic.Filters.Empty"), set.widget);
    set.empty->setObjectName(p + QStringLiteral("EmptyDesLabel"));
    set.empty->setAlignment(Qt::AlignCenter);
    set.empty->setWordWrap(true);
    set.list = new FocusList(set.widget);
    set.list->setObjectName(p + QStringLiteral("Filters"));
    set.list->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    // Makes the list emit customContextMenuRequested, which ConnectForm ties to the window's own
    // menu.
    set.list->setContextMenuPolicy(Qt::CustomContextMenu);
    set.list->setDropIndicatorShown(false);
    set.list->setDragEnabled(true);
    // A drag can only reorder rows inside the same list. The model then emits rowsMoved, and
    // FiltersMoved hands the new place on to the source.
    set.list->setDragDropMode(QAbstractItemView::InternalMove);
    set.list->setDefaultDropAction(Qt::MoveAction);
    set.list->setSpacing(0);
    set.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *controls = new QFrame(set.widget);
    controls->setObjectName(p + QStringLiteral("ControlWidget"));
    auto *row = new QHBoxLayout(controls);
    row->setSpacing(10);
    row->setContentsMargins(0, 0, 0, 0);
    // qPrintable points into a temporary that lives until the end of this statement. That is long
    // enough, because ListButton copies the name into a QString.
    set.add = ListButton(controls, qPrintable(QStringLiteral("add%1Filter").arg(cap)), "Add");
    set.remove = ListButton(controls, qPrintable(QStringLiteral("remove%1Filter").arg(cap)), "Remove");
    set.down = ListButton(controls, qPrintable(QStringLiteral("move%1FilterDown").arg(cap)), "MoveDown");
    set.up = ListButton(controls, qPrintable(QStringLiteral("move%1FilterUp").arg(cap)), "MoveUp");
    // A stretch here and another after the buttons keep the four of them centred.
    row->addStretch();
    for (QPushButton *b : {set.add, set.remove, set.down, set.up})
        row->addWidget(b);
    row->addStretch();
    layout->addWidget(set.label);
    // Hint and list both take the spare height, because they stand in for each other:
    // UpdateFilters shows the hint when the list has no rows and the list otherwise.
    layout->addWidget(set.empty, 1);
    layout->addWidget(set.list, 1);
    layout->addWidget(controls);
    return set;
}

// Records the add or remove of a filter: one side removes it by name, the other loads it back.
void RecordAddRemove(const QString &label, rir_source_t *source, rir_source_t *filter, bool added)
{
    // With no undo stack the add or remove still stands; it just leaves no undo step.
    undo_stack *stack = host::UndoStack();
    if (!stack)
        return;
    // The scene that is current now is remembered by UUID, so that undo and redo can switch back
    // to it before they touch the filter.
    RIRSource sceneSource = host::CurrentSceneSource();
    const std::string sceneUuid = sceneSource ? rir_source_get_uuid(sceneSource) : "";
    // The small record for the removing side: the filter's name and the UUID of the source that
    // owns it.
    RIRDataAutoRelease named(rir_data_create());
    rir_data_set_string(named.Get(), "fname", rir_source_get_name(filter));
    rir_data_set_string(named.Get(), "suuid", rir_source_get_uuid(source));
    // The full record for the loading side: everything needed to rebuild the filter, plus the
    // owner's UUID under a key of its own, since the saved filter doesn't otherwise say here where
    // it belongs.
    RIRDataAutoRelease saved(rir_save_source(filter));
    rir_data_set_string(saved.Get(), "undo_uuid", rir_source_get_uuid(source));
    // The JSON is copied into strings because the data objects are released when this function
    // returns, while the undo step lives on.
    const std::string namedJson = rir_data_get_json(named.Get());
    const std::string savedJson = rir_data_get_json(saved.Get());
    auto selectScene = [sceneUuid] {
        RIRSourceAutoRelease scene(rir_get_source_by_uuid(sceneUuid.c_str()));
        host::SetCurrentScene(scene.Get());
    };
    // Finds owner and filter afresh on each run, because both may have been rebuilt or deleted
    // since the step was recorded. If either is missing, the step changes no filter.
    auto removeIt = [selectScene](const std::string &json) {
        selectScene();
        RIRDataAutoRelease data(rir_data_create_from_json(json.c_str()));
        RIRSourceAutoRelease owner(rir_get_source_by_uuid(rir_data_get_string(data.Get(), "suuid")));
        if (!owner.Get())
            return;
        RIRSourceAutoRelease f(rir_source_get_filter_by_name(owner.Get(), rir_data_get_string(data.Get(), "fname")));
        if (f.Get())
            rir_source_filter_remove(owner.Get(), f.Get());
    };
    // Rebuilds the filter from its saved JSON and attaches it to the owner. The local reference is
    // dropped at the end of the block, so the owner's own hold is what keeps the filter.
    auto loadIt = [selectScene](const std::string &json) {
        selectScene();
        RIRDataAutoRelease data(rir_data_create_from_json(json.c_str()));
        RIRSourceAutoRelease owner(rir_get_source_by_uuid(rir_data_get_string(data.Get(), "undo_uuid")));
        if (!owner.Get())
            return;
        RIRSourceAutoRelease f(rir_load_source(data.Get()));
        if (f.Get())
            rir_source_filter_add(owner.Get(), f.Get());
    };
    // The callbacks and their texts swap together. Undoing an add removes by name and redoing it
    // loads; for a delete it is the other way round. Each callback must get its own record, since
    // removeIt reads "suuid" and "fname" while loadIt reads "undo_uuid".
    if (added)
        stack->add_action(label, removeIt, loadIt, namedJson, savedJson, false);
    else
        stack->add_action(label, loadIt, removeIt, savedJson, namedJson, false);
}

// The name editor of the filter lists: the whole row wide, its text selected, and Return,
// Enter and Escape kept for the editor instead of the window's shortcuts.
class FilterItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Lets eventFilter below see the editor's key events. The cast is needed because
        // createEditor is const, while an event filter has to be a non-const object.
        editor->installEventFilter(const_cast<FilterItemDelegate *>(this));
        return editor;
    }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The delegate is created with the list as its parent, so the width can be taken from the
        // list's viewport. 210 is the fallback and equals the minimum width BuildList sets.
        auto *list = qobject_cast<QListWidget *>(parent());
        const int width = list && list->viewport() ? list->viewport()->width() : 210;
        editor->setGeometry(0, option.rect.top(), width, option.rect.height());
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->selectAll();
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // Qt sends ShortcutOverride before it tries shortcuts. Accepting it turns the key into an
        // ordinary key press for the editor; otherwise Return would trigger the rename action's
        // shortcut and Escape could close the window.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                event->accept();
                return true;
            }
        }
        // Other events go to the base class, which handles committing and closing the editor.
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

// A filter by its UUID: filters are private sources, which the UUID look-up leaves out.
RIRSource FilterByUuid(const char *uuid)
{
    // The enumeration takes a plain callback without captures, so this struct carries the wanted
    // UUID in and the match out.
    struct Search
    {
        const char *uuid;
        RIRSource found;
    } search{uuid, RIRSource()};
    // A null or empty UUID matches nothing and skips the enumeration.
    if (!uuid || !*uuid)
        return {};
    rir_enum_all_sources(
        [](void *param, rir_source_t *candidate) {
            auto *s = static_cast<Search *>(param);
            const char *own = rir_source_get_uuid(candidate);
            // Returning true goes on to the next source, returning false ends the enumeration.
            if (!own || strcmp(own, s->uuid) != 0)
                return true;
            // Takes a reference of its own, so the match stays valid after the enumeration has
            // ended.
            s->found = RIRSource(candidate);
            return false;
        },
        &search);
    return search.found;
}

// True for the OK button alone, so any other answer leaves the filter where it is.
bool QueryRemove(QWidget *parent, rir_source_t *filter)
{
    const QString name = QString::fromUtf8(rir_source_get_name(filter));
    // Korean puts the name before the question.
    const bool korean = App() && QString::fromUtf8(App()->GetLocale()) == QLatin1String("ko-KR");
    const QString question = Text("ConfirmRemove.Text.title");
    // The two-line form: the second line stands on its own, elided, as the question.
    return VEXMessageBox::question(parent, Text("ConfirmRemove.Title"), korean ? name : question,
                                   korean ? question : name, QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                   QDialogButtonBox::NoButton) == QDialogButtonBox::Ok;
}

// Asks for a free filter name, proposing base, "base 2", "base 3" ...; false when cancelled.
bool AskFilterName(QWidget *parent, rir_source_t *source, const QString &base, std::string &result)
{
    // The outer loop asks again after an empty or a taken name. It ends with a free name in result
    // or with false when the dialog is cancelled.
    for (;;) {
        // The proposal is worked out again in each round from base, not from what was typed. With
        // "Sharpen" and "Sharpen 2" taken, the loop tries both, then stops at "Sharpen 3", which
        // the look-up doesn't find.
        QString proposal = base;
        for (int n = 2;; ++n) {
            RIRSourceAutoRelease taken(rir_source_get_filter_by_name(source, proposal.toUtf8().constData()));
            if (!taken.Get())
                break;
            proposal = QStringLiteral("%1 %2").arg(base).arg(n);
        }
        if (!VEXNameDialog::AskForName(parent, Text("Basic.Filters.AddFilter.Title"),
                                       Text("Basic.Filters.AddFilter.Text"), result, proposal, 100))
            return false;
        if (result.empty()) {
            RIRMessageBox::warning(parent, Text("Alert.Title"), Text("NoNameEntered.Text"));
            continue;
        }
        // The proposal was free, but the user may have typed something else, so the answer itself
        // has to be looked up too.
        RIRSourceAutoRelease existing(rir_source_get_filter_by_name(source, result.c_str()));
        if (existing.Get()) {
            RIRMessageBox::warning(parent, Text("Alert.Title"), Text("NameExists.Text"));
            continue;
        }
        return true;
    }
}

} // namespace

// One row of a list: a check box for the enabled state, the name and a menu button. It writes to
// the filter when clicked and follows the filter's signals, so changes made elsewhere, such as an
// undone rename, show here as well.
FilterListRow::FilterListRow(rir_source_t *filter_, QWidget *parent) : QWidget(parent), filter(filter_)
{
    setObjectName(QStringLiteral("VEXFiltersItemView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(17, 0, 8, 0);
    visibleButton = new QCheckBox(this);
    visibleButton->setObjectName(QStringLiteral("visibleButton"));
    visibleButton->setChecked(rir_source_enabled(filter_));
    nameLabel = new QLabel(QString::fromUtf8(rir_source_get_name(filter_)), this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setToolTip(nameLabel->text());
    advButton = new QPushButton(this);
    advButton->setObjectName(QStringLiteral("advButton"));
    layout->addWidget(visibleButton);
    layout->addWidget(nameLabel, 1);
    layout->addWidget(advButton);
    // Uses clicked, not toggled: clicked comes from the user alone, so the setChecked call in
    // SourceEnabled doesn't send the state back to the filter.
    connect(visibleButton, &QCheckBox::clicked, this, [this](bool on) { rir_source_set_enabled(filter, on); });
    // The menu opens at the cursor, and the flag tells the window which of its two lists this row
    // belongs to.
    connect(advButton, &QPushButton::clicked, this,
            [this] { emit OnCreateCustomContextMenu(QCursor::pos(), IsAsyncFilter(filter)); });
    // The handlers get this object as raw data, so the connections must not outlive the row.
    signal_handler_t *handler = rir_source_get_signal_handler(filter_);
    enableSignal.Connect(handler, "enable", &FilterListRow::OnEnable, this);
    renameSignal.Connect(handler, "rename", &FilterListRow::OnRename, this);
}

// Copies the flag out of params before handing over, so the lambda doesn't touch data that belongs
// to the signal call.
void FilterListRow::OnEnable(void *data, calldata_t *params)
{
    auto *window = static_cast<FilterListRow *>(data);
    RunOnObjectThread(window,
                      [window, value = bool(calldata_bool(params, "enabled"))] { window->SourceEnabled(value); });
}

void FilterListRow::OnRename(void *data, calldata_t *params)
{
    // The name is turned into a QString here for the same reason, and a null name becomes an empty
    // one.
    const char *name = calldata_string(params, "new_name");
    auto *window = static_cast<FilterListRow *>(data);
    RunOnObjectThread(window,
                      [window, value = QString(QString::fromUtf8(name ? name : ""))] { window->SourceRenamed(value); });
}

void FilterListRow::SourceEnabled(bool enabled)
{
    // When the click came from this very box, the state already matches and nothing needs to
    // change.
    if (visibleButton->isChecked() != enabled)
        visibleButton->setChecked(enabled);
}

void FilterListRow::SourceRenamed(const QString &name)
{
    nameLabel->setText(name);
    nameLabel->setToolTip(name);
}

// Creates the widgets and actions and lays them out, but connects nothing; ConnectForm does that
// afterwards. Actions are owned by the window, widgets by the content area or the frames inside
// it.
void Ui_RIRBasicFilters::setupUi(QWidget *window, QWidget *content)
{
    // The shortcuts for moving are set here; the constructor sets those for rename and remove.
    actionRenameFilter = new QAction(Text("Rename"), window);
    actionRenameFilter->setObjectName(QStringLiteral("actionRenameFilter"));
    actionMoveDown = new QAction(Text("Basic.MainMenu.Edit.Order.MoveDown"), window);
    actionMoveDown->setObjectName(QStringLiteral("actionMoveDown"));
    actionMoveDown->setShortcut(QKeySequence(QStringLiteral("Ctrl+Down")));
    actionMoveUp = new QAction(Text("Basic.MainMenu.Edit.Order.MoveUp"), window);
    actionMoveUp->setObjectName(QStringLiteral("actionMoveUp"));
    actionMoveUp->setShortcut(QKeySequence(QStringLiteral("Ctrl+Up")));
    actionRemoveFilter = new QAction(Text("Remove"), window);
    actionRemoveFilter->setObjectName(QStringLiteral("actionRemoveFilter"));

    auto *verticalLayout = new QVBoxLayout(content);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    verticalLayout->setSpacing(0);
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    horizontalLayout->setSpacing(0);
    verticalLayout->addLayout(horizontalLayout);

    auto *lists = new QVBoxLayout();
    lists->setObjectName(QStringLiteral("verticalLayout_2"));
    lists->setSpacing(0);
    const ListSet async = BuildList(content, "async", "Basic.Filters.AsyncFilters");
    separatorLine = Line(content, "separatorLine", QFrame::HLine);
    const ListSet effect = BuildList(content, "effect", "Basic.Filters.EffectFilters");
    // ListButton turned this off; it is turned on again for this one button.
    effect.remove->setAutoDefault(true);
    lists->addWidget(async.widget);
    lists->addWidget(separatorLine);
    lists->addWidget(effect.widget);
    // The sets are local, so their pointers are copied to the members that the rest of the window
    // uses.
    asyncWidget = async.widget;
    asyncLabel = async.label;
    asyncEmptyDesLabel = async.empty;
    asyncFilters = async.list;
    addAsyncFilter = async.add;
    removeAsyncFilter = async.remove;
    moveAsyncFilterDown = async.down;
    moveAsyncFilterUp = async.up;
    effectWidget = effect.widget;
    effectLabel = effect.label;
    effectEmptyDesLabel = effect.empty;
    effectFilters = effect.list;
    addEffectFilter = effect.add;
    removeEffectFilter = effect.remove;
    moveEffectFilterDown = effect.down;
    moveEffectFilterUp = effect.up;

    auto *right = new QFrame(content);
    right->setObjectName(QStringLiteral("rightContainerLayout"));
    right->setMinimumWidth(200);
    right->setFrameShape(QFrame::NoFrame);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    previewFrame = new QFrame(right);
    previewFrame->setObjectName(QStringLiteral("previewFrame"));
    previewFrame->setFrameShape(QFrame::NoFrame);
    auto *previewLayout = new QVBoxLayout(previewFrame);
    previewLayout->setObjectName(QStringLiteral("verticalLayout_7"));
    previewLayout->setContentsMargins(0, 0, 0, 0);
    preview = new RIRQTDisplay(previewFrame);
    preview->setObjectName(QStringLiteral("preview"));
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    preview->setMinimumHeight(150);
    previewLayout->addWidget(preview);
    propertiesFrame = new QFrame(right);
    propertiesFrame->setObjectName(QStringLiteral("propertiesFrame"));
    propertiesFrame->setFrameShape(QFrame::NoFrame);
    // Left empty here. UpdatePropertiesView puts the form of the current filter into this layout
    // and takes the old one away.
    propertiesLayout = new QVBoxLayout(propertiesFrame);
    propertiesLayout->setObjectName(QStringLiteral("propertiesLayout"));
    propertiesLayout->setContentsMargins(10, 7, 10, 10);
    auto *buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
    buttons->setSizeConstraint(QLayout::SetMaximumSize);
    property_buttonBox = new VEXDialogButtonBox(right);
    property_buttonBox->setObjectName(QStringLiteral("property_buttonBox"));
    // The constructor fetches these two buttons back by their standard roles and connects them.
    property_buttonBox->setStandardButtons(QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Close);
    buttons->addWidget(property_buttonBox);
    rightLayout->addWidget(previewFrame);
    // The stretch gives spare height to the settings form, while the preview keeps to its own size
    // demands.
    rightLayout->addWidget(propertiesFrame, 1);
    rightLayout->addWidget(Line(right, "separatorLine_3", QFrame::HLine));
    rightLayout->addLayout(buttons);

    horizontalLayout->addLayout(lists);
    horizontalLayout->addWidget(Line(content, "separatorLine_2", QFrame::VLine));
    horizontalLayout->addWidget(right, 1);
}

// Must run after setupUi, whose pointers it uses, and before UpdateFilters, whose setCurrentRow
// relies on the currentRowChanged connection to build the first form. The slot names follow Qt's
// connectSlotsByName pattern, so a call to that as well could connect them a second time.
void RIRBasicFilters::ConnectForm()
{
    connect(ui->addAsyncFilter, &QPushButton::clicked, this, &RIRBasicFilters::on_addAsyncFilter_clicked);
    connect(ui->removeAsyncFilter, &QPushButton::clicked, this, &RIRBasicFilters::on_removeAsyncFilter_clicked);
    connect(ui->moveAsyncFilterUp, &QPushButton::clicked, this, &RIRBasicFilters::on_moveAsyncFilterUp_clicked);
    connect(ui->moveAsyncFilterDown, &QPushButton::clicked, this, &RIRBasicFilters::on_moveAsyncFilterDown_clicked);
    connect(ui->asyncFilters, &QListWidget::currentRowChanged, this,
            &RIRBasicFilters::on_asyncFilters_currentRowChanged);
    connect(ui->asyncFilters, &QWidget::customContextMenuRequested, this,
            &RIRBasicFilters::on_asyncFilters_customContextMenuRequested);
    connect(ui->asyncFilters, &FocusList::GotFocus, this, &RIRBasicFilters::on_asyncFilters_GotFocus);
    connect(ui->addEffectFilter, &QPushButton::clicked, this, &RIRBasicFilters::on_addEffectFilter_clicked);
    connect(ui->removeEffectFilter, &QPushButton::clicked, this, &RIRBasicFilters::on_removeEffectFilter_clicked);
    connect(ui->moveEffectFilterUp, &QPushButton::clicked, this, &RIRBasicFilters::on_moveEffectFilterUp_clicked);
    connect(ui->moveEffectFilterDown, &QPushButton::clicked, this, &RIRBasicFilters::on_moveEffectFilterDown_clicked);
    connect(ui->effectFilters, &QListWidget::currentRowChanged, this,
            &RIRBasicFilters::on_effectFilters_currentRowChanged);
    connect(ui->effectFilters, &QWidget::customContextMenuRequested, this,
            &RIRBasicFilters::on_effectFilters_customContextMenuRequested);
    connect(ui->effectFilters, &FocusList::GotFocus, this, &RIRBasicFilters::on_effectFilters_GotFocus);
    connect(ui->actionRemoveFilter, &QAction::triggered, this, &RIRBasicFilters::on_actionRemoveFilter_triggered);
    connect(ui->actionMoveUp, &QAction::triggered, this, &RIRBasicFilters::on_actionMoveUp_triggered);
    connect(ui->actionMoveDown, &QAction::triggered, this, &RIRBasicFilters::on_actionMoveDown_triggered);
    connect(ui->actionRenameFilter, &QAction::triggered, this, &RIRBasicFilters::on_actionRenameFilter_triggered);
}

// Turns the weak reference into a strong one, so the filter can't vanish while the caller uses it.
// The result is empty when nothing was copied or the copied filter no longer exists.
RIRSource RIRBasicFilters::CopiedFilter()
{
    return g_copiedFilter ? RIRGetStrongRef(g_copiedFilter) : RIRSource();
}

void RIRBasicFilters::ClearCopiedFilter()
{
    g_copiedFilter = nullptr;
}

// The order counts: build the form, connect it, set the delegates, disable the buttons, and fill
// the lists only after that, because filling them already runs the row slots. A null source is
// allowed and gives a window with both lists hidden.
RIRBasicFilters::RIRBasicFilters(QWidget *parent, RIRSource source_)
    : VEXDialogView(parent), ui(std::make_unique<Ui_RIRBasicFilters>()), source(source_)
{
    // Registers the type with Qt under this name, so it can travel in queued signals.
    qRegisterMetaType<RIRSource>("RIRSource");
    // The handlers get this as raw data; the destructor disconnects them one by one.
    if (source) {
        signal_handler_t *handler = rir_source_get_signal_handler(source);
        addSignal.Connect(handler, "filter_add", &RIRBasicFilters::RIRSourceFilterAdded, this);
        removeSignal.Connect(handler, "filter_remove", &RIRBasicFilters::RIRSourceFilterRemoved, this);
        reorderSignal.Connect(handler, "reorder_filters", &RIRBasicFilters::RIRSourceReordered, this);
        removeSourceSignal.Connect(handler, "remove", &RIRBasicFilters::SourceRemoved, this);
        renameSourceSignal.Connect(handler, "rename", &RIRBasicFilters::SourceRenamed, this);
    }
    ui->setupUi(this, content());
    ConnectForm();
    // Escape closes it as its Close button does; an open name editor keeps its own Escape.
    setEscapeCloseEnabled(true);

    const QSize size = calcSize(QSize(930, 700));
    initSize(size);
    resize(size);
    setResizeEnabled(false);
    // Hidden for now; UpdateFilters decides for each list whether the hint or the list is shown.
    ui->asyncEmptyDesLabel->hide();
    ui->effectEmptyDesLabel->hide();
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    for (QListWidget *list :
         {static_cast<QListWidget *>(ui->asyncFilters), static_cast<QListWidget *>(ui->effectFilters)}) {
        // The delegate from the hook goes first; the window's own one steps in when there is no
        // hook or it returns null.
        QStyledItemDelegate *delegate = productForms().delegate ? productForms().delegate(list) : nullptr;
        if (!delegate)
            delegate = new FilterItemDelegate(list);
        list->setItemDelegate(delegate);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The new name is read from the editor as it closes, not from the item's text, so
        // FilterNameEdited can refuse it before it reaches the filter.
        connect(delegate, &QStyledItemDelegate::closeEditor, this,
                [this, list](QWidget *editor) { FilterNameEdited(editor, list); });
        connect(list->model(), &QAbstractItemModel::rowsMoved, this, &RIRBasicFilters::FiltersMoved);
    }
    const char *name = source ? rir_source_get_name(source) : "";
    setWindowTitle(Text("Basic.Filters.Title").arg(QString::fromUtf8(name ? name : "")));

    ui->actionRemoveFilter->setShortcut(QKeySequence(Text("Del")));
    copyAction = new QAction(Text("Copy"), this);
    copyAction->setShortcut(QKeySequence::Copy);
    connect(copyAction, &QAction::triggered, this, &RIRBasicFilters::CopyFilter);
    pasteAction = new QAction(Text("Paste"), this);
    pasteAction->setShortcut(QKeySequence::Paste);
    // A filter copied in an earlier filter window can be pasted here right away if it still
    // exists.
    pasteAction->setEnabled(bool(CopiedFilter()));
    connect(pasteAction, &QAction::triggered, this, &RIRBasicFilters::PasteFilter);
    // Both actions are added to both halves, so they are reachable whichever list is hidden for
    // this source.
    for (QWidget *w : {static_cast<QWidget *>(ui->effectWidget), static_cast<QWidget *>(ui->asyncWidget)}) {
        w->addAction(copyAction);
        w->addAction(pasteAction);
    }
    // An action's shortcut works only once the action is attached to a widget; being a member of
    // the form isn't enough.
    addAction(ui->actionRenameFilter);
    addAction(ui->actionRemoveFilter);
    addAction(ui->actionMoveUp);
    addAction(ui->actionMoveDown);
    if (RIRApp *app = App())
        installEventFilter(app->CreateShortcutFilter(parent ? static_cast<QObject *>(parent) : this));

    // An empty list is hidden behind its hint, so the hint has to offer the menu itself, or
    // nothing could be pasted there by mouse. The point passed is a dummy, since CustomContextMenu
    // reads the cursor position.
    connect(ui->asyncEmptyDesLabel, &ClickableLabel::rightclicked, this, [this] { CustomContextMenu(QPoint(), true); });
    connect(ui->effectEmptyDesLabel, &ClickableLabel::rightclicked, this,
            [this] { CustomContextMenu(QPoint(), false); });
    QPushButton *close = ui->property_buttonBox->button(QDialogButtonBox::Close);
    QPushButton *reset = ui->property_buttonBox->button(QDialogButtonBox::RestoreDefaults);
    if (close) {
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        close->setDefault(true);
    }
    if (reset)
        connect(reset, &QPushButton::clicked, this, &RIRBasicFilters::ResetFilters);

    // Off until a row becomes current. This must come before UpdateFilters, or it would switch off
    // the buttons that the first current row has just enabled.
    for (QPushButton *b : {ui->removeAsyncFilter, ui->moveAsyncFilterDown, ui->moveAsyncFilterUp,
                           ui->removeEffectFilter, ui->moveEffectFilterDown, ui->moveEffectFilterUp})
        b->setEnabled(false);
    if (reset)
        reset->setEnabled(false);

    const uint32_t flags = source ? rir_source_get_output_flags(source) : 0;
    const bool audio = flags & RIR_SOURCE_AUDIO;
    const bool video = flags & RIR_SOURCE_VIDEO;
    const bool async = flags & RIR_SOURCE_ASYNC;
    // What the source can produce decides which halves are shown. A source with audio alone keeps
    // the first list, retitled for audio, and loses the effect list. A source with video alone
    // keeps just the effect list. One with audio and async video shows both under their usual
    // titles.
    if (!audio && !async) {
        ui->asyncWidget->hide();
        ui->separatorLine->hide();
    }
    if (!video) {
        ui->effectWidget->hide();
        ui->separatorLine->hide();
        ui->asyncLabel->setText(Text("Basic.Filters.AudioFilters"));
    } else if (audio && !async) {
        ui->asyncLabel->setText(Text("Basic.Filters.AudioFilters"));
    }

    if (source) {
        // Counts this window as a viewer of the source; the destructor takes the count back with
        // rir_source_dec_showing.
        rir_source_inc_showing(source);
        ui->preview->show();
        const rir_source_type type = rir_source_get_type(source);
        // The display handle exists only after DisplayCreated, so the draw callback is added then.
        // previewConnected remembers it, so that closing or destroying the window removes a
        // callback that was really added.
        if (type == RIR_SOURCE_TYPE_INPUT || type == RIR_SOURCE_TYPE_SCENE) {
            connect(ui->preview, &RIRQTDisplay::DisplayCreated, this, [this](RIRQTDisplay *display) {
                rir_display_add_draw_callback(display->GetDisplayHandle(), &RIRBasicFilters::DrawPreview, this);
                previewConnected = true;
            });
        }
    }
    // While a name is being edited, the delegate keeps Return for the editor, so this shortcut
    // doesn't start a second edit.
    ui->actionRenameFilter->setShortcut(QKeySequence(Qt::Key_Return));
    // Selects the first rows, which runs the row slots and builds the first settings form.
    UpdateFilters();
    vex_set_css(this, {QStringLiteral("RIRBasicFilters")});
    setTabOrder(ui->moveEffectFilterUp, ui->asyncFilters);
    blog(LOG_INFO, "RIRBasicFilters UI Inited (UI : %p , Source : %p)", static_cast<void *>(this),
         static_cast<void *>(source.Get()));
}

RIRBasicFilters::~RIRBasicFilters()
{
    // The callback draws with a raw pointer to this window, so it must be gone before the members
    // are. After closeEvent the flag is false and the removal isn't repeated.
    if (previewConnected && ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), &RIRBasicFilters::DrawPreview, this);
    if (source)
        rir_source_dec_showing(source);
    // Deletes the items and with them the references to the filters that they hold.
    ClearListItems(ui->asyncFilters);
    ClearListItems(ui->effectFilters);
    blog(LOG_INFO, "RIRBasicFilters UI Released (UI : %p , Source : %p)", static_cast<void *>(this),
         static_cast<void *>(source.Get()));
    // Disconnected in the reverse of the order they were connected, ending the last use of this as
    // handler data.
    updatePropertiesSignal.Disconnect();
    renameSourceSignal.Disconnect();
    removeSourceSignal.Disconnect();
    reorderSignal.Disconnect();
    removeSignal.Disconnect();
    addSignal.Disconnect();
}

void RIRBasicFilters::Init()
{
    show();
}

void RIRBasicFilters::closeEvent(QCloseEvent *event)
{
    // The base class decides first. If the close is refused, the preview keeps drawing and nothing
    // is saved.
    VEXDialogView::closeEvent(event);
    if (!event->isAccepted())
        return;
    // Done here and not just in the destructor, because a closed window object can live on for a
    // while and would go on drawing.
    if (previewConnected && ui->preview->GetDisplayHandle())
        rir_display_remove_draw_callback(ui->preview->GetDisplayHandle(), &RIRBasicFilters::DrawPreview, this);
    previewConnected = false;
    host::SaveProject();
}

// Runs for filters added by this window, by undo or by other code, so it is the one place where a
// single new filter gets its row. The lambda's own reference keeps the filter alive until the row
// exists.
void RIRBasicFilters::RIRSourceFilterAdded(void *data, calldata_t *params)
{
    auto *filter = static_cast<rir_source_t *>(calldata_ptr(params, "filter"));
    auto *window = static_cast<RIRBasicFilters *>(data);
    RunOnObjectThread(window, [window, value = RIRSource(filter)] { window->AddFilter(value); });
}

// The reference held by the lambda matters most here: the source has let go of the filter, and
// RemoveFilter still needs its flags, name and id.
void RIRBasicFilters::RIRSourceFilterRemoved(void *data, calldata_t *params)
{
    auto *filter = static_cast<rir_source_t *>(calldata_ptr(params, "filter"));
    auto *window = static_cast<RIRBasicFilters *>(data);
    RunOnObjectThread(window, [window, value = RIRSource(filter)] { window->RemoveFilter(value); });
}

// The signal brings no new positions, so the window reads the whole order from the source again.
void RIRBasicFilters::RIRSourceReordered(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasicFilters *>(data);
    RunOnObjectThread(window, [window] { window->ReorderFilters(); });
}

// The window has nothing left to edit once its source is removed. It closes the usual way, through
// closeEvent, which also stops the preview.
void RIRBasicFilters::SourceRemoved(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasicFilters *>(data);
    RunOnObjectThread(window, [window] { window->close(); });
}

void RIRBasicFilters::SourceRenamed(void *data, calldata_t *params)
{
    const char *name = calldata_string(params, "new_name");
    // The title is finished here, so the lambda carries a plain string and doesn't need params.
    const QString title = Text("Basic.Filters.Title").arg(QString::fromUtf8(name ? name : ""));
    auto *window = static_cast<RIRBasicFilters *>(data);
    RunOnObjectThread(window, [window, title] { window->setWindowTitle(title); });
}

void RIRBasicFilters::UpdateProperties(void *data, calldata_t *)
{
    auto *window = static_cast<RIRBasicFilters *>(data);
    RunOnObjectThread(window, [window] { window->RefreshPropertiesForm(); });
}

// Does nothing when there is no form or when the form is not the generic one.
void RIRBasicFilters::RefreshPropertiesForm()
{
    if (auto *form = qobject_cast<RIRPropertiesView *>(view.data()))
        form->ReloadProperties();
}

// Draws the source as large as it fits without distortion, centred in the display. For a 600 x 300
// display and a 1920 x 1080 source, 2.0 is wider than 1.78, so the height decides: scale is
// 300/1080, w is 533, h is 300, left is 300 - 266 = 34 and top is 0.
void RIRBasicFilters::DrawPreview(void *data, uint32_t cx, uint32_t cy)
{
    auto *window = static_cast<RIRBasicFilters *>(data);
    rir_source_t *shown = window->source;
    if (!shown)
        return;
    // A source without a picture reports size 0; raising it to 1 keeps the divisions below valid.
    const uint32_t sw = std::max(1u, rir_source_get_width(shown));
    const uint32_t sh = std::max(1u, rir_source_get_height(shown));
    const double windowAspect = double(cx) / double(cy);
    const double sourceAspect = double(sw) / double(sh);
    float scale;
    int w, h;
    if (windowAspect > sourceAspect) {
        scale = float(cy) / float(sh);
        w = int(sourceAspect * double(cy));
        h = int(cy);
    } else {
        scale = float(cx) / float(sw);
        w = int(cx);
        h = int(double(cx) / sourceAspect);
    }
    const int left = int(cx) / 2 - w / 2;
    const int top = int(cy) / 2 - h / 2;
    // Viewport, projection and the sRGB setting are shared drawing state, so they are saved here
    // and put back in reverse order at the end.
    gs_viewport_push();
    gs_projection_push();
    const bool previous = gs_get_linear_srgb();
    gs_set_linear_srgb(true);
    // The projection uses the source's own pixel size, so the source draws itself unscaled and the
    // viewport does the shrinking or enlarging.
    gs_ortho(0.0f, float(sw), 0.0f, float(sh), -100.0f, 100.0f);
    gs_set_viewport(left, top, int(scale * float(sw)), int(scale * float(sh)));
    rir_source_video_render(shown);
    gs_set_linear_srgb(previous);
    gs_projection_pop();
    gs_viewport_pop();
}

// Gives an empty source for row -1, which Qt uses for "no current row", and for a row past the
// end. Callers test the result instead of the row.
RIRSource RIRBasicFilters::FilterAtRow(int row, bool async) const
{
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    if (row < 0)
        return {};
    QListWidgetItem *item = list->item(row);
    return item ? item->data(Qt::UserRole).value<RIRSource>() : RIRSource();
}

// Replaces all hooks at once. Rows and forms look them up each time they are built, so an open
// window picks up new ones for its next row or form, but keeps the delegates it was created with.
void RIRBasicFilters::SetForms(FilterWindowForms forms)
{
    productForms() = std::move(forms);
}

namespace {
// Empty until SetPasteRecorder is called; PasteFilter tests it and pastes without an undo record
// if it isn't set.
RIRBasicFilters::PasteRecorder &pasteRecorder()
{
    static RIRBasicFilters::PasteRecorder recorder;
    return recorder;
}
} // namespace

void RIRBasicFilters::SetPasteRecorder(PasteRecorder recorder)
{
    pasteRecorder() = std::move(recorder);
}

namespace {

// The list item takes the height of its row widget and the 1 px margins the style sheet gives list items
// above and below it. Without it the item kept the height of an empty text line: the row widget, taller,
// hung half a row below the band the list paints and selects under the mouse, and the rows touched.
void FitItemToRow(QListWidgetItem *item, QWidget *row)
{
    constexpr int kItemMargins = 2;
    // The style sheet must be applied before the size is asked for, or the hint would be that of
    // an unstyled widget.
    row->ensurePolished();
    // The hint is raised to the minimum size and then held to the maximum. A hint of 28 px with a
    // minimum of 30 gives 30, and the item becomes 32 px high with its margins.
    const QSize wanted = row->sizeHint().expandedTo(row->minimumSize()).boundedTo(row->maximumSize());
    item->setSizeHint(QSize(wanted.width(), wanted.height() + kItemMargins));
}

} // namespace

// Also called again after a move or a name edit, since both leave the item without its row widget.
// setItemWidget hands the widget to the list, which then deletes it.
void RIRBasicFilters::SetupRow(QListWidget *list, QListWidgetItem *item, rir_source_t *filter)
{
    const FilterWindowForms &forms = productForms();
    // A missing hook and a hook that returns null both lead to the built-in row below.
    if (QWidget *product = forms.row ? forms.row(filter) : nullptr) {
        if (forms.connectRowMenu)
            forms.connectRowMenu(product, this,
                                 [this](const QPoint &pos, bool async) { CustomContextMenu(pos, async); });
        list->setItemWidget(item, product);
        FitItemToRow(item, product);
        return;
    }
    auto *row = new FilterListRow(filter);
    connect(row, &FilterListRow::OnCreateCustomContextMenu, this, &RIRBasicFilters::CustomContextMenu);
    list->setItemWidget(item, row);
    FitItemToRow(item, row);
}

// Rebuilds both lists from the source. The constructor uses it once; later changes come one at a
// time through the signal handlers.
void RIRBasicFilters::UpdateFilters()
{
    if (!source)
        return;
    ClearListItems(ui->effectFilters);
    ClearListItems(ui->asyncFilters);
    rir_source_enum_filters(
        source,
        [](rir_source_t *, rir_source_t *filter, void *param) {
            // focus is false, so the current row is picked once at the end instead of changing
            // with each filter.
            static_cast<RIRBasicFilters *>(param)->AddFilter(RIRSource(filter), false);
        },
        this);
    // The effect list comes second, so when both have rows it ends up with the focus and its first
    // filter with the settings form.
    for (QListWidget *list :
         {static_cast<QListWidget *>(ui->asyncFilters), static_cast<QListWidget *>(ui->effectFilters)}) {
        if (list->count() > 0) {
            list->setCurrentRow(0);
            list->setFocus(Qt::OtherFocusReason);
        }
    }
    // In each half either the list or its hint is visible, depending on whether there are rows.
    ui->asyncFilters->setVisible(ui->asyncFilters->count() > 0);
    ui->asyncEmptyDesLabel->setVisible(ui->asyncFilters->count() == 0);
    ui->effectFilters->setVisible(ui->effectFilters->count() > 0);
    ui->effectEmptyDesLabel->setVisible(ui->effectFilters->count() == 0);
    host::SaveProject();
}

void RIRBasicFilters::AddFilter(RIRSource filter, bool focus)
{
    if (!filter)
        return;
    QListWidget *list = IsAsyncFilter(filter) ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    auto *item = new QListWidgetItem();
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    // The item holds a reference to its filter; FilterAtRow and the loops that look for a filter
    // read it back from here.
    item->setData(Qt::UserRole, QVariant::fromValue(filter));
    list->addItem(item);
    if (focus)
        list->setCurrentItem(item);
    // The item is already in the list at this point, which setItemWidget needs, since it finds the
    // row through the list's model.
    SetupRow(list, item, filter);
}

void RIRBasicFilters::RemoveFilter(RIRSource filter)
{
    if (!filter)
        return;
    QListWidget *list = IsAsyncFilter(filter) ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    for (int row = 0; row < list->count(); ++row) {
        // Compares the source pointers, since a name can change. The caller's reference keeps the
        // filter valid even after the item and its reference are deleted.
        if (list->item(row)->data(Qt::UserRole).value<RIRSource>().Get() == filter.Get()) {
            DeleteListItem(list, list->item(row));
            break;
        }
    }
    const char *name = rir_source_get_name(filter);
    const char *sourceName = source ? rir_source_get_name(source) : nullptr;
    // The source may be gone or nameless by now; then there is neither a log line nor a save.
    if (name && sourceName) {
        blog(LOG_INFO, "User removed filter '%s' (%s) from source '%s'", name, rir_source_get_id(filter), sourceName);
        host::SaveProject();
    }
}

void RIRBasicFilters::ReorderFilter(QListWidget *list, rir_source_t *filter, size_t idx)
{
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        if (item->data(Qt::UserRole).value<RIRSource>().Get() != filter)
            continue;
        // Already in place. This ends the common case early and avoids rebuilding a row for
        // nothing.
        if (size_t(row) == idx)
            return;
        const int current = list->currentRow();
        // Taking the item out of the list loses its row widget, so SetupRow makes a new one after
        // the insert.
        QListWidgetItem *taken = TakeListItem(list, row);
        list->insertItem(int(idx), taken);
        SetupRow(list, taken, filter);
        // Taking out the current row moves the current mark to another one, so it is set again to
        // follow the moved filter.
        if (current == row)
            list->setCurrentRow(int(idx));
        return;
    }
}

// Goes through the source's order and puts the filters in place from the top down. If the rows are
// A, B, C and the source now has C, A, B, then C is moved from row 2 to row 0, and A and B are
// found already in place at 1 and 2.
void RIRBasicFilters::ReorderFilters()
{
    // The source keeps one order for both kinds, while each list counts its own rows. A source
    // order of async X, effect P, async Y gives X row 0, P row 0 and Y row 1.
    struct Counters
    {
        RIRBasicFilters *window;
        size_t async = 0;
        size_t effect = 0;
    } counters{this};
    rir_source_enum_filters(
        source,
        [](rir_source_t *, rir_source_t *filter, void *param) {
            auto *c = static_cast<Counters *>(param);
            if (IsAsyncFilter(filter))
                c->window->ReorderFilter(c->window->ui->asyncFilters, filter, c->async++);
            else
                c->window->ReorderFilter(c->window->ui->effectFilters, filter, c->effect++);
        },
        &counters);
}

void RIRBasicFilters::CheckEnableButtons(bool async, bool enable)
{
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    // An empty list has nothing to remove or move, so enabling is ignored there; disabling goes
    // through in any case.
    if (enable && list->count() == 0)
        return;
    if (async) {
        ui->removeAsyncFilter->setEnabled(enable);
        ui->moveAsyncFilterDown->setEnabled(enable);
        ui->moveAsyncFilterUp->setEnabled(enable);
    } else {
        ui->removeEffectFilter->setEnabled(enable);
        ui->moveEffectFilterDown->setEnabled(enable);
        ui->moveEffectFilterUp->setEnabled(enable);
    }
}

// Makes the list named by isAsync the active one, so isAsync must be set before the call. The
// other list loses its selection and its buttons but keeps its current row, to which it returns
// when it gets the focus.
void RIRBasicFilters::CheckInvertList()
{
    QListWidget *other = isAsync ? static_cast<QListWidget *>(ui->effectFilters) : ui->asyncFilters;
    other->clearSelection();
    CheckEnableButtons(!isAsync, false);
    CheckEnableButtons(isAsync, true);
}

// Shows the settings form for a row and sets list, hint and reset button to match. It runs on row
// changes and on focus changes, so it has to cope with being called again for the same filter.
void RIRBasicFilters::UpdatePropertiesView(int row, bool async)
{
    RIRSource filter = FilterAtRow(row, async);
    // A generic form that edits this filter stays; other forms (a plug-in's own) are built anew.
    if (qobject_cast<RIRPropertiesView *>(view.data()) && filter && RIRGetStrongRef(viewFilter).Get() == filter.Get())
        return;
    if (QPushButton *reset = ui->property_buttonBox->button(QDialogButtonBox::RestoreDefaults))
        reset->setEnabled(bool(filter));
    if (view) {
        // Disconnected first, so the old filter can't ask for a reload of a form that is on its
        // way out.
        updatePropertiesSignal.Disconnect();
        ui->propertiesFrame->setVisible(true);
        view->hide();
        // Deleted later, not at once, so that code of the old form still on the call stack can
        // finish.
        view->deleteLater();
        view = nullptr;
    }
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    QLabel *empty = async ? static_cast<QLabel *>(ui->asyncEmptyDesLabel) : ui->effectEmptyDesLabel;
    // No filter in this row means the list has run empty: the hint takes its place and no form is
    // built.
    if (!filter) {
        list->hide();
        empty->show();
        return;
    }
    list->show();
    empty->hide();
    // The row was changed by code while the focus was elsewhere, so the GotFocus slot hasn't run.
    // This half is made the active one here instead.
    if (!list->hasFocus()) {
        isAsync = async;
        CheckInvertList();
    }
    RIRDataAutoRelease settings(rir_source_get_settings(filter));
    // The form gets the filter as a plain pointer and passes it back to these callbacks, which is
    // why they cast it and capture nothing.
    const PropertiesReloadCallback reload = [](void *obj) {
        return rir_source_properties(static_cast<rir_source_t *>(obj));
    };
    // Applies changes while the user is still adjusting a value, with undo switched off.
    // FilterChangeUndoRedo switches it on again and records the finished change as one step.
    const PropertiesVisualUpdateCb visualUpdate = [](void *obj, rir_data_t *newSettings) {
        if (undo_stack *stack = host::UndoStack())
            stack->disable();
        rir_source_update(static_cast<rir_source_t *>(obj), newSettings);
    };
    const FilterWindowForms &forms = productForms();
    QWidget *form = forms.form
                        ? forms.form(RIRData(settings.Get()), filter.Get(), reload, FilterChangeUndoRedo, visualUpdate)
                        : nullptr;
    // Also reached when the hook has no form of its own for this filter and returns null.
    if (!form)
        form = new RIRPropertiesView(RIRData(settings.Get()), filter.Get(), reload, FilterChangeUndoRedo, visualUpdate);
    // Only a generic form follows the filter's own property changes.
    if (qobject_cast<RIRPropertiesView *>(form))
        updatePropertiesSignal.Connect(rir_source_get_signal_handler(filter), "update_properties",
                                       &RIRBasicFilters::UpdateProperties, this);
    // One label column and one column of slider value boxes for the forms of the list, shown one after
    // another in this place: the sliders of a filter with short labels (Sharpen) stood some 20 px left of
    // the others' (Color Correction), and its narrower value box some 19 px right of theirs.
    if (auto *generic = qobject_cast<RIRPropertiesView *>(form)) {
        // Measures the forms of all filters in this list, not just the one shown. If the widest
        // labels are 80, 112 and 95 px, each form gets a label column of at least 112, and nothing
        // shifts when the user switches between them.
        int widest = 0;
        int widestBox = 0;
        for (int other = 0; other < list->count(); ++other) {
            RIRSource each = FilterAtRow(other, async);
            rir_properties_t *props = each ? rir_source_properties(each.Get()) : nullptr;
            for (rir_property_t *p = props ? rir_properties_first(props) : nullptr; p; rir_property_next(&p)) {
                // The slider box is measured before the test below, because that test skips some
                // properties for their label alone.
                if (rir_property_visible(p))
                    widestBox = std::max(widestBox, generic->sliderBoxWidth(p));
                const char *desc = rir_property_description(p);
                const enum rir_property_type kind = rir_property_get_type(p);
                // Left out of the label width: hidden properties, those without a description, and
                // check boxes, buttons and groups.
                if (!desc || !*desc || !rir_property_visible(p) || kind == RIR_PROPERTY_BOOL ||
                    kind == RIR_PROPERTY_BUTTON || kind == RIR_PROPERTY_GROUP)
                    continue;
                // The probe has the object name "formLabel" and the form as its parent, so the
                // same style rules apply to it and its width matches a real label.
                QLabel probe(QString::fromUtf8(desc), generic);
                probe.setObjectName(QStringLiteral("formLabel"));
                probe.ensurePolished();
                widest = std::max(widest, probe.sizeHint().width());
            }
            if (props)
                rir_properties_destroy(props);
        }
        generic->setLabelColumnMinimum(widest);
        generic->setSliderBoxMinimum(widestBox);
    }
    form->setMinimumHeight(150);
    ui->propertiesLayout->addWidget(form);
    form->show();
    view = form;
    // A weak reference is enough to recognise the filter at the next call, and the form's
    // bookkeeping doesn't keep a removed filter alive.
    viewFilter = RIRGetWeakRef(filter);
}

// The row is -1 when the list has lost its last item; the form is then taken away and the buttons
// are turned off.
void RIRBasicFilters::on_asyncFilters_currentRowChanged(int row)
{
    UpdatePropertiesView(row, true);
    CheckEnableButtons(true, row >= 0);
}

void RIRBasicFilters::on_effectFilters_currentRowChanged(int row)
{
    UpdatePropertiesView(row, false);
    CheckEnableButtons(false, row >= 0);
}

// Moving the focus between the lists changes no row, so currentRowChanged stays silent and the
// form has to be switched here.
void RIRBasicFilters::on_asyncFilters_GotFocus()
{
    if (ui->asyncFilters->count() == 0)
        return;
    // The row number stays the same, but setting it again restores the selection that
    // CheckInvertList cleared when the other list was active.
    ui->asyncFilters->setCurrentRow(ui->asyncFilters->currentRow());
    UpdatePropertiesView(ui->asyncFilters->currentRow(), true);
    isAsync = true;
    CheckInvertList();
}

void RIRBasicFilters::on_effectFilters_GotFocus()
{
    if (ui->effectFilters->count() == 0)
        return;
    ui->effectFilters->setCurrentRow(ui->effectFilters->currentRow());
    UpdatePropertiesView(ui->effectFilters->currentRow(), false);
    isAsync = false;
    CheckInvertList();
}

void RIRBasicFilters::on_asyncFilters_customContextMenuRequested(const QPoint &pos)
{
    CustomContextMenu(pos, true);
}

void RIRBasicFilters::on_effectFilters_customContextMenuRequested(const QPoint &pos)
{
    CustomContextMenu(pos, false);
}

// The position argument is ignored, because the callers measure it from different widgets; the
// cursor position serves for both the hit test and the menu.
void RIRBasicFilters::CustomContextMenu(const QPoint &, bool async)
{
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    QListWidgetItem *item = list->itemAt(list->mapFromGlobal(QCursor::pos()));
    QMenu menu(window());
    menu.setObjectName(QStringLiteral("filterItemMenu"));
    list->setFocus();
    // No submenu is offered when no filter type fits the source.
    if (QMenu *add = CreateAddFilterPopupMenu(async))
        menu.addMenu(add);
    if (item) {
        // Copy, rename, remove and duplicate all work on the current item, so the item under the
        // cursor must become current before the menu opens.
        list->setCurrentItem(item);
        menu.addSeparator();
        menu.addAction(Text("Duplicate"), this, [this, list] { DuplicateItem(list->currentItem()); });
        menu.addSeparator();
        menu.addAction(ui->actionRenameFilter);
        menu.addAction(ui->actionRemoveFilter);
        menu.addSeparator();
        menu.addAction(copyAction);
    }
    // Checked again each time, because the copied filter may have been deleted since, or another
    // window may have copied one.
    pasteAction->setEnabled(bool(CopiedFilter()));
    menu.addAction(pasteAction);
    menu.exec(QCursor::pos());
}

// Lists the filter types that suit this half and this source. Returns null instead of an empty
// menu, so callers must test the result.
QMenu *RIRBasicFilters::CreateAddFilterPopupMenu(bool async)
{
    const uint32_t sourceFlags = source ? rir_source_get_output_flags(source) : 0;
    struct FilterInfo
    {
        std::string type;
        std::string name;
    };
    std::vector<FilterInfo> types;
    const char *type = nullptr;
    for (size_t i = 0; rir_enum_filter_types(i, &type); ++i) {
        // Filter types marked deprecated or disabled are not offered for new filters.
        if (rir_get_source_output_flags(type) & (RIR_SOURCE_DEPRECATED | RIR_SOURCE_CAP_DISABLED))
            continue;
        const char *name = rir_source_get_display_name(type);
        types.push_back({type, name ? name : type});
    }
    // A plain byte comparison of the display names, so capitals sort before small letters.
    std::sort(types.begin(), types.end(), [](const FilterInfo &a, const FilterInfo &b) { return a.name < b.name; });
    auto *menu = new QMenu(Text("Add"), this);
    bool any = false;
    for (const FilterInfo &info : types) {
        const uint32_t ff = rir_get_source_output_flags(info.type.c_str());
        const bool fAudio = ff & RIR_SOURCE_AUDIO, fAsync = ff & RIR_SOURCE_ASYNC, fVideo = ff & RIR_SOURCE_VIDEO;
        const bool sAudio = sourceFlags & RIR_SOURCE_AUDIO, sAsync = sourceFlags & RIR_SOURCE_ASYNC,
                   sVideo = sourceFlags & RIR_SOURCE_VIDEO;
        bool keep;
        // The effect menu takes the types that handle neither audio nor async frames. The other
        // menu takes the rest if the source can feed them: an audio filter needs a source with
        // audio, a filter without audio needs an async source, and one that uses video needs a
        // source with video. An async video filter is thus left out for a source that has audio
        // but no async output.
        if (!async)
            keep = !fAudio && !fAsync;
        else
            keep = (fAudio || fAsync) && (sAudio || sAsync) && (sVideo || !fVideo) && (!fAudio || sAudio) &&
                   (fAudio || sAsync);
        if (!keep)
            continue;
        QAction *action = menu->addAction(QString::fromUtf8(info.name.c_str()));
        action->setData(QString::fromStdString(info.type));
        // The lambda keeps its own copy of the type, since the vector is gone by the time an entry
        // is chosen.
        connect(action, &QAction::triggered, this, [this, t = info.type] { AddNewFilter(t.c_str()); });
        any = true;
    }
    if (!any) {
        delete menu;
        return nullptr;
    }
    return menu;
}

// Creates the filter and attaches it to the source. The row isn't added here; it follows from the
// source's filter_add signal.
void RIRBasicFilters::AddNewFilter(const char *type)
{
    if (!type || !*type || !source)
        return;
    const char *display = rir_source_get_display_name(type);
    std::string name;
    if (!AskFilterName(this, source, QString::fromUtf8(display ? display : type), name))
        return;
    // Created without settings, so the filter starts with its defaults. The auto-release drops
    // this function's reference at the end, after the source has taken the filter.
    RIRSourceAutoRelease filter(rir_source_create(type, name.c_str(), nullptr, nullptr));
    if (!filter.Get()) {
        blog(LOG_WARNING, "Creating filter '%s' failed!", type);
        return;
    }
    blog(LOG_INFO, "User added filter '%s' (%s) to source '%s'", name.c_str(), type, rir_source_get_name(source));
    rir_source_filter_add(source, filter.Get());
    vex_send_analog(AnalogType(kFilterUseAnalog), {{QStringLiteral("filterType"), vex_get_analog_filter_id(type)}});
    // Recorded after the filter was added, as the undo side has to find it by name on this source.
    RecordAddRemove(Text("Undo.Add").arg(QString::fromUtf8(name.c_str())), source, filter.Get(), true);
}

void RIRBasicFilters::AddClicked(bool async)
{
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    // The focus makes this half the active one before the menu opens.
    list->setFocus();
    // The unique_ptr deletes the menu after exec returns; it is null when no type fits.
    std::unique_ptr<QMenu> menu(CreateAddFilterPopupMenu(async));
    if (menu)
        menu->exec(QCursor::pos());
}

void RIRBasicFilters::on_addAsyncFilter_clicked()
{
    AddClicked(true);
}

void RIRBasicFilters::on_addEffectFilter_clicked()
{
    AddClicked(false);
}

void RIRBasicFilters::delete_filter(RIRSource filter)
{
    // Recorded before the removal, so the settings are saved while the filter is still part of its
    // source.
    RecordAddRemove(Text("Undo.Delete").arg(QString::fromUtf8(rir_source_get_name(filter))), source, filter, false);
    rir_source_filter_remove(source, filter);
}

void RIRBasicFilters::RemoveCurrent(bool async)
{
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    // Holds a reference for the whole call, so the filter outlives its list item and the
    // confirmation dialog.
    RIRSource filter = FilterAtRow(list->currentRow(), async);
    if (!filter || !QueryRemove(this, filter))
        return;
    delete_filter(filter);
    // The focus moves over when this list has run empty, because FocusedList, which the shortcuts
    // go by, needs one of the lists to have it.
    if (list->count() == 0) {
        QListWidget *other = async ? static_cast<QListWidget *>(ui->effectFilters) : ui->asyncFilters;
        other->setFocus();
    }
}

// Changes the order in the source and nothing else. The rows follow when the reorder_filters
// signal reaches ReorderFilters.
void RIRBasicFilters::MoveCurrent(bool async, bool up)
{
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    RIRSource filter = FilterAtRow(list->currentRow(), async);
    if (filter)
        rir_source_filter_set_order(source, filter, up ? RIR_ORDER_MOVE_UP : RIR_ORDER_MOVE_DOWN);
}

void RIRBasicFilters::on_removeAsyncFilter_clicked()
{
    RemoveCurrent(true);
}

void RIRBasicFilters::on_removeEffectFilter_clicked()
{
    RemoveCurrent(false);
}

void RIRBasicFilters::on_moveAsyncFilterUp_clicked()
{
    MoveCurrent(true, true);
}

void RIRBasicFilters::on_moveAsyncFilterDown_clicked()
{
    MoveCurrent(true, false);
}

void RIRBasicFilters::on_moveEffectFilterUp_clicked()
{
    MoveCurrent(false, true);
}

void RIRBasicFilters::on_moveEffectFilterDown_clicked()
{
    MoveCurrent(false, false);
}

// Null when neither list itself has the focus, and the shortcuts then do nothing. That is also the
// case while a name editor is open, since the focus is then in the editor, so Del edits text
// instead of removing the filter.
QListWidget *RIRBasicFilters::FocusedList() const
{
    if (ui->asyncFilters->hasFocus())
        return ui->asyncFilters;
    if (ui->effectFilters->hasFocus())
        return ui->effectFilters;
    return nullptr;
}

void RIRBasicFilters::on_actionRemoveFilter_triggered()
{
    if (QListWidget *list = FocusedList())
        RemoveCurrent(list == ui->asyncFilters);
}

void RIRBasicFilters::on_actionMoveUp_triggered()
{
    if (QListWidget *list = FocusedList())
        MoveCurrent(list == ui->asyncFilters, true);
}

void RIRBasicFilters::on_actionMoveDown_triggered()
{
    if (QListWidget *list = FocusedList())
        MoveCurrent(list == ui->asyncFilters, false);
}

void RIRBasicFilters::on_actionRenameFilter_triggered()
{
    if (QListWidget *list = FocusedList())
        EditItem(list->currentItem(), list == ui->asyncFilters);
}

void RIRBasicFilters::RenameAsyncFilter()
{
    EditItem(ui->asyncFilters->currentItem(), true);
}

void RIRBasicFilters::RenameEffectFilter()
{
    EditItem(ui->effectFilters->currentItem(), false);
}

// Opens the name editor in place of the row. FilterNameEdited is its counterpart: it runs when the
// editor closes, rebuilds the row and clears editActive.
void RIRBasicFilters::EditItem(QListWidgetItem *item, bool async)
{
    // One editor at a time, since FilterNameEdited works on a single item and a single flag.
    if (editActive || !item)
        return;
    QListWidget *list = async ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    RIRSource filter = item->data(Qt::UserRole).value<RIRSource>();
    const Qt::ItemFlags flags = item->flags();
    // The item's text is normally empty, because the row widget shows the name. It is filled now
    // so that the editor opens with the current name.
    item->setText(QString::fromUtf8(rir_source_get_name(filter)));
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    item->setFlags(flags | Qt::ItemIsEditable);
    // The row widget would cover the editor, so it is removed first.
    list->setItemWidget(item, nullptr);
    list->editItem(item);
    // The editor is open by now, so the item's earlier flags can be put back.
    item->setFlags(flags);
    editActive = true;
}

void RIRBasicFilters::FilterNameEdited(QWidget *editor, QListWidget *list)
{
    QListWidgetItem *item = list->currentItem();
    RIRSource filter = item ? item->data(Qt::UserRole).value<RIRSource>() : RIRSource();
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!item || !filter || !edit) {
        editActive = false;
        return;
    }
    // Spaces at both ends don't count: "  Blur " becomes "Blur", and a name of spaces alone counts
    // as empty.
    const std::string newName = edit->text().trimmed().toUtf8().toStdString();
    const std::string oldName = rir_source_get_name(filter);
    // Looked up only for a new, non-empty name; with the old name the look-up would find this very
    // filter and report it as taken.
    RIRSourceAutoRelease taken(
        newName != oldName && !newName.empty() ? rir_source_get_filter_by_name(source, newName.c_str()) : nullptr);
    // An unchanged name ends here without a message; a taken or an empty one is reported, and the
    // filter keeps its old name.
    if (newName == oldName || newName.empty() || taken.Get()) {
        item->setText(QString::fromUtf8(oldName.c_str()));
        if (taken.Get())
            RIRMessageBox::information(window(), Text("NameExists.Title"), Text("NameExists.Text"));
        else if (newName.empty())
            RIRMessageBox::information(window(), Text("NoNameEntered.Title"), Text("NoNameEntered.Text"));
    } else {
        blog(LOG_INFO, "User renamed filter '%s' on source '%s' to '%s'", oldName.c_str(), rir_source_get_name(source),
             newName.c_str());
        item->setText(QString::fromUtf8(newName.c_str()));
        rir_source_set_name(filter, newName.c_str());
        if (undo_stack *stack = host::UndoStack()) {
            RIRSource sceneSource = host::CurrentSceneSource();
            const std::string sceneUuid = sceneSource ? rir_source_get_uuid(sceneSource) : "";
            // The step finds the filter by UUID, as its name is exactly what changes. Both
            // directions get the same text, and the names are captured in the two lambdas.
            const std::string uuid = rir_source_get_uuid(filter);
            auto rename = [sceneUuid](const std::string &filterUuid, const std::string &name) {
                RIRSourceAutoRelease scene(rir_get_source_by_uuid(sceneUuid.c_str()));
                host::SetCurrentScene(scene.Get());
                const RIRSource f = FilterByUuid(filterUuid.c_str());
                if (f.Get())
                    rir_source_set_name(f.Get(), name.c_str());
            };
            stack->add_action(
                Text("Undo.Rename").arg(QString::fromUtf8(newName.c_str())),
                [rename, oldName](const std::string &d) { rename(d, oldName); },
                [rename, newName](const std::string &d) { rename(d, newName); }, uuid, uuid, false);
        }
    }
    // The text is cleared again so that it isn't painted beneath the row widget, which SetupRow
    // makes afresh with the name the filter has now.
    item->setText(QString());
    SetupRow(list, item, filter);
    editActive = false;
}

// Adds a copy of the filter to the same source under a name the user confirms. As with a new
// filter, the row comes from the filter_add signal.
void RIRBasicFilters::DuplicateItem(QListWidgetItem *item)
{
    RIRSource filter = item ? item->data(Qt::UserRole).value<RIRSource>() : RIRSource();
    if (!filter)
        return;
    std::string name;
    if (!AskFilterName(this, source, QString::fromUtf8(rir_source_get_name(filter)), name))
        return;
    // The enabled state is read from the original and set on the copy before it is attached, so a
    // switched-off filter gives a switched-off copy.
    const bool enabled = rir_source_enabled(filter);
    RIRSourceAutoRelease copy(rir_source_duplicate(filter, name.c_str(), false));
    if (!copy.Get())
        return;
    blog(LOG_INFO, "User duplicated filter '%s' (%s) from '%s' to source '%s'", name.c_str(),
         rir_source_get_id(copy.Get()), rir_source_get_name(filter), rir_source_get_name(source));
    rir_source_set_enabled(copy.Get(), enabled);
    rir_source_filter_add(source, copy.Get());
}

// Copies from the active list, even if neither list has the focus right now. With no current
// filter it clears the earlier copy and disables pasting.
void RIRBasicFilters::CopyFilter()
{
    QListWidget *list = isAsync ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    RIRSource filter = FilterAtRow(list->currentRow(), isAsync);
    g_copiedFilter = filter ? RIRGetWeakRef(filter) : RIRWeakSource();
    pasteAction->setEnabled(bool(filter));
}

void RIRBasicFilters::PasteFilter()
{
    RIRSource copied = CopiedFilter();
    if (!copied || !source)
        return;
    // The whole filter set is saved before and after the paste, so the recorder can restore either
    // state without knowing which filter was added.
    RIRDataArrayAutoRelease before(rir_source_backup_filters(source));
    rir_source_copy_single_filter(source, copied);
    RIRDataArrayAutoRelease after(rir_source_backup_filters(source));
    const QString label =
        Text("Undo.Filters.Paste.Single")
            .arg(QString::fromUtf8(rir_source_get_name(copied)), QString::fromUtf8(rir_source_get_name(source)));
    // The recorder gets borrowed pointers; both arrays are released when this function returns.
    if (const PasteRecorder &record = pasteRecorder())
        record(label, source, before.Get(), after.Get());
}

// Puts the current filter of the active list back to its defaults after asking, as a step that can
// be undone.
void RIRBasicFilters::ResetFilters()
{
    QListWidget *list = isAsync ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    RIRSource filter = FilterAtRow(list->currentRow(), isAsync);
    if (!filter)
        return;
    if (RIRMessageBox::question(this, Text("ConfirmReset.Title"), Text("ConfirmReset.Text"),
                                QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    const char *id = rir_source_get_id(filter);
    // This filter type is also told to go back to its defaults through its private data, in
    // addition to the clearing of its settings below.
    if (id && strcmp(id, "sound_touch_filter") == 0) {
        RIRDataAutoRelease command(rir_data_create());
        rir_data_set_string(command.Get(), "method", "set_default");
        vex_source_set_private_data(filter, command.Get());
    }
    RIRDataAutoRelease settings(rir_source_get_settings(filter));
    RIRDataAutoRelease empty(rir_data_create());
    // Must come before the settings are cleared, or the undo step would store an empty state as
    // the old one.
    FilterChangeUndoRedo(filter.Get(), settings.Get(), empty.Get());
    rir_data_clear(settings.Get());
    // The generic form is reloaded to show the defaults, and the filter is updated first unless
    // the form defers its updates. Another kind of form is reset through its hook, if there is
    // one.
    if (auto *form = qobject_cast<RIRPropertiesView *>(view.data())) {
        if (!form->deferredUpdates())
            rir_source_update(filter, nullptr);
        form->ReloadProperties();
    } else if (view && productForms().resetForm) {
        productForms().resetForm(view);
    }
}

// Passes a finished drag on to the source. The dragged row is current, so its new place is
// currentRow and srcIdxStart is its old one. Dragging A in A, B, C, D to just before D gives B, C,
// A, D: 0 is less than 2, so the neighbour is C in row 1, and A takes C's index in the source.
void RIRBasicFilters::FiltersMoved(const QModelIndex &, int srcIdxStart, int, const QModelIndex &, int)
{
    QListWidget *list = isAsync ? static_cast<QListWidget *>(ui->asyncFilters) : ui->effectFilters;
    const int current = list->currentRow();
    int neighbour;
    if (srcIdxStart < current)
        neighbour = current - 1;
    else if (srcIdxStart > current)
        neighbour = current + 1;
    else
        return;
    if (list->count() == 0)
        return;
    neighbour = std::clamp(neighbour, 0, list->count() - 1);
    RIRSource moved = FilterAtRow(current, isAsync);
    RIRSource other = FilterAtRow(neighbour, isAsync);
    // The neighbour's index is used instead of the row number, because the source's order counts
    // the filters of both lists and a row counts just one.
    if (moved && other)
        rir_source_filter_set_index(source, moved, rir_source_filter_get_index(source, other));
}

// Records a settings change as an undo step and applies it. It matches the callback type of the
// forms, which is why the filter arrives as a plain pointer, and ResetFilters calls it directly.
void FilterChangeUndoRedo(void *vp, rir_data_t *oldSettings, rir_data_t *newSettings)
{
    auto *filter = static_cast<rir_source_t *>(vp);
    const std::string uuid = rir_source_get_uuid(filter);
    // Packs the UUID and the settings into one text. The settings go in as a JSON string inside
    // the outer JSON, so apply has to parse twice.
    auto state = [&uuid](rir_data_t *settings) {
        RIRDataAutoRelease data(rir_data_create());
        rir_data_set_string(data.Get(), "uuid", uuid.c_str());
        rir_data_set_string(data.Get(), "settings", rir_data_get_json(settings));
        return std::string(rir_data_get_json(data.Get()));
    };
    // Both texts are made before the update at the end, because oldSettings can be the filter's
    // own settings object, as it is in ResetFilters.
    const std::string undoText = state(oldSettings);
    const std::string redoText = state(newSettings);
    undo_stack *stack = host::UndoStack();
    if (stack) {
        // The counterpart of disable in the form's visual update; undo has to be on again before
        // the step is added.
        stack->enable();
        // One function serves undo and redo, since the text alone says which state to restore. If
        // the filter no longer exists, it does nothing.
        auto apply = [](const std::string &text) {
            RIRDataAutoRelease data(rir_data_create_from_json(text.c_str()));
            const RIRSource target = FilterByUuid(rir_data_get_string(data.Get(), "uuid"));
            if (!target.Get())
                return;
            RIRDataAutoRelease current(rir_source_get_settings(target.Get()));
            // Cleared first, so that a value missing from the stored settings returns to its
            // default instead of keeping its present value. This is what makes undo exact when the
            // old state had fewer keys.
            rir_data_clear(current.Get());
            RIRDataAutoRelease settings(rir_data_create_from_json(rir_data_get_string(data.Get(), "settings")));
            rir_source_update(target.Get(), settings.Get());
            rir_source_update_properties(target.Get());
        };
        stack->add_action(Text("Undo.Filters").arg(QString::fromUtf8(uuid.c_str())), apply, apply, undoText, redoText,
                          false);
    }
    // Applied even when there is no undo stack.
    rir_source_update(filter, newSettings);
}
