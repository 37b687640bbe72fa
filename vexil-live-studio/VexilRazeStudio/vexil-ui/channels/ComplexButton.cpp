/*
 * Joins an icon button and a text button in a frame and gives all three one visual state. The
 * frame filters its own events and those of both children, turns mouse events into a "state"
 * property value on the three widgets, and re-polishes them so that style sheet rules keyed on it
 * apply. A mouse release seen by the filter ends in clicked().
 */
#include "ComplexButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>

ComplexButton::ComplexButton(QWidget *parent) : QFrame(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ComplexButton"));
    resize(492, 23);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    setMouseTracking(true);
    row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    icon = new QPushButton(this);
    icon->setObjectName(QStringLiteral("IconButton"));
    icon->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Expanding);
    label = new QPushButton(this);
    label->setObjectName(QStringLiteral("TextButton"));
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    row->addWidget(icon);
    row->addWidget(label);
    retranslate();
    installEventFilter(this);
    icon->installEventFilter(this);
    label->installEventFilter(this);
    setAttribute(Qt::WA_Hover);
}

ComplexButton::~ComplexButton() = default;

void ComplexButton::retranslate()
{
    icon->setText(QCoreApplication::translate("ComplexButton", "Icon"));
    label->setText(QCoreApplication::translate("ComplexButton", "Text"));
}

void ComplexButton::setText(const QString &text)
{
    label->setText(text);
}

QString ComplexButton::text() const
{
    return label->text();
}

// Places the pair by adding stretch around it: both sides for centre, before it for right, after
// it for left. The comparison is exact, so Qt::AlignRight | Qt::AlignVCenter matches no branch and
// leaves the layout unchanged.
void ComplexButton::setAliginment(Qt::Alignment alignment, int stretch)
{
    if (alignment == Qt::AlignCenter) {
        row->insertStretch(0, stretch);
        row->addStretch(stretch);
    } else if (alignment == Qt::AlignRight) {
        row->insertStretch(0, stretch);
    } else if (alignment == Qt::AlignLeft) {
        row->addStretch(stretch);
    }
}

void ComplexButton::setWidgetState(const QString &state, QWidget *widget) const
{
    // Setting a dynamic property does not make Qt evaluate style sheet selectors again; unpolish
    // followed by polish does. The widget must not be null.
    widget->setProperty("state", state);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void ComplexButton::setState(const QString &state)
{
    setWidgetState(state, icon);
    setWidgetState(state, label);
    setWidgetState(state, this);
}

bool ComplexButton::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        setState(QStringLiteral("pressed"));
        break;
    case QEvent::MouseButtonRelease:
        setState(QStringLiteral("normal"));
        emit clicked();
        break;
    case QEvent::Enter:
        setState(QStringLiteral("hover"));
        break;
    case QEvent::Leave:
        // Crossing from icon to label sends a Leave to the icon while the pointer is still inside
        // the frame, so only the frame's own Leave ends the hover look.
        if (watched == this)
            setState(QStringLiteral("normal"));
        break;
    case QEvent::EnabledChange:
        if (auto *widget = qobject_cast<QWidget *>(watched); widget && !widget->isEnabled())
            setState(QStringLiteral("disbaled"));
        break;
    default:
        break;
    }
    // The base implementation returns false, so the watched widgets still receive the event.
    return QObject::eventFilter(watched, event);
}

void ComplexButton::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}
