#pragma once
// The virtual-background resource list that the properties form embeds (main
// thread). The module that provides the resources derives its list from this
// class, so that the form connects to its signals by type.
#include <QString>
#include <QStringList>
#include <QWidget>

class VEXVirtualBackgroundResourceList : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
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
