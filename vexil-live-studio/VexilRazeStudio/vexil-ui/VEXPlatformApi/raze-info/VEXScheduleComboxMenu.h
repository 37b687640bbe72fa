#pragma once
// The schedule combo box's drop-down: a list of entry rows that refreshes its
// count-downs once a second, reports a click by the entry's id and stays open
// on keys (Escape included).
#include "VEXScheComboxItemData.h"

#include <QMenu>

#include <vector>

class QListWidget;
class QListWidgetItem;
class QTimer;
class VEXScheduleComboxItem;

class VEXScheduleComboxMenu : public QMenu
{
    Q_OBJECT
public:
    explicit VEXScheduleComboxMenu(QWidget *parent);

    void setupDatas(const std::vector<VEXScheComboxItemData> &items, int width);
    void addAItem(const QString &detail, const VEXScheComboxItemData &data, int height);
    void itemDidSelect(const QListWidgetItem *item);
    void setHeightAfterShow(int width);
    QListWidget *getListWidget() const { return m_list; }
    bool isTimerRunning() const;
    void setupTimer();

    // The entry's detail text now; expired is set once its resume window ran out.
    static QString getDetailTime(const VEXScheComboxItemData &data, bool &expired);
    static QString formateTheLeftTime(long seconds);

public slots:
    void updateDetailLabel();

signals:
    void scheduleItemClicked(const QString &id);
    void scheduleItemExpired(std::vector<QString> ids);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QListWidget *m_list = nullptr;
    QTimer *m_timer = nullptr;
    std::vector<VEXScheduleComboxItem *> m_items;
};
