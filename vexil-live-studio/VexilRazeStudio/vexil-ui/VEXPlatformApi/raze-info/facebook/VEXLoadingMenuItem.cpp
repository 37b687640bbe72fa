/*
 * Draws one title row, keeping the full title apart from the shortened label text and holding the
 * mark as a property of the label.
 */
#include "VEXLoadingMenuItem.h"

#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>

VEXLoadingMenuItem::VEXLoadingMenuItem(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXLoadingMenuItem"));
    resize(343, 43);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("loadingMenuTitleLabel"));
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_label);
    setWindowTitle(QString::fromUtf8(Str("Form")));
    m_label->installEventFilter(this);
}

VEXLoadingMenuItem::~VEXLoadingMenuItem() = default;

void VEXLoadingMenuItem::setSelected(bool selected)
{
    // The mark is stored as a string property that style rules can select on; the styles must be
    // refreshed afterwards, as Qt does not reapply them for a changed property.
    m_label->setProperty("selected", selected ? "true" : "false");
    vex_flush_style_recursive(this);
}

bool VEXLoadingMenuItem::isSelected() const
{
    return m_label->property("selected").toString() == QLatin1String("true");
}

// setTitle only stores the text; the label receives it when it is shown, so a title must be set
// before that.
bool VEXLoadingMenuItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label && event->type() == QEvent::Show)
        m_label->setText(m_label->fontMetrics().elidedText(m_title, Qt::ElideRight, 252));
    return QWidget::eventFilter(watched, event);
}
