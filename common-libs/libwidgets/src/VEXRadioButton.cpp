#include "VEXRadioButton.h"

#include "VEXUiApp.h"
#include "indicator-icon.h"
#include "vex-ui-step.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int k_indicator = 18;

} // namespace

VEXRadioButtonGroup::VEXRadioButtonGroup(QObject *parent) : QObject(parent)
{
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
        uncheckAllBut(button);
        emit buttonToggled(button, checked);
        emit idToggled(button->id(), checked);
    });
    connect(button, &QObject::destroyed, this, [this, button]() { m_buttons.removeAll(button); });
}

void VEXRadioButtonGroup::removeButton(VEXRadioButton *button)
{
    if (!button)
        return;
    disconnect(button, nullptr, this, nullptr);
    m_buttons.removeAll(button);
    if (m_buttons.isEmpty())
        deleteLater();
}

VEXRadioButton *VEXRadioButtonGroup::button(int id) const
{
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

VEXRadioButton::VEXRadioButton(const QString &text, QWidget *parent) : QWidget(parent)
{
    initGroup(parent);
    m_textLayout = new QHBoxLayout(this);
    m_textLayout->setContentsMargins(24, 0, 0, 0);
    m_textLayout->setSpacing(0);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(QStringLiteral("vexRadioButton_text"));
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_textLayout->addWidget(m_textLabel);
}

VEXRadioButton::~VEXRadioButton() = default;

void VEXRadioButton::initGroup(QWidget *parent)
{
    if (!parent)
        return;
    for (QObject *child : parent->children()) {
        auto *sibling = qobject_cast<VEXRadioButton *>(child);
        if (!sibling || sibling == this || !sibling->m_group)
            continue;
        if (sibling->m_group == m_group)
            return;
        if (m_group)
            m_group->removeButton(this);
        m_group = sibling->m_group;
        m_group->addButton(this, -1);
        return;
    }
    if (m_group && m_group->parent() == parent)
        return;
    if (m_group)
        m_group->removeButton(this);
    m_group = new VEXRadioButtonGroup(parent);
    m_group->addButton(this, -1);
}

QString VEXRadioButton::text() const
{
    return m_textLabel->text();
}

void VEXRadioButton::setText(const QString &text)
{
    m_textLabel->setText(text);
}

void VEXRadioButton::click()
{
    m_pressed = false;
    emit released();
    emit clicked(m_checked);
}

void VEXRadioButton::toggle()
{
    if (m_checked)
        return;
    m_checked = true;
    update();
    emit toggled(true);
}

void VEXRadioButton::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    update();
    emit toggled(checked);
}

void VEXRadioButton::setCheckedSilently(bool checked)
{
    const bool blocked = blockSignals(true);
    m_checked = checked;
    update();
    blockSignals(blocked);
}

void VEXRadioButton::setState(const char *, bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    update();
}

QPixmap VEXRadioButton::getIcon() const
{
    VEXUiApp *app = VEXUiApp::instance();
    if (!app)
        return m_fallbackPicture;
    return app->radioButtonIcon(vex_indicator_icon(m_checked, isEnabled(), m_pressed, m_hovered));
}

bool VEXRadioButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (isEnabled()) {
            setState("pressed", m_pressed, true);
            emit pressed();
        }
        break;
    case QEvent::MouseButtonRelease:
        if (isEnabled()) {
            setState("pressed", m_pressed, false);
            if (rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
                if (!m_checked) {
                    m_checked = true;
                    update();
                    emit toggled(true);
                }
                m_pressed = false;
                emit released();
                emit clicked(m_checked);
            }
        }
        break;
    case QEvent::MouseMove:
        if (isEnabled())
            setState("hovered", m_hovered, rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()));
        break;
    case QEvent::Enter:
        if (isEnabled())
            setState("hovered", m_hovered, true);
        break;
    case QEvent::Leave:
        if (isEnabled())
            setState("hovered", m_hovered, false);
        break;
    case QEvent::ParentChange:
        initGroup(parentWidget());
        break;
    case QEvent::LayoutDirectionChange:
        if (m_textLayout)
            m_textLayout->setContentsMargins(0, 0, 24, 0);
        update();
        break;
    case QEvent::EnabledChange:
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void VEXRadioButton::paintEvent(QPaintEvent *)
{
    const QPixmap icon = getIcon();
    if (icon.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const int side = qRound(k_indicator * ratio);
    QPixmap scaled = icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    QPainter painter(this);
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - 19 : 0;
    painter.drawPixmap(QPointF(x, (height() - k_indicator) / 2.0), scaled);
}

VEXElideRadioButton::~VEXElideRadioButton() = default;
