#pragma once
// The pop-up of the loading combo box: one list that shows a loading row, a
// list of titles with the chosen one marked, or one guide-text row. At most
// five rows show; more scroll. A press on the box while it is open closes it.
#include "VEXLoadingComboxItemData.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QStringList>

class QListWidget;
class QListWidgetItem;
class VEXLoadingMenuItem;

class VEXLoadingComboxMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int kNoSelection = -100;

    explicit VEXLoadingComboxMenu(QWidget *parent = nullptr);
    ~VEXLoadingComboxMenu() override;

    void showLoading(QWidget *anchor);
    void showTitleListView(QWidget *anchor, int selectedIndex, const QList<QString> &titles);
    void showTitleItemsView(QWidget *anchor, int selectedIndex, VEXLoadingComboxItemType type,
                            const QList<QString> &titles);
    void showGuideTipView(QWidget *anchor, const QString &text);
    void setSelectedTitleItemIndex(int index) const;
    void setupCornerRadius();

    QListWidget *listWidget() const { return m_list; }
    const QList<VEXLoadingMenuItem *> &items() const { return m_items; }

signals:
    void itemDidSelect(QListWidgetItem *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *m_list = nullptr;
    QList<VEXLoadingMenuItem *> m_items;
    QPointer<QWidget> m_anchor;
};
