#pragma once
// The channels bar as far as the capsules need it: one capsule and one folded
// capsule per displayed channel, in display order, following the store's
// additions, changes and removals, and the add-channel window. Not yet: the
// fold view and its switch, the default-platform row, the refresh button,
// the initialisation steps and the scroll buttons.
#include <QFrame>
#include <QMap>
#include <QSharedPointer>

class ChannelCapsule;
class ChannelFoldCapsule;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

class VEXChannelsArea : public QFrame
{
    Q_OBJECT
public:
    explicit VEXChannelsArea(QWidget *parent = nullptr);
    ~VEXChannelsArea() override;

    void addChannel(const QString &id);
    void updateChannelUi(const QString &id);
    void updateAllChannelsUi();
    void updateAllChannelsByDualOutput(bool on);
    void removeChannel(const QString &id);
    // Runs the add-channel window modally; it is gone when this returns.
    void showAddChannelWindow();

    ChannelCapsule *capsule(const QString &id) const;
    ChannelFoldCapsule *foldCapsule(const QString &id) const;
    QStringList capsuleOrder() const;
    QScrollArea *scrollArea() const { return channelScroll; }

private:
    int insertPosition(const QString &id) const;

    QScrollArea *channelScroll = nullptr;
    QWidget *capsuleRowWidget = nullptr;
    QHBoxLayout *capsuleRow = nullptr;
    QVBoxLayout *foldList = nullptr;
    QMap<QString, QSharedPointer<ChannelCapsule>> capsules;
    QMap<QString, QSharedPointer<ChannelFoldCapsule>> folds;
};
