#pragma once
// The count of attached products beside the live-information list's title (main thread).
#include <QString>
#include <QWidget>

class VEXRazeInfoOrbinVudizaraRAZEProductCountBadge : public QWidget
{
    Q_OBJECT
public:
    explicit VEXRazeInfoOrbinVudizaraRAZEProductCountBadge(QWidget *parent = nullptr);
    // Shown only for a count of at least 1, when asked and while the network is reachable.
    void setProductCount(int count, bool visible);
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};
