/*
 * Overlays a picture label with a badge and a name label in opposite corners, by giving the QLabel
 * a layout of its own. Both overlays start hidden and appear once a caller supplies content, and
 * empty content hides them again. The border is independent of them and is switched through the
 * style sheet.
 */
#include "VEXSceneTemplateBorderLabel.h"

#include <QHBoxLayout>

VEXSceneTemplateBorderLabel::VEXSceneTemplateBorderLabel(QWidget *parent) : QLabel(parent)
{
    formLayout = new QHBoxLayout(this);
    formLayout->setSpacing(6);
    formLayout->setContentsMargins(0, 0, 0, 0);
    badgeLabel = new QLabel(this);
    badgeLabel->setObjectName(QStringLiteral("labelAIBadge"));
    badgeLabel->setScaledContents(true);
    nameLabel = new QLabel(this);
    nameLabel->setObjectName(QStringLiteral("sceneNameRoundLabel"));
    formLayout->addWidget(badgeLabel, 0, Qt::AlignLeft | Qt::AlignTop);
    // The expanding spacer takes the spare width and so keeps the two labels at opposite edges.
    formLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    formLayout->addWidget(nameLabel, 0, Qt::AlignRight | Qt::AlignBottom);
    nameLabel->hide();
    // Shown once it is given a badge: empty, it drew a dark notch in the picture's top-left corner.
    badgeLabel->hide();
}

void VEXSceneTemplateBorderLabel::setHasBorder(bool border)
{
    // The selector goes by object name, so the border shows on this label only while it is named
    // imageLabel.
    setStyleSheet(border ? QStringLiteral("#imageLabel { border: 2px solid #EFFC35; }")
                         : QStringLiteral("#imageLabel { border: none; }"));
}

void VEXSceneTemplateBorderLabel::setSceneNameLabel(const QString &name)
{
    nameLabel->setText(name);
    nameLabel->setVisible(!name.isEmpty());
}

void VEXSceneTemplateBorderLabel::showAIBadge(const QPixmap &badge, bool longBadge)
{
    if (badge.isNull()) {
        badgeLabel->hide();
    } else {
        if (badgeLabel->pixmap().isNull()) {
            badgeLabel->setPixmap(badge);
            // Equal minimum and maximum pin the label to a quarter of the pixmap, and
            // scaledContents shrinks the picture to fit: 108 by 108 pixels become 27 by 27.
            badgeLabel->setStyleSheet(QStringLiteral("background:transparent; min-width:%1px;max-width:%1px; "
                                                     "min-height:%2px;max-height:%2px")
                                          .arg(badge.width() / 4)
                                          .arg(badge.height() / 4));
        }
        badgeLabel->show();
    }
    if (longBadge)
        formLayout->setContentsMargins(20, 23, 20, 20);
    else
        formLayout->setContentsMargins(6, 6, 20, 20);
}
