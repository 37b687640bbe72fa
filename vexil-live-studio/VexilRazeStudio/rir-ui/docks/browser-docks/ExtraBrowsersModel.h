#pragma once
// The table of the custom browser docks dialog (main thread): one row per
// dock of the main window and a blank last row in which a new one is typed.
// Edits stay in the model until Apply hands them to the main window.
#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QString>
#include <QVector>

class IExtraBrowserDocks;
class QTableView;

// The delete button of a row; its index follows row removals.
class DelButton : public QPushButton
{
    Q_OBJECT
public:
    explicit DelButton(const QModelIndex &index) : index(index) {}
    QPersistentModelIndex index;
};

// The line edit of a cell being edited.
class EditWidget : public QLineEdit
{
    Q_OBJECT
public:
    EditWidget(QWidget *parent, const QModelIndex &index) : QLineEdit(parent), index(index) {}
    QPersistentModelIndex index;
};

class ExtraBrowsersModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Item
    {
        int prevIdx = -1;
        QString title;
        QString url;
    };

    enum Column { TitleColumn = 0, UrlColumn = 1, DeleteColumn = 2 };

    // parent: the dialog's table view, which shows the delete buttons.
    ExtraBrowsersModel(IExtraBrowserDocks &docks, QTableView *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void Reset();
    void AddDeleteButton(int row, bool disabled);
    // Turns the new row into an item once it has both a title and a URL.
    void CheckToAdd();
    void UpdateItem(const Item &item);
    void Apply();
    void TabSelection(bool forward);

    const QVector<Item> &Items() const { return items; }
    const QVector<int> &Deleted() const { return deleted; }
    QString NewTitle() const { return newTitle; }
    QString NewUrl() const { return newURL; }

public slots:
    void Init();

private:
    void DeleteItem(DelButton *button);

    friend class ExtraBrowsersDelegate;

    IExtraBrowserDocks &docks;
    QTableView *view;
    QVector<Item> items;
    QVector<int> deleted;
    QString newTitle;
    QString newURL;
};
