#pragma once
// One streaming preset row of the business presets tab: the preset's round
// thumbnail, its name with an apply button, its resolution and frame rate,
// bitrate and key-frame interval (main thread).
#include <QFrame>
#include <QString>

class ComplexHeaderIcon;
class QFrame;
class QLabel;
class QPushButton;
class VEXElideLabel;
class ResolutionGuidePage;

// A preset as the row shows it; every field is display text.
struct B2BResolutionPara
{
    QString platformName;
    QString presetName;
    QString resolution;
    QString bitrate;
    QString keyFrameInterval;
    QString thumbnailPath;
};

class B2BResolutionGuideItem : public QFrame
{
    Q_OBJECT
public:
    explicit B2BResolutionGuideItem(QWidget *parent = nullptr);

    // Fills the row and follows the page's thumbnail updates; call once.
    void initialize(const B2BResolutionPara &para, ResolutionGuidePage *page);
    // Enables the name and the apply button.
    void setLinkEnanled(bool enabled);

    const B2BResolutionPara &para() const { return m_para; }
    // The picture the icon shows now (the thumbnail, the service's icon or empty).
    QString shownIconPath() const { return m_iconPath; }

    // Name, resolution, bitrate and interval joined by ":".
    static QString selectionText(const B2BResolutionPara &para);

signals:
    void sigResolutionSelected(const QString &selection);

public slots:
    void setThumbnail();
    void onLinkSelected();

protected:
    void changeEvent(QEvent *event) override;

private:
    B2BResolutionPara m_para;
    QString m_iconPath;
    ComplexHeaderIcon *m_icon = nullptr;
    QFrame *m_middleFrame = nullptr;
    VEXElideLabel *m_name = nullptr;
    QPushButton *m_applyButton = nullptr;
    QLabel *m_fps = nullptr;
    QLabel *m_bitrate = nullptr;
    QLabel *m_keyFrameInterval = nullptr;
};
