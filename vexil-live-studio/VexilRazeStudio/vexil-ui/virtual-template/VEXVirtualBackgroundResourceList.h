#pragma once
// The virtual-background resource list that the properties form embeds (main
// thread): the signals the form connects to by type. The tab view derives
// from it.
#include <QString>
#include <QStringList>
#include <QFrame>

class VEXVirtualBackgroundResourceList : public QFrame
{
    Q_OBJECT
public:
    using QFrame::QFrame;
    ~VEXVirtualBackgroundResourceList() override;

signals:
    void filterButtonClicked();
    void checkState(bool checked);
    void currentResourceChanged(const QString &itemId, int type, const QString &resourcePath,
                                const QString &staticImgPath, const QString &thumbnailPath, bool vexilResource,
                                const QString &foregroundPath, const QString &foregroundStaticImgPath);
    void deleteCurrentResource(const QString &itemId);
    void removeAllMyResource(const QStringList &itemIds);
};
