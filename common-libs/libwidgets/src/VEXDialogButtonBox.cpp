/*
 * Builds a row of standard dialog buttons in the order the platform style asks for and turns
 * clicks into accepted, rejected or helpRequested. Each button is recorded in a list with its
 * standard value and also in a list for its role; the layout step reads the role lists and the
 * lookups read the first. Creating buttons only fills these lists, so a layout step has to follow.
 * On show the box picks a default button, and a dynamic property can tie it to the dialog around
 * it.
 */
#include "VEXDialogButtonBox.h"

#include "VEXDialogView.h"
#include "vex-ui-css.h"

#include <QCoreApplication>
#include <QDynamicPropertyChangeEvent>
#include <QHBoxLayout>
#include <QMetaEnum>
#include <QPushButton>
#include <QStyle>

#include <qpa/qplatformdialoghelper.h>

namespace {

// Standard buttons are single bits in one unbroken range, so shifting from the first to the last
// visits each of them once. This also fixes the creation order: Ok comes before Save, whatever the
// caller wrote first.
constexpr quint32 k_first = QDialogButtonBox::Ok;
constexpr quint32 k_last = QDialogButtonBox::RestoreDefaults;

template <typename F> void forEachStandard(F f)
{
    for (quint32 value = k_first; value <= k_last; value <<= 1)
        f(QDialogButtonBox::StandardButton(value));
}

} // namespace

VEXDialogButtonBox::VEXDialogButtonBox(QWidget *parent) : QWidget(parent)
{
    initLayout();
}

VEXDialogButtonBox::~VEXDialogButtonBox() = default;

// The old layout has to go first, because a widget accepts only one. The buttons belong to the box
// and survive this, but they have no place until layoutButtons runs.
void VEXDialogButtonBox::initLayout()
{
    delete m_buttonLayout;
    m_layoutPolicy = style()->styleHint(QStyle::SH_DialogButtonLayout, nullptr, this);
    m_buttonLayout = new QHBoxLayout(this);
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setSpacing(10);
}

// Expects a single button value; a combination of several matches no case and gives InvalidRole.
QDialogButtonBox::ButtonRole VEXDialogButtonBox::buttonRole(StandardButton button)
{
    switch (button) {
    case QDialogButtonBox::Ok:
    case QDialogButtonBox::Save:
    case QDialogButtonBox::SaveAll:
    case QDialogButtonBox::Open:
    case QDialogButtonBox::Retry:
    case QDialogButtonBox::Ignore:
        return QDialogButtonBox::AcceptRole;
    case QDialogButtonBox::Cancel:
    case QDialogButtonBox::Close:
    case QDialogButtonBox::Abort:
        return QDialogButtonBox::RejectRole;
    case QDialogButtonBox::Discard:
        return QDialogButtonBox::DestructiveRole;
    case QDialogButtonBox::Help:
        return QDialogButtonBox::HelpRole;
    case QDialogButtonBox::Yes:
    case QDialogButtonBox::YesToAll:
        return QDialogButtonBox::YesRole;
    case QDialogButtonBox::No:
    case QDialogButtonBox::NoToAll:
        return QDialogButtonBox::NoRole;
    case QDialogButtonBox::Reset:
    case QDialogButtonBox::RestoreDefaults:
        return QDialogButtonBox::ResetRole;
    case QDialogButtonBox::Apply:
        return QDialogButtonBox::ApplyRole;
    default:
        return QDialogButtonBox::InvalidRole;
    }
}

// Takes the enum's own key, such as "YesToAll", which serves as translation source, as property
// value and, in lower case, as object name.
QString VEXDialogButtonBox::getText(StandardButton button)
{
    const QMetaEnum e = QMetaEnum::fromType<QDialogButtonBox::StandardButtons>();
    const char *key = e.valueToKey(int(button));
    // NoButton has a key of its own in the enum, so it needs this separate test.
    if (!key || button == QDialogButtonBox::NoButton)
        return {};
    return QString::fromLatin1(key);
}

// Replaces the present set: the old buttons are deleted before the new ones are made.
void VEXDialogButtonBox::setStandardButtons(StandardButtons buttons)
{
    clear();
    createStandardButtons(buttons);
}

void VEXDialogButtonBox::createStandardButtons(StandardButtons buttons)
{
    forEachStandard([this, buttons](StandardButton which) {
        if (buttons.testFlag(which))
            createButton(which);
    });
    // One layout pass after the loop places all new buttons together.
    layoutButtons();
}

void VEXDialogButtonBox::createButton(StandardButton which)
{
    const QString key = getText(which);
    const QByteArray keyUtf8 = key.toUtf8();
    // The button has no parent yet; adding it to the layout makes it a child of the box.
    auto *button = new QPushButton(QCoreApplication::translate("VEXDialogButtonBox", keyUtf8.constData()));
    button->setObjectName(key.toLower());
    button->setProperty("useFor", key);
    button->setProperty("ui-step.controls", key);
    // Comes after the name and properties, so the style is evaluated with them in place.
    vex_flush_style(button);
    const ButtonRole role = buttonRole(which);
    m_buttonList.append(Btn{button, which, role});
    // The role serves as an index, and InvalidRole is -1, so the range is checked first.
    if (role >= 0 && role < 9)
        m_roleLists[role].append(button);
    connect(button, &QPushButton::clicked, this, &VEXDialogButtonBox::handleButtonClicked);
}

