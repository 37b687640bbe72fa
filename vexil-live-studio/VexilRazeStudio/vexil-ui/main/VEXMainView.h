#pragma once
// The frameless main frame that hosts the main window (main thread). Not
// built yet: no title bar, side bar or dialogs; only the content area.
#include <QWidget>

#include <functional>

class QCloseEvent;

class VEXMainView : public QWidget
{
    Q_OBJECT
public:
    explicit VEXMainView(QWidget *parent = nullptr);
    ~VEXMainView() override;

    static VEXMainView *instance();

    void setCloseEventCallback(const std::function<void(QCloseEvent *)> &callback);
    QWidget *content() const { return m_content; }

signals:
    void sideBarButtonClicked(int id);
    void popupSettingView(const QString &page, const QString &item);
    void isshowSignal(bool visible);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *m_content = nullptr;
    std::function<void(QCloseEvent *)> m_closeCallback;
};
