/*
 * Declares a frame that receives collection changes by name and path, and the plain struct that
 * holds its child widgets. The frame reports a request for the manager window through one signal
 * and leaves the opening to whoever connects to it.
 */
#pragma once
// The list that drops down under the collection menu button: the collections
// in the manager window's order, the current one marked, and a bar that opens
// the manager window.
#include <ISceneCollections.h>

#include <QFrame>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class VEXLabel;
class VEXSceneCollectionListView;

// Holds pointers without owning the widgets: Qt's parent chain, which starts at the frame,
// destroys them.
struct Ui_VEXSceneCollectionManagement
{
    QVBoxLayout *verticalLayout = nullptr;
    VEXSceneCollectionListView *listview = nullptr;
    QFrame *buttonFrame = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    VEXLabel *managementLabel = nullptr;
    QPushButton *goBtn = nullptr;
};

class VEXSceneCollectionManagement : public QFrame
{
    Q_OBJECT
public:
    explicit VEXSceneCollectionManagement(QWidget *parent = nullptr);
    ~VEXSceneCollectionManagement() override;

    void InitDefaultCollectionText(const QList<VEXSceneCollectionData> &records);
    void AddSceneCollection(const QString &name, const QString &path);
    void RemoveSceneCollection(const QString &name, const QString &path);
    void RenameSceneCollection(const QString &oldName, const QString &oldPath, const QString &newName,
                               const QString &newPath);
    void SetCurrentText(const QString &name, const QString &path);
    void Resize(int rows);
    QList<VEXSceneCollectionData> GetDatas() const;
    // Exposes the live widgets; the struct is deleted with the frame, so the pointer must not be
    // kept beyond it.
    Ui_VEXSceneCollectionManagement *form() const { return ui; }

public slots:
    void OnTriggerEnterEvent(const QString &name, const QString &path);

signals:
    void ShowSceneCollectionView();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Ui_VEXSceneCollectionManagement *ui = nullptr;
};
