/*
 * Declares a dialog whose widgets sit in a separate plain struct, so the class itself holds a
 * single pointer to them. Changes to the list arrive as public calls that identify a collection,
 * mostly by name and path together, while user actions arrive through the slots. Two signals carry
 * news outwards, so the window needs no knowledge of its listeners. The order file's path, the
 * start-up merge and the record search are static and can run without a window.
 */
#pragma once
// The collection manager window: every collection in the user's order, a
// search, the add / import / template tiles; it owns the order file
// "sceneCollection.config" in the scenes folder, rewritten after each change
// of the list. Created once, hidden; lives until the process ends.
#include <ISceneCollections.h>

#include <VEXDialogView.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QHBoxLayout;
class QVBoxLayout;
class VEXClickButton;
class VEXHelpIcon;
class VEXSceneCollectionListView;
class VEXSceneTemplateButton;
class VEXSearchLineEdit;

// Plain pointers with no destructor: deleting this struct frees none of the widgets, and each
// pointer is null until it is assigned. The full list and the search results have a list view
// each, so per-row state has to be kept right in two places.
struct Ui_VEXSceneCollectionView
{
    VEXSearchLineEdit *searchLineEdit = nullptr;
    QStackedWidget *stackedWidget = nullptr;
    QWidget *itemPage = nullptr;
    QVBoxLayout *itemLayout = nullptr;
    VEXSceneCollectionListView *listView = nullptr;
    QWidget *noDataPage = nullptr;
    QLabel *noDataIcon = nullptr;
    QLabel *noDataLabel = nullptr;
    QWidget *searchPage = nullptr;
    QVBoxLayout *searchLayout = nullptr;
    VEXSceneCollectionListView *searchListView = nullptr;
    VEXClickButton *newButton = nullptr;
    VEXClickButton *importButton = nullptr;
    VEXSceneTemplateButton *sceneTemplateButton = nullptr;
    QWidget *buttonFrame = nullptr;
    QLabel *tipLabel = nullptr;
    VEXHelpIcon *winHelpLabel = nullptr;
    QPushButton *closeBtn = nullptr;
};

class VEXSceneCollectionView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXSceneCollectionView(QWidget *parent = nullptr);
    ~VEXSceneCollectionView() override;

    // The order file's path.
    static QString ConfigPath();

    void InitDefaultCollectionItem(QList<VEXSceneCollectionData> &list);
    // Returns the list by value, so changing the result does not change the window's own records.
    QList<VEXSceneCollectionData> GetDatas() const;
    void AddSceneCollectionItem(const QString &name, const QString &path, const QString &userLocalPath);
    void RemoveCollectionItem(const QString &name, const QString &path);
    void RenameCollectionItem(const QString &oldName, const QString &oldPath, const QString &newName,
                              const QString &newPath);
    void SetCurrentText(const QString &name, const QString &path);
    void SetCurrentItem(const QString &name, const QString &path);
    // This call and the next identify the collection by name alone; unlike the calls above, they
    // carry no path to tell apart two entries of the same name.
    void AddCollectionUserLocalPath(const QString &name, const QString &localPath);
    void ClearCollectionUserLocalPath(const QString &name);
    void UpdateTimeStampLabel();
    void UpdateMouseLeaveStyle();
    void UpdateDeleteButtonState();
    int GetCollectionItemRow(const QString &name, const QString &path) const;
    // Searches the records passed in, not the window's rows, so it also serves lists that no
    // window shows yet.
    static int FindExistedCollectionData(const QList<VEXSceneCollectionData> &records, const QString &name,
                                         const QString &path);
    void WriteSceneCollectionConfig();
    static void SetMouseStatus(QWidget *widget, const char *status);
    // The start-up merge of the enumerated list with the order file;
    // birthTime gives a file's creation time in ms since the epoch.
    static void InitSceneCollectionConfig(QList<VEXSceneCollectionData> &list,
                                          const std::function<qint64(const QString &)> &birthTime);

    Ui_VEXSceneCollectionView *form() const { return ui; }

signals:
    void currentSceneCollectionChanged(const QString &name, const QString &path);
    void newButtonClicked();

public slots:
    void OnSearchTriggerd(const QString &text);
    void OnSceneCollectionItemRowChanged(int srcIndex, int destIndex);
    void OnScrollBarShow(bool visible);
    void OnTriggerEnterEvent(const QString &name, const QString &path);
    void OnImportFromLocalButtonClicked();
    void OnImportFromOtherButtonClicked();
    void OnShowSceneTemplateView();
    void OnCloseButtonClicked();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void HandleEnterEvent(QObject *object, QEvent *event);
    // The list view and its records are parameters, so one routine can serve either of the form's
    // two list views.
    void UpdateListViewDelBtnStatus(VEXSceneCollectionListView *list, const QList<VEXSceneCollectionData> &records);
    bool searchShown() const;

    Ui_VEXSceneCollectionView *ui = nullptr;
};
