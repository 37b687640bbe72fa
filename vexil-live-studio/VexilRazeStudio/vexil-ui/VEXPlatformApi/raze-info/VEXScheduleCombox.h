#pragma once
// The schedule combo box of the live-information dialogs: a button showing the
// chosen entry's title and time that drops down the entries the dialog gives
// it, counts down a chosen scheduled entry and reports clicks by entry id.
#include "VEXScheComboxItemData.h"

#include <QPointer>
#include <QPushButton>

#include <vector>

class QLabel;
class QListWidget;
class QTimer;
class VEXScheduleComboxMenu;

class VEXScheduleCombox : public QPushButton
{
    Q_OBJECT
public:
    enum VEXScheduleComboxType { Ty_Normal = 0, Ty_Hover = 1, Ty_On = 2, Ty_Disabled = 3 };
    Q_ENUM(VEXScheduleComboxType)

    explicit VEXScheduleCombox(QWidget *parent = nullptr);

    void showScheduleMenu(const std::vector<VEXScheComboxItemData> &items);
    void setupButton(const VEXScheComboxItemData &data);
    void setupButton(const QString &title, const QString &detail);
    void setupButton(const QString &title, const QString &detail, bool showIcon);
    void updateTitle(const QString &title);
    void updateStyle(VEXScheduleComboxType type);
    void setButtonEnable(bool enable);
    bool isMenuNULL() const;
    bool getMenuHide() const;
    void setMenuHideIfNeed();
    QListWidget *listWidget() const;
    VEXScheduleComboxMenu *menu() const { return m_menu; }
    bool isTimerRunning() const;
    void setupTimer();

public slots:
    void updateDetailLabel();

signals:
    void menuItemClicked(const QString &id);
    void menuItemExpired(std::vector<QString> &ids);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPointer<VEXScheduleComboxMenu> m_menu;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QLabel *m_dropLabel = nullptr;
    QString m_fullTitle;
    bool m_showIcon = false;
    VEXScheComboxItemData m_data;
    QTimer *m_timer = nullptr;
};
