#pragma once
// The filters window of one source (main thread): its audio and asynchronous-video filters
// and its effect filters in two lists, a live preview of the filtered source, the selected
// filter's properties form, and the operations that add, remove, move, rename, duplicate,
// copy, paste and reset filters with their undo entries. The lists follow librir's signals.
#include <rir-metatypes.h>
#include <rir/rir.hpp>

#include <ISourceWindow.h>
#include <VEXDialogView.h>
#include <properties-view.hpp>

#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <memory>

class ClickableLabel;
class FocusList;
class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class RIRQTDisplay;
class VEXDialogButtonBox;

// One row of a filter list: the enable switch, the elided name and a "more" button.
class FilterListRow : public QWidget
{
    Q_OBJECT
public:
    FilterListRow(rir_source_t *filter, QWidget *parent = nullptr);
    QCheckBox *EnableBox() const { return visibleButton; }
    QLabel *NameLabel() const { return nameLabel; }
    QPushButton *MoreButton() const { return advButton; }

signals:
    void OnCreateCustomContextMenu(const QPoint &pos, bool async);

private slots:
    void SourceEnabled(bool enabled);
    void SourceRenamed(const QString &name);

private:
    static void OnEnable(void *data, calldata_t *params);
    static void OnRename(void *data, calldata_t *params);

    RIRSource filter;
    QCheckBox *visibleButton = nullptr;
    QLabel *nameLabel = nullptr;
    QPushButton *advButton = nullptr;
    RIRSignal enableSignal;
    RIRSignal renameSignal;
};

struct Ui_RIRBasicFilters
{
    QAction *actionRenameFilter = nullptr;
    QAction *actionMoveDown = nullptr;
    QAction *actionMoveUp = nullptr;
    QAction *actionRemoveFilter = nullptr;
    QFrame *asyncWidget = nullptr;
    QLabel *asyncLabel = nullptr;
    ClickableLabel *asyncEmptyDesLabel = nullptr;
    FocusList *asyncFilters = nullptr;
    QPushButton *addAsyncFilter = nullptr;
    QPushButton *removeAsyncFilter = nullptr;
    QPushButton *moveAsyncFilterDown = nullptr;
    QPushButton *moveAsyncFilterUp = nullptr;
    QFrame *separatorLine = nullptr;
    QFrame *effectWidget = nullptr;
    QLabel *effectLabel = nullptr;
    ClickableLabel *effectEmptyDesLabel = nullptr;
    FocusList *effectFilters = nullptr;
    QPushButton *addEffectFilter = nullptr;
    QPushButton *removeEffectFilter = nullptr;
    QPushButton *moveEffectFilterDown = nullptr;
    QPushButton *moveEffectFilterUp = nullptr;
    QFrame *previewFrame = nullptr;
    RIRQTDisplay *preview = nullptr;
    QFrame *propertiesFrame = nullptr;
    QVBoxLayout *propertiesLayout = nullptr;
    VEXDialogButtonBox *property_buttonBox = nullptr;
    void setupUi(QWidget *window, QWidget *content);
};

// The row widgets and properties forms the product puts into every filters window;
// the window's own where a factory is unset or gives none.
struct FilterWindowForms
{
    using MenuRequest = std::function<void(const QPoint &globalPos, bool async)>;
    std::function<QWidget *(rir_source_t *filter)> row;
    std::function<QWidget *(RIRData settings, rir_source_t *filter, PropertiesReloadCallback reload,
                            PropertiesUpdateCallback update, PropertiesVisualUpdateCb visualUpdate)>
        form;
    // Connects a product row's context-menu request to the window (context: the window).
    std::function<void(QWidget *row, QObject *context, MenuRequest request)> connectRowMenu;
    // Reloads a product form that the window's own reload does not reach.
    std::function<void(QWidget *form)> resetForm;
    // The item delegate of a filter list (parent: the list); the window's own without one.
    std::function<QStyledItemDelegate *(QListWidget *list)> delegate;
};

class RIRBasicFilters : public VEXDialogView, public ISourceWindow
{
    Q_OBJECT
public:
    RIRBasicFilters(QWidget *parent, RIRSource source);
    ~RIRBasicFilters() override;

    // Process-wide; set before a window opens.
    static void SetForms(FilterWindowForms forms);
    // Records the undo entry of a paste into a source (the main window installs it; without
    // one a paste records nothing): the entry's name and the source's filters before and after.
    using PasteRecorder = std::function<void(const QString &name, rir_source_t *source, rir_data_array_t *before,
                                             rir_data_array_t *after)>;
    static void SetPasteRecorder(PasteRecorder recorder);

