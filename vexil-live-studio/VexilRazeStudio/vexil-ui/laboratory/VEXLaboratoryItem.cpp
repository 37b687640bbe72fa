#include "VEXLaboratoryItem.h"

#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

VEXLaboratoryItem::VEXLaboratoryItem(const QString &labId, const QString &name, QWidget *parent)
    : QPushButton(parent), m_labId(labId), m_name(name)
{
    setObjectName(QStringLiteral("VEXLaboratoryItem"));
    setCheckable(true);
    setAutoExclusive(true);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(name, this);
    m_label->setObjectName(QStringLiteral("label_text"));
    m_label->setWordWrap(true);
    m_label->setProperty("select", false);
    layout->addWidget(m_label);
    setMinimumHeight(40);
    connect(this, &QPushButton::toggled, this, &VEXLaboratoryItem::statusChanged);
    setAttribute(Qt::WA_Hover);
    installEventFilter(this);
}

VEXLaboratoryItem::~VEXLaboratoryItem() = default;

void VEXLaboratoryItem::statusChanged(bool isChecked)
{
    vex_flush_style(m_label, "select", isChecked);
}

bool VEXLaboratoryItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::HoverEnter)
            vex_flush_style(this, "hovered", true);
        else if (event->type() == QEvent::HoverLeave)
            vex_flush_style(this, "hovered", false);
    }
    return QPushButton::eventFilter(watched, event);
}
