#pragma once
// The title-bar logo button with its update mark (main thread).
#include <QPushButton>

class QLabel;

class VEXLogo : public QPushButton
{
    Q_OBJECT

public:
    explicit VEXLogo(QWidget *parent = nullptr);

    void setVisableTips(bool visible);
    bool tipsVisible() const { return m_tips; }
    QString tipsText() const { return m_tipsText; }
    QLabel *updateInfo() const { return m_updateInfo; }

protected:
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setLabelState(const char *property, bool value);

    bool m_tips = false;
    QString m_tipsText;
    QLabel *m_logo = nullptr;
    QLabel *m_updateInfo = nullptr;
};