VEXDialogButtonBox::StandardButtons VEXDialogButtonBox::standardButtons() const
{
    StandardButtons result;
    for (const Btn &b : m_buttonList)
        result |= b.standardButton;
    return result;
}

VEXDialogButtonBox::StandardButton VEXDialogButtonBox::standardButton(QAbstractButton *button) const
{
    for (const Btn &b : m_buttonList) {
        if (b.button == button)
            return b.standardButton;
    }
    // A button that is not in this box gives NoButton.
    return QDialogButtonBox::NoButton;
}

QPushButton *VEXDialogButtonBox::button(StandardButton which) const
{
    for (const Btn &b : m_buttonList) {
        if (b.standardButton == which)
            return b.button;
    }
    // Null means that this button was not created, which setExtraLog uses to skip it.
    return nullptr;
}

QList<QAbstractButton *> VEXDialogButtonBox::buttons() const
{
    QList<QAbstractButton *> result;
    for (const Btn &b : m_buttonList)
        result.append(b.button);
    return result;
}

QDialogButtonBox::ButtonRole VEXDialogButtonBox::buttonRole(QAbstractButton *button) const
{
    for (const Btn &b : m_buttonList) {
        if (b.button == button)
            return b.role;
    }
    return QDialogButtonBox::InvalidRole;
}

// Both kinds of list point to the same buttons, so they have to be emptied together or the role
// lists would keep deleted ones.
void VEXDialogButtonBox::clear()
{
    for (const Btn &b : std::as_const(m_buttonList))
        delete b.button;
    m_buttonList.clear();
    for (auto &list : m_roleLists)
        list.clear();
}

void VEXDialogButtonBox::addButtonsToLayout(const QList<QAbstractButton *> &buttons, bool reverse)
{
    const qsizetype n = buttons.size();
    for (qsizetype i = 0; i < n; ++i) {
        QAbstractButton *button = buttons.at(reverse ? n - 1 - i : i);
        m_buttonLayout->addWidget(button);
        // Needed because layoutButtons hides the widgets it takes out of the layout.
        button->show();
    }
}

// Empties the layout and fills it again from the platform's table for the current policy, then
// sets focus and tab order to match. It can be repeated at will, as the buttons themselves are
// kept.
void VEXDialogButtonBox::layoutButtons()
{
    while (m_buttonLayout->count() > 0) {
        QLayoutItem *item = m_buttonLayout->takeAt(m_buttonLayout->count() - 1);
        if (QWidget *w = item->widget())
            w->hide();
        // Deletes just the layout item; its widget lives on in the lists.
        delete item;
    }

    const int *entry =
        QPlatformDialogHelper::buttonLayout(Qt::Horizontal, QPlatformDialogHelper::ButtonLayout(m_layoutPolicy));
    const QList<QAbstractButton *> &accept = m_roleLists[QDialogButtonBox::AcceptRole];
    // Table entries are roles, partly combined with the Reverse bit, and the list ends at EOL. The
    // bit is removed to get the role and tells whether that group runs backwards.
    for (; *entry != QPlatformDialogHelper::EOL; ++entry) {
        const int role = *entry & ~QPlatformDialogHelper::Reverse;
        const bool reverse = (*entry & QPlatformDialogHelper::Reverse) != 0;
        switch (role) {
        case QPlatformDialogHelper::Stretch:
            m_buttonLayout->addStretch();
            break;
        case QPlatformDialogHelper::AcceptRole:
            // The first accept button takes the main place and the others go where the table has
            // AlternateRole. With Ok and Save, Ok is the main one and Save the alternate.
            if (!accept.isEmpty()) {
                m_buttonLayout->addWidget(accept.first());
                accept.first()->show();
            }
            break;
        case QPlatformDialogHelper::AlternateRole:
            if (accept.size() > 1)
                addButtonsToLayout(accept.mid(1), reverse);
            break;
        case QPlatformDialogHelper::DestructiveRole:
        case QPlatformDialogHelper::RejectRole:
        case QPlatformDialogHelper::ActionRole:
        case QPlatformDialogHelper::HelpRole:
        case QPlatformDialogHelper::YesRole:
        case QPlatformDialogHelper::NoRole:
        case QPlatformDialogHelper::ApplyRole:
        case QPlatformDialogHelper::ResetRole:
            // Indexing with the platform's role works because both enums number these roles alike.
            if (role >= 0 && role < 9)
                addButtonsToLayout(m_roleLists[role], reverse);
            break;
        default:
            break;
        }
    }

    // Focus given to the box goes to the first button in visual order, and Tab follows the same
    // order. Stretches have no widget and are passed over.
    setFocusProxy(nullptr);
    QWidget *previous = nullptr;
    for (int i = 0; i < m_buttonLayout->count(); ++i) {
        QWidget *w = m_buttonLayout->itemAt(i)->widget();
        if (!w)
            continue;
        if (!previous)
            setFocusProxy(w);
        else
            QWidget::setTabOrder(previous, w);
        previous = w;
    }

    if (m_centerButtons) {
        m_buttonLayout->setAlignment(Qt::AlignCenter);
        // Added after the focus loop; the next layout pass removes it along with the other items.
        m_buttonLayout->addStretch();
    }
}

