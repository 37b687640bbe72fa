#pragma once
// The row of platform logos for adding a first channel: one picture button
// per default platform, each showing an add overlay while the pointer is on
// it; the overlay's click starts adding a channel of that platform.
#include <QFrame>

class QHBoxLayout;
class QToolButton;

class DefaultPlatformsAddList : public QFrame
{
    Q_OBJECT
public:
    explicit DefaultPlatformsAddList(QWidget *parent = nullptr);
    ~DefaultPlatformsAddList() override;

    QHBoxLayout *platformsLayout() const { return platforms; }
    QToolButton *platformButton(const QString &objectName) const;

public slots:
    void runBtnCMD() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void addPlatform(const QString &name);
    static void setIcon(QToolButton *button, const QString &name);

    QFrame *content = nullptr;
    QHBoxLayout *platforms = nullptr;
};
