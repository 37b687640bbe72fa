#pragma once
// The schedule choice of the cloud business live-information dialog: a
// button that shows the chosen live's title and time and, below it, a list
// of entries to choose from (loading, new live, reserved lives, nothing
// reserved).
#include <QPointer>
#include <QPushButton>
#include <QListWidget>
#include <QString>

struct VEXRazeInfoOCB2BScheduleEntry
{
    enum Type { NewLive = 0, Loading = 1, NothingReserved = 3, Reserved = 4 };
    QString id;
    QString title;
    QString timeText;
    Type type = NewLive;
};

class VEXRazeInfoOCB2BScheduleButton : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXRazeInfoOCB2BScheduleButton(QWidget *parent = nullptr);
    ~VEXRazeInfoOCB2BScheduleButton() override;

    // Fills the list (a nothing-reserved entry only when it is alone) and
    // shows it below the button when it was hidden.
    void showScheduleMenu(const QList<VEXRazeInfoOCB2BScheduleEntry> &entries);
    bool getMenuHide() const;
    bool isMenuNULL() const { return m_menu.isNull(); }
    QListWidget *menu() const { return m_menu; }
    void setupButton(const QString &title, const QString &time);
    void setButtonEnable(bool enable);

signals:
    void menuItemClicked(const QString &id);

private:
    QPointer<QListWidget> m_menu;
};
