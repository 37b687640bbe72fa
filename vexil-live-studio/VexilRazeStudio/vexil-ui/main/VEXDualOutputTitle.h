#pragma once
// The title bar over the two previews while dual output is shown: one label
// per canvas, greyed while that canvas's preview is hidden.
#include <QFrame>

class QLabel;

class VEXDualOutputTitle : public QFrame
{
    Q_OBJECT
public:
    explicit VEXDualOutputTitle(QWidget *parent = nullptr);

    bool horizontalShown() const { return m_horizontalShown; }
    bool verticalShown() const { return m_verticalShown; }

public slots:
    void showHorizontalDisplay(bool show);
    void showVerticalDisplay(bool show);
    // The channels' platform icons; none are drawn yet.
    void initPlatformIcon() {}

private:
    QLabel *m_horizontal = nullptr;
    QLabel *m_vertical = nullptr;
    bool m_horizontalShown = true;
    bool m_verticalShown = true;
};
