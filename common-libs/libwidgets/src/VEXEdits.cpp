/*
 * Adapts Qt's text and number inputs: text edits turn grey while empty, the search field adds two
 * buttons and reports search activity, and the spin boxes leave the wheel alone. The plain edits
 * recolour themselves whenever textChanged fires, while the search field switches a style property
 * instead. The search field does no searching; its owner acts on the signals for the icon, the
 * Enter key and the menu.
 */
#include "VEXEdits.h"

#include "vex-ui-css.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

namespace {

const QString k_greyCss = QStringLiteral("* {color: #666666;}");

void greyWhenEmpty(QWidget *widget, bool empty)
{
    // With no text present, the grey can show only in a placeholder. Clearing the widget's own
    // sheet lets inherited styling apply again.
    widget->setStyleSheet(empty ? k_greyCss : QString());
    vex_flush_style(widget);
}

} // namespace

VEXLineEdit::VEXLineEdit(QWidget *parent) : QLineEdit(parent)
{
    // Sets the starting colour, since textChanged fires only on later changes.
    greyWhenEmpty(this, text().isEmpty());
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &value) { greyWhenEmpty(this, value.isEmpty()); });
}

void VEXLineEdit::setText(const QString &value)
{
    QLineEdit::setText(value);
    // Covers the cases where textChanged doesn't arrive, such as blocked signals. The base setter
    // isn't virtual, so this runs only when called through this type.
    if (!value.isEmpty())
        greyWhenEmpty(this, false);
}

VEXTextEdit::VEXTextEdit(QWidget *parent) : QTextEdit(parent)
{
    greyWhenEmpty(this, toPlainText().isEmpty());
    connect(this, &QTextEdit::textChanged, this, [this]() { greyWhenEmpty(this, toPlainText().isEmpty()); });
}

void VEXTextEdit::setText(const QString &value)
{
    QTextEdit::setText(value);
    if (!value.isEmpty())
        greyWhenEmpty(this, false);
}

VEXPlainTextEdit::VEXPlainTextEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    greyWhenEmpty(this, toPlainText().isEmpty());
    connect(this, &QPlainTextEdit::textChanged, this, [this]() { greyWhenEmpty(this, toPlainText().isEmpty()); });
}

void VEXPlainTextEdit::setPlainText(const QString &value)
{
    QPlainTextEdit::setPlainText(value);
    if (!value.isEmpty())
        greyWhenEmpty(this, false);
}

VEXSearchLineEdit::VEXSearchLineEdit(QWidget *parent) : QLineEdit(parent)
{
    vex_add_css(this, {QStringLiteral("VEXSearchLineEdit")});
    connect(this, &QLineEdit::textChanged, this, &VEXSearchLineEdit::updatePlaceHolderColor);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 8, 9, 10);
    layout->setSpacing(0);

    m_deleteButton = new QPushButton(this);
    m_deleteButton->setObjectName(QStringLiteral("deleteBtn"));
    m_deleteButton->hide();
    // In a dialog, an auto-default button could be pressed by Enter and wipe the text the user is
    // about to search for.
    m_deleteButton->setAutoDefault(false);
    m_deleteButton->setDefault(false);
    // Clicking must not take focus from the field, or focusOutEvent() would ask for the search
    // menu to close.
    m_deleteButton->setFocusPolicy(Qt::NoFocus);
    connect(m_deleteButton, &QPushButton::clicked, this, [this]() {
        // clear() emits textChanged when there was text, so the placeholder style follows. Typing
        // doesn't bring the button back; that is up to SetDeleteBtnVisible().
        clear();
        m_deleteButton->hide();
    });

    m_searchButton = new QToolButton(this);
    m_searchButton->setObjectName(QStringLiteral("toolBtnSearch"));
    connect(m_searchButton, &QToolButton::clicked, this, [this]() { emit SearchIconClicked(text()); });
    vex_flush_style(m_searchButton, "searchOn", false);

    // The stretch pushes both buttons to the right edge, over the line edit itself.
    layout->addStretch();
    layout->addWidget(m_deleteButton);
    layout->addSpacing(7);
    layout->addWidget(m_searchButton);
    updatePlaceHolderColor();
}

void VEXSearchLineEdit::updatePlaceHolderColor()
{
    vex_flush_style(this, "showPlaceholder", text().isEmpty());
}

void VEXSearchLineEdit::SetDeleteBtnVisible(bool visible)
{
    m_deleteButton->setVisible(visible);
}

void VEXSearchLineEdit::focusInEvent(QFocusEvent *event)
{
    vex_flush_style(m_searchButton, "searchOn", true);
    QLineEdit::focusInEvent(event);
}

void VEXSearchLineEdit::focusOutEvent(QFocusEvent *event)
{
    emit SearchMenuRequested(false);
    vex_flush_style(m_searchButton, "searchOn", false);
    QLineEdit::focusOutEvent(event);
}

void VEXSearchLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    // Return is the main key and Enter the keypad one. The key still goes on to the base handler.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit SearchTrigger(text());
    QLineEdit::keyReleaseEvent(event);
}

void VEXSearchLineEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit SearchMenuRequested(true);
    QLineEdit::mousePressEvent(event);
}

VEXSpinBox::VEXSpinBox(QWidget *parent) : QSpinBox(parent) {}

void VEXSpinBox::makeTextVCenter() const
{
    if (auto *edit = findChild<QLineEdit *>())
        edit->setContentsMargins(0, 0, 0, 1);
}

void VEXSpinBox::wheelEvent(QWheelEvent *event)
{
    // The value stays put when the pointer crosses the box during scrolling, and the ignored event
    // goes on to the parent, such as a scroll area.
    event->ignore();
}

VEXDoubleSpinBox::VEXDoubleSpinBox(QWidget *parent) : QDoubleSpinBox(parent) {}

void VEXDoubleSpinBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