void VEXDialogButtonBox::setExtraLog(const QString &text)
{
    m_extraLog = text;
    forEachStandard([this, &text](StandardButton which) {
        if (QPushButton *b = button(which))
            b->setProperty("ui-step.additional", text);
    });
}

void VEXDialogButtonBox::setCenterButtons(bool center)
{
    if (center == m_centerButtons)
        return;
    m_centerButtons = center;
    // A fresh layout drops the old alignment and also reads the style's policy again;
    // layoutButtons then puts the buttons back.
    initLayout();
    layoutButtons();
}

void VEXDialogButtonBox::handleButtonClicked()
{
    auto *button = qobject_cast<QAbstractButton *>(sender());
    if (!button)
        return;
    // Read before the signal goes out, since a handler of clicked may clear the box and the button
    // could no longer be looked up.
    const ButtonRole role = buttonRole(button);
    emit clicked(button);
    switch (role) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole:
        emit accepted();
        break;
    case QDialogButtonBox::RejectRole:
    case QDialogButtonBox::NoRole:
        emit rejected();
        break;
    case QDialogButtonBox::HelpRole:
        emit helpRequested();
        break;
    // Apply, reset and destructive buttons report through clicked alone.
    default:
        break;
    }
}

// Makes the first accept button the default unless another button in the same dialog already is.
// Without a dialog around it, only the box itself is searched.
void VEXDialogButtonBox::ensureFirstAcceptIsDefault()
{
    const QList<QAbstractButton *> &accept = m_roleLists[QDialogButtonBox::AcceptRole];
    if (accept.isEmpty())
        return;
    auto *first = qobject_cast<QPushButton *>(accept.first());
    if (!first)
        return;
    QDialog *dialog = nullptr;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if ((dialog = qobject_cast<QDialog *>(w)))
            break;
        // The search ends at the window, so a dialog that merely owns this window is not affected.
        if (w->isWindow())
            break;
    }
    QWidget *scope = dialog ? static_cast<QWidget *>(dialog) : static_cast<QWidget *>(this);
    for (QPushButton *pb : scope->findChildren<QPushButton *>()) {
        if (pb != first && pb->isDefault())
            return;
    }
    first->setDefault(true);
    // Focus moves only if nothing in the dialog has it yet, so a field chosen by the dialog keeps
    // it.
    if (dialog && !dialog->focusWidget())
        first->setFocus();
}

bool VEXDialogButtonBox::event(QEvent *event)
{
    if (event->type() == QEvent::Show) {
        ensureFirstAcceptIsDefault();
    } else if (event->type() == QEvent::DynamicPropertyChange) {
        const auto *change = static_cast<QDynamicPropertyChangeEvent *>(event);
        // The parent chain is walked at the moment the property becomes true, so the box has to be
        // inside its dialog by then. The nearest dialog view gets the connections.
        if (change->propertyName() == "autoClose" && property("autoClose").toBool()) {
            for (QObject *o = this; o; o = o->parent()) {
                if (auto *view = qobject_cast<VEXDialogView *>(o)) {
                    connect(this, &VEXDialogButtonBox::accepted, view, &QDialog::accept);
                    connect(this, &VEXDialogButtonBox::rejected, view, &QDialog::reject);
                    break;
                }
            }
        }
    }
    return QWidget::event(event);
}

// Gives the buttons of an ordinary QDialogButtonBox the same names and properties as the ones made
// here, so the same style rules match.
void VEXDialogButtonBox::updateStandardButtonsStyle(
    QDialogButtonBox *box, std::function<void(QPushButton *, StandardButton, ButtonRole)> callback)
{
    if (!box)
        return;
    forEachStandard([box, &callback](StandardButton which) {
        QPushButton *b = box->button(which);
        if (!b)
            return;
        // Runs before the naming, so a callback can add properties that the style refresh sees,
        // while an object name it sets is overwritten.
        if (callback)
            callback(b, which, box->buttonRole(b));
        const QString key = getText(which);
        b->setObjectName(key.toLower());
        b->setProperty("useFor", key);
        b->setProperty("ui-step.controls", key);
        vex_flush_style(b);
    });
    if (auto *layout = qobject_cast<QBoxLayout *>(box->layout())) {
        // Raises narrow spacing and keeps wider values: 6 becomes 10, while 12 stays.
        if (layout->spacing() <= 9)
            layout->setSpacing(10);
    }
}
