#include "VEXCheckBox.h"

#include "VEXUiApp.h"
#include "indicator-icon.h"
#include "vex-ui-css.h"
#include "vex-ui-step.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int k_indicator = 15;

} // namespace

VEXCheckBox::VEXCheckBox(QWidget *parent) : VEXCheckBox(QString(), parent) {}

VEXCheckBox::VEXCheckBox(const QString &text, QWidget *parent) : QWidget(parent)
{
    vex_set_css(this, {QStringLiteral("QCheckBox")});
    build(text);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_textLabel);
    vex_button_uistep_custom(
        this, QStringLiteral("clicked"), {}, {}, {}, {}, QStringLiteral("Click"),
        [this]() -> QVariant { return m_checked ? QStringLiteral("checked") : QStringLiteral("unchecked"); });
}

VEXCheckBox::VEXCheckBox(const QPixmap &pixmap, const QString &text, bool textFirst, const QString &toolTip,
                         QWidget *parent)
    : QWidget(parent)
{
    vex_set_css(this, {QStringLiteral("QCheckBox")});
    build(text);
    m_layout->setSpacing(5);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("showImageLable"));
    image->setScaledContents(true);
    image->setPixmap(pixmap);
    if (!toolTip.isEmpty())
        image->setToolTip(toolTip);
    if (textFirst) {
        m_layout->addWidget(m_textLabel);
        m_layout->addWidget(image);
    } else {
        m_layout->addWidget(image);
        m_layout->addWidget(m_textLabel);
    }
}

VEXCheckBox::~VEXCheckBox() = default;

void VEXCheckBox::build(const QString &text)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(m_spac + k_indicator, 0, 0, 0);
    m_textLabel = new QLabel(text, this);
    m_textLabel->setObjectName(QStringLiteral("vexCheckBox_text"));
    m_textLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QString VEXCheckBox::text() const
{
    return m_textLabel->text();
}

void VEXCheckBox::setText(const QString &text)
{
    m_textLabel->setText(text);
}

void VEXCheckBox::setWordWrap(bool on)
{
    m_textLabel->setWordWrap(on);
}

bool VEXCheckBox::wordWrap() const
{
    return m_textLabel->wordWrap();
}

void VEXCheckBox::setSpac(int spac)
{
    m_spac = spac;
    m_layout->setContentsMargins(spac + k_indicator, 0, 0, 0);
}

void VEXCheckBox::emitStateChange()
{
    update();
    emit toggled(m_checked);
    emit stateChanged(m_checked ? Qt::Checked : Qt::Unchecked);
}

void VEXCheckBox::setChecked(bool checked)
{
    if (checked == m_checked)
        return;
    m_checked = checked;
    emitStateChange();
}

void VEXCheckBox::setCheckState(Qt::CheckState state)
{
    setChecked(state == Qt::Checked);
}

void VEXCheckBox::toggle()
{
    m_checked = !m_checked;
    emitStateChange();
}

void VEXCheckBox::click()
{
    m_pressed = false;
    emit released();
    emit clicked(m_checked);
}

void VEXCheckBox::setState(const char *, bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    update();
}

QPixmap VEXCheckBox::getIcon() const
{
    VEXUiApp *app = VEXUiApp::instance();
    if (!app)
        return m_defaultPixmap;
    return app->checkBoxIcon(vex_indicator_icon(m_checked, isEnabled(), m_pressed, m_hovered));
}

bool VEXCheckBox::event(QEvent *event)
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
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (rect().contains(pos)) {
                m_checked = !m_checked;
                emitStateChange();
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
    case QEvent::LayoutDirectionChange:
        m_layout->setContentsMargins(0, 0, m_spac + k_indicator, 0);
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

void VEXCheckBox::paintEvent(QPaintEvent *)
{
    const QPixmap icon = getIcon();
    if (icon.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    const int side = qRound(k_indicator * ratio);
    QPixmap scaled = icon.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    QPainter painter(this);
    const qreal x = layoutDirection() == Qt::RightToLeft ? width() - 16 : 0;
    const qreal y = (height() - k_indicator) / 2.0;
    painter.drawPixmap(QPointF(x, y), scaled);
}

VEXElideCheckBox::~VEXElideCheckBox() = default;
