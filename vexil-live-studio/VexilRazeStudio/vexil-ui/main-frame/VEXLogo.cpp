#include "main-frame-resources.h"
#include "VEXLogo.h"

#include <main-window-text.h>

#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QSpacerItem>
#include <QVBoxLayout>

VEXLogo::VEXLogo(QWidget *parent) : QPushButton(parent)
{
    vex_init_main_frame_resources();
    setObjectName(QStringLiteral("VEXLogo"));
    setFlat(true);
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    auto *logoBox = new QWidget(this);
    logoBox->setObjectName(QStringLiteral("verticalWidget"));
    auto *column = new QVBoxLayout(logoBox);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    m_logo = new QLabel(logoBox);
    m_logo->setObjectName(QStringLiteral("logo"));
    m_logo->setScaledContents(true);
    column->addWidget(m_logo);
    row->addWidget(logoBox, 0, Qt::AlignLeft | Qt::AlignVCenter);
    row->addSpacerItem(new QSpacerItem(5, 20, QSizePolicy::Fixed, QSizePolicy::Fixed));
    m_updateInfo = new QLabel(QTStr("Main.App.Update.Tips"), this);
    m_updateInfo->setObjectName(QStringLiteral("update_info"));
    m_updateInfo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    m_updateInfo->setScaledContents(true);
    row->addWidget(m_updateInfo, 0, Qt::AlignLeft | Qt::AlignVCenter);

    setWindowTitle(QTStr("Frame"));
    vex_add_css(this, {QStringLiteral("VEXLogo")});
    setCursor(Qt::ArrowCursor);
    setVisableTips(false);
    QPixmap logo(QStringLiteral(":/resource/images/main-logo.png"));
    if (logo.isNull())
        logo.load(QStringLiteral(":/resource/images/main-logo.svg"));
    if (!logo.isNull())
        logo = logo.scaled(560, 72, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_logo->setPixmap(logo);
}

void VEXLogo::setVisableTips(bool visible)
{
    m_updateInfo->setVisible(visible);
    m_tips = visible;
    m_tipsText = m_updateInfo->text();
    setProperty("updateSize", visible);
    vex_flush_style(this);
}

void VEXLogo::setLabelState(const char *property, bool value)
{
    if (!isEnabled())
        return;
    m_updateInfo->setProperty(property, value);
    vex_flush_style_recursive(m_updateInfo, -1);
}

bool VEXLogo::event(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress)
        setLabelState("press", true);
    else if (event->type() == QEvent::MouseButtonRelease)
        setLabelState("press", false);
    return QPushButton::event(event);
}

void VEXLogo::enterEvent(QEnterEvent *event)
{
    setLabelState("hover", true);
    QPushButton::enterEvent(event);
}

void VEXLogo::leaveEvent(QEvent *event)
{
    setLabelState("hover", false);
    QPushButton::leaveEvent(event);
}
