/*
 * Builds a two-state check box on top of VEXIndicatorButton, which is given the indicator kind,
 * its size and the text margin. The constructors fill the text layout with the label and, in one
 * variant, an image. State changes go through setChecked(), and emitCheckedChange() translates the
 * result into Qt::CheckState for listeners.
 */
#include "VEXCheckBox.h"

#include "vex-ui-css.h"
#include "vex-ui-step.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr int k_indicator = 15;
constexpr int k_spacing = 10;

} // namespace

VEXCheckBox::VEXCheckBox(QWidget *parent) : VEXCheckBox(QString(), parent) {}

VEXCheckBox::VEXCheckBox(const QString &text, QWidget *parent)
    : VEXIndicatorButton(Indicator::CheckBox, k_indicator, k_spacing + k_indicator, text,
                         QStringLiteral("vexCheckBox_text"), parent)
{
    vex_set_css(this, {QStringLiteral("QCheckBox")});
    textLayout()->addWidget(textLabel());
    // The lambda calls isChecked() when it is invoked, not here, so the value is not frozen at its
    // construction-time state.
    vex_button_uistep_custom(
        this, QStringLiteral("clicked"), {}, {}, {}, {}, QStringLiteral("Click"),
        [this]() -> QVariant { return isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked"); });
}

VEXCheckBox::VEXCheckBox(const QPixmap &pixmap, const QString &text, bool textFirst, const QString &toolTip,
                         QWidget *parent)
    : VEXIndicatorButton(Indicator::CheckBox, k_indicator, k_spacing + k_indicator, text,
                         QStringLiteral("vexCheckBox_text"), parent)
{
    vex_set_css(this, {QStringLiteral("QCheckBox")});
    textLayout()->setSpacing(5);
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("showImageLable"));
    image->setScaledContents(true);
    image->setPixmap(pixmap);
    if (!toolTip.isEmpty())
        image->setToolTip(toolTip);
    if (textFirst) {
        textLayout()->addWidget(textLabel());
        textLayout()->addWidget(image);
    } else {
        textLayout()->addWidget(image);
        textLayout()->addWidget(textLabel());
    }
}

VEXCheckBox::~VEXCheckBox() = default;

void VEXCheckBox::setWordWrap(bool on)
{
    textLabel()->setWordWrap(on);
}

bool VEXCheckBox::wordWrap() const
{
    return textLabel()->wordWrap();
}

// The margin covers the indicator as well as the gap: a spac of 10 gives 10 + 15 = 25, the same
// margin the constructors pass.
void VEXCheckBox::setSpac(int spac)
{
    m_spac = spac;
    setTextMargin(spac + k_indicator);
}

void VEXCheckBox::emitCheckedChange()
{
    VEXIndicatorButton::emitCheckedChange();
    emit stateChanged(isChecked() ? Qt::Checked : Qt::Unchecked);
}

// Qt::PartiallyChecked counts as unchecked here, since only Qt::Checked compares equal.
void VEXCheckBox::setCheckState(Qt::CheckState state)
{
    setChecked(state == Qt::Checked);
}

void VEXCheckBox::toggle()
{
    setChecked(!isChecked());
}

VEXElideCheckBox::~VEXElideCheckBox() = default;
