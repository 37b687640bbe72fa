#pragma once
// One channel's row of the live-end summary (main thread): its avatar and
// platform badge, the platform's name, the title line, the counts the
// platform reports and, for some platforms, the share link. The row shows the
// channel record as it was when the row was built.
#include <QFrame>
#include <QString>
#include <QVariantMap>

#include <memory>

class Ui_VEXRazeEndItem;

class VEXRazeEndItem : public QFrame
{
    Q_OBJECT
public:
    VEXRazeEndItem(const QString &channelUuid, QWidget *parent);
    ~VEXRazeEndItem() override;

    // Elides the title line to the row's current width.
    void setNameElideString();
    // A shopping-live channel's row carries the notice button.
    bool needShowTipView() const;
    // "1234567" -> "1,234,567"; text that is not a number shows as 0.
    static QString toThousandsNum(const QString &text);
    QString channelUuid() const;

signals:
    void tipButtonClick();

public slots:
    void shareButtonClicked() const;

private:
    void setupData();
    void combineTwoImage();
    void setupStatusWidget();
    void refreshUIWhenDPIChanged(const QString &platformName);
    void fillFromHandler();

    std::unique_ptr<Ui_VEXRazeEndItem> ui;
    QString shareUrl;
    QVariantMap record;
};
