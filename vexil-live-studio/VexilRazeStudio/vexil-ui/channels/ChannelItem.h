#pragma once
// One row of the channel settings window: avatar with badge, name (or the
// channel's error) and a check mark. Clicking anywhere on the row toggles it.
#include <QPushButton>
#include <QVariantMap>

class ComplexHeaderIcon;
class QLabel;
class VEXCheckBox;

class ChannelItem : public QPushButton
{
    Q_OBJECT
public:
    explicit ChannelItem(QWidget *parent = nullptr);
    ~ChannelItem() override;

    void setData(const QVariantMap &record);
    const QString &channelID() const { return uuid; }
    QLabel *nameLabel() const { return name; }
    VEXCheckBox *checkBox() const { return check; }

signals:
    void sigSelectionChanged(const QString &uuid, bool isChecked);

public slots:
    void onSelectStateChanged(bool checked);
    void updateTextLabel();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    ComplexHeaderIcon *icon = nullptr;
    QLabel *name = nullptr;
    VEXCheckBox *check = nullptr;
    QVariantMap record;
    QString uuid;
};
