#pragma once
// The picture label of a template preview: selection border, AI badge in the
// top-left corner and a rounded scene-name pill in the bottom-right corner.
#include <QLabel>

class QHBoxLayout;

class VEXSceneTemplateBorderLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXSceneTemplateBorderLabel(QWidget *parent = nullptr);

    void setHasBorder(bool border);
    void setSceneNameLabel(const QString &name);
    // The first badge given stays; longBadge is the detail page's larger inset.
    void showAIBadge(const QPixmap &badge, bool longBadge);

    QLabel *aiBadgeLabel() const { return badgeLabel; }
    QLabel *sceneNameLabel() const { return nameLabel; }

private:
    QHBoxLayout *formLayout = nullptr;
    QLabel *badgeLabel = nullptr;
    QLabel *nameLabel = nullptr;
};
