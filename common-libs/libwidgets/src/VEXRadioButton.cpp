/*
 * Keeps radio buttons under one parent widget mutually exclusive without the caller building a
 * group. A button looks for a sibling's group when it is constructed and again when its parent
 * changes, and creates a group owned by the parent if it finds none. The group listens to each
 * member's signals, unchecks the others when one toggles, and re-emits every signal twice, once
 * with the button and once with its id. A group that loses its last member through removeButton()
 * deletes itself.
 */
#include "VEXRadioButton.h"

#include "vex-ui-step.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int k_indicator = 18;
constexpr int k_textMargin = 24;

} // namespace

VEXRadioButtonGroup::VEXRadioButtonGroup(QObject *parent) : QObject(parent)
{
    // The callback yields the checked button's text, or an empty string while nothing is checked.
    vex_control_uistep_custom(this, QStringLiteral("buttonClicked"), QStringLiteral("Click"), [this]() -> QVariant {
        VEXRadioButton *checked = checkedButton();
        return checked ? checked->text() : QString();
    });
}

VEXRadioButtonGroup::~VEXRadioButtonGroup() = default;

void VEXRadioButtonGroup::addButton(VEXRadioButton *button, int id)
{
    if (!button || m_buttons.contains(button))
        return;
    m_buttons.append(button);
    // A negative id asks for a generated one. The button is already in the list, so numbering
    // starts at 1: the third button added gets id 3.
    button->setId(id < 0 ? int(m_buttons.size()) : id);
    connect(button, &VEXRadioButton::clicked, this, [this, button]() {
        emit buttonClicked(button);
        emit idClicked(button->id());
    });
    connect(button, &VEXRadioButton::pressed, this, [this, button]() {
        emit buttonPressed(button);
        emit idPressed(button->id());
    });
    connect(button, &VEXRadioButton::released, this, [this, button]() {
        emit buttonReleased(button);
        emit idReleased(button->id());
    });
    connect(button, &VEXRadioButton::toggled, this, [this, button](bool checked) {
        // The others are unchecked before the signals go out, so a listener that calls
        // checkedButton() finds the new choice and not the previous one.
        uncheckAllBut(button);
        emit buttonToggled(button, checked);
        emit idToggled(button->id(), checked);
    });
    // By the time destroyed is emitted the button's own class part is gone, so the pointer is just
    // compared here and must not be dereferenced.
    connect(button, &QObject::destroyed, this, [this, button]() { m_buttons.removeAll(button); });
}

void VEXRadioButtonGroup::removeButton(VEXRadioButton *button)
{
    if (!button)
        return;
    // Drops every connection from the button to this group, so that a later addButton() elsewhere
    // does not leave it reporting to two groups.
    disconnect(button, nullptr, this, nullptr);
    m_buttons.removeAll(button);
    // Deferred: this may run inside one of the group's own signals (a click handler that moves
    // the button elsewhere), and deleting the group there would leave that emission on freed memory.
    if (m_buttons.isEmpty())
        deleteLater();
}

VEXRadioButton *VEXRadioButtonGroup::button(int id) const
{
    // If two members share an id, the one added first is returned.
    for (VEXRadioButton *b : m_buttons) {
        if (b->id() == id)
            return b;
    }
    return nullptr;
}

VEXRadioButton *VEXRadioButtonGroup::checkedButton() const
{
    for (VEXRadioButton *b : m_buttons) {
        if (b->isChecked())
            return b;
    }
    return nullptr;
}

int VEXRadioButtonGroup::checkedId() const
{
    VEXRadioButton *b = checkedButton();
    return b ? b->id() : -1;
}

int VEXRadioButtonGroup::id(VEXRadioButton *button) const
{
    return m_buttons.contains(button) ? button->id() : -1;
}

void VEXRadioButtonGroup::setId(VEXRadioButton *button, int id)
{
    if (m_buttons.contains(button))
        button->setId(id);
}

void VEXRadioButtonGroup::uncheckAllBut(VEXRadioButton *button)
{
    for (VEXRadioButton *b : m_buttons) {
        if (b != button && b->isChecked())
            b->setCheckedSilently(false);
    }
}

VEXRadioButton::VEXRadioButton(QWidget *parent) : VEXRadioButton(QString(), parent) {}

VEXRadioButton::VEXRadioButton(const QString &text, QWidget *parent)
    : VEXIndicatorButton(Indicator::RadioButton, k_indicator, k_textMargin, text, QStringLiteral("vexRadioButton_text"),
                         parent)
{
    // A virtual call from the base constructor cannot reach event() of this class, so the first
    // grouping is done explicitly.
    initGroup(parent);
    textLayout()->addWidget(textLabel());
}

VEXRadioButton::~VEXRadioButton() = default;

void VEXRadioButton::initGroup(QWidget *parent)
{
    // A button that loses its parent keeps the group it has until it gets a new parent.
    if (!parent)
        return;
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<VEXRadioButton *>(child);
        // A sibling whose group was deleted has none to share: joining it would add to a null group.
        if (!sibling || sibling == this || !sibling->m_group)
            continue;
        if (sibling->m_group == m_group)
            return;
        // Leaving the old group comes first, while m_group still points to it.
        if (m_group)
            m_group->removeButton(this);
        m_group = sibling->m_group;
        m_group->addButton(this, -1);
        return;
    }
    // Still on the same parent (a change of window type reports a parent change too): a fresh
    // group would drop every connection made to this one, and the button's clicks would reach nobody.
    if (m_group && m_group->parent() == parent)
        return;
    if (m_group)
        m_group->removeButton(this);
    m_group = new VEXRadioButtonGroup(parent);
    m_group->addButton(this, -1);
}

void VEXRadioButton::toggle()
{
    // Toggling can only switch the button on; a checked one stays checked.
    if (!isChecked())
        setChecked(true);
}

void VEXRadioButton::setCheckedSilently(bool checked)
{
    // With signals blocked, the group's toggled handler is not entered again for each button it
    // unchecks. The former blocking state is put back, so a button blocked by its owner stays
    // blocked.
    const bool blocked = blockSignals(true);
    setChecked(checked);
    blockSignals(blocked);
}

bool VEXRadioButton::event(QEvent *event)
{
    // Qt sends this event after the change, so parentWidget() is already the new parent.
    if (event->type() == QEvent::ParentChange)
        initGroup(parentWidget());
    return VEXIndicatorButton::event(event);
}

VEXElideRadioButton::~VEXElideRadioButton() = default;
