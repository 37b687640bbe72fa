#pragma once
// A row of the launch wizard's info grid (main thread): a button with an icon,
// one line of information, an optional second line (time, separator, tip) and
// a small loading animation. Its kind picks the look through the style
// property "type".
#include <QPushButton>
#include <QString>

class QTimer;
class Ui_VEXWizardInfoView;

class VEXWizardInfoView : public QPushButton
{
    Q_OBJECT
public:
    enum ViewType { Alert = 0, Calendar = 1, Blog = 2, Que = 3 };

    VEXWizardInfoView(ViewType type, QWidget *parent);
    ~VEXWizardInfoView() override;

    ViewType viewType() const { return m_type; }
    void setInfoView(ViewType type);
    // The second line shows, and the first is enabled, only with a time text.
    void setInfo(const QString &info, const QString &time, const QString &tip);
    void setInfoText(const QString &text);
    void setTimeText(const QString &text);
    void setTipText(const QString &text);
    QString infoText() const;
    QString timeText() const;
    QString tipText() const;
    void loading(bool on);
    bool isLoading() const;

    // The frame the animation shows next, shared by every row of the process.
    static int nextLoadingFrame();

private:
    Ui_VEXWizardInfoView *ui;
    ViewType m_type;
    QString m_loadingPattern;
    QTimer *m_loadingTimer = nullptr;
};