    void Init() override;
    RIRSource GetSource() const { return source; }
    Ui_RIRBasicFilters *Form() const { return ui.get(); }
    QWidget *PropertiesView() const { return view; }
    bool AsyncListActive() const { return isAsync; }
    QAction *CopyAction() const { return copyAction; }
    QAction *PasteAction() const { return pasteAction; }

    // The filter copied in any filters window; held weakly for the whole program.
    static RIRSource CopiedFilter();
    static void ClearCopiedFilter();

    // The add menu of a list (null when no filter type fits); owned by the caller.
    QMenu *CreateAddFilterPopupMenu(bool async);
    void AddNewFilter(const char *type);
    void EditItem(QListWidgetItem *item, bool async);
    void DuplicateItem(QListWidgetItem *item);
    RIRSource FilterAtRow(int row, bool async) const;

public slots:
    void UpdateFilters();
    void AddFilter(RIRSource filter, bool focus = true);
    void RemoveFilter(RIRSource filter);
    void ReorderFilters();
    void RenameAsyncFilter();
    void RenameEffectFilter();
    void ResetFilters();
    void CopyFilter();
    void PasteFilter();
    void FiltersMoved(const QModelIndex &srcParent, int srcIdxStart, int srcIdxEnd, const QModelIndex &dstParent,
                      int dstIdx);

private:
    // The form's buttons, lists and actions to their slots below.
    void ConnectForm();

private slots:
    void on_addAsyncFilter_clicked();
    void on_removeAsyncFilter_clicked();
    void on_moveAsyncFilterUp_clicked();
    void on_moveAsyncFilterDown_clicked();
    void on_asyncFilters_currentRowChanged(int row);
    void on_asyncFilters_customContextMenuRequested(const QPoint &pos);
    void on_asyncFilters_GotFocus();
    void on_addEffectFilter_clicked();
    void on_removeEffectFilter_clicked();
    void on_moveEffectFilterUp_clicked();
    void on_moveEffectFilterDown_clicked();
    void on_effectFilters_currentRowChanged(int row);
    void on_effectFilters_customContextMenuRequested(const QPoint &pos);
    void on_effectFilters_GotFocus();
    void on_actionRemoveFilter_triggered();
    void on_actionMoveUp_triggered();
    void on_actionMoveDown_triggered();
    void on_actionRenameFilter_triggered();
    void CustomContextMenu(const QPoint &pos, bool async);
    // Re-reads the shown form's properties (main thread).
    void RefreshPropertiesForm();
    void FilterNameEdited(QWidget *editor, QListWidget *list);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    static void RIRSourceFilterAdded(void *data, calldata_t *params);
    static void RIRSourceFilterRemoved(void *data, calldata_t *params);
    static void RIRSourceReordered(void *data, calldata_t *params);
    static void SourceRemoved(void *data, calldata_t *params);
    static void SourceRenamed(void *data, calldata_t *params);
    static void UpdateProperties(void *data, calldata_t *params);
    static void DrawPreview(void *data, uint32_t cx, uint32_t cy);

    void SetupRow(QListWidget *list, QListWidgetItem *item, rir_source_t *filter);
    void ReorderFilter(QListWidget *list, rir_source_t *filter, size_t idx);
    void UpdatePropertiesView(int row, bool async);
    void CheckEnableButtons(bool async, bool enable);
    void CheckInvertList();
    void RemoveCurrent(bool async);
    void MoveCurrent(bool async, bool up);
    void AddClicked(bool async);
    void delete_filter(RIRSource filter);
    QListWidget *FocusedList() const;

    std::unique_ptr<Ui_RIRBasicFilters> ui;
    RIRSource source;
    QPointer<QWidget> view;
    RIRWeakSource viewFilter;
    QAction *copyAction = nullptr;
    QAction *pasteAction = nullptr;
    RIRSignal addSignal;
    RIRSignal removeSignal;
    RIRSignal reorderSignal;
    RIRSignal removeSourceSignal;
    RIRSignal renameSourceSignal;
    RIRSignal updatePropertiesSignal;
    bool isAsync = false;
    bool editActive = false;
    bool previewConnected = false;
};

// The undo entry of a change made through a filter's properties form; applies the new settings.
void FilterChangeUndoRedo(void *vp, rir_data_t *oldSettings, rir_data_t *newSettings);
