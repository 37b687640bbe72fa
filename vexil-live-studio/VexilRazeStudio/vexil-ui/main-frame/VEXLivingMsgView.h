#pragma once
// The raze-message list (main thread): every toast since the last clear, newest
// first, with its type's icon and its age. A side-bar window; closing hides it.
#include "VEXSideBarDialogView.h"

#include <QList>
#include <QTimer>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

class VEXLivingMsgItem : public QWidget
{
    Q_OBJECT
public:
    VEXLivingMsgItem(const QString &message, qint64 time, int type, QWidget *parent = nullptr);

    void setMsgInfo(const QString &message);
    QString getMsgInfo() const { return m_message; }
    void setTimes(qint64 time) { m_time = time; }
    qint64 getTimes() const { return m_time; }
    void setMsgType(int type) { m_type = type; }
    int getMsgType() const { return m_type; }
    void setToastIcon(int type);
    void updateTimeView(qint64 now);

    QLabel *messageLabel() const { return label_msg; }
    QLabel *timeLabel() const { return label_time; }
    QLabel *iconLabel() const { return label_icon; }

    // The age text of an entry that arrived age milliseconds ago.
    static QString ageText(qint64 age);

private:
    QString m_message;
    qint64 m_time = 0;
    int m_type = 0;
    QLabel *label_icon = nullptr;
    QLabel *label_msg = nullptr;
    QLabel *label_time = nullptr;
};

class VEXLivingMsgView : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    explicit VEXLivingMsgView(DialogInfo info, QWidget *parent = nullptr);
    ~VEXLivingMsgView() override;

    void addMsgItem(const QString &message, qint64 time, int type);
    void clearMsgView();
    void setShow(bool visible);
    void initializeView();
    QString getInfoWithUrl(const QString &message, const QString &url, const QString &linkText) const;
    int messageCount() const { return int(m_items.size()); }
    const QList<VEXLivingMsgItem *> &items() const { return m_items; }
    int currentPage() const;

signals:
    void hideSignal();
    // Shown or hidden: the frame's side-bar button follows.
    void shownChanged(bool shown);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();

    QTimer m_timer;
    qint64 m_now = 0;
    QList<VEXLivingMsgItem *> m_items;
    QStackedWidget *stackedWidget = nullptr;
    QVBoxLayout *livingMsgMainLayout = nullptr;
};
