/*
 * Font helpers and small controls for text-motion settings. The font functions share one list of
 * bare family names, so a stored name, the offered list and the substitute lookup agree. The
 * widgets copy their state onto child icons for styling, or explain by tooltip why they are
 * disabled.
 */
#include "VEXTextMotionWidgets.h"

#include <vex-ui-css.h>

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>

// Qt lists a family installed from several foundries once per foundry, as "Family [Foundry]"; a page (and
// the font system) knows it only by its bare name, so a bracketed name stored from the list drew nothing of it.
static QString bareFamily(const QString &family)
{
    const int bracket = family.indexOf(QLatin1String(" ["));
    // "Sans [Acme]" becomes "Sans". The closing bracket must end the name and some text must come
    // before the opening one, otherwise the name is returned as it is.
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

QStringList vexFilteredFontFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        const QString bare = bareFamily(family);
        // Names starting with a dot are left out, and a family listed once per foundry appears
        // once after stripping.
        if (!bare.startsWith('.') && !families.contains(bare))
            families << bare;
    }
    return families;
}

QString vexDrawnFontFamily(const QString &family)
{
    const QStringList installed = vexFilteredFontFamilies();
    if (family.isEmpty() || installed.contains(family))
        return family;
    // For a family that is not installed, QFontInfo tells which font Qt really picks. That name is
    // used only if it is in the filtered list; otherwise the requested name comes back unchanged.
    QFont font(family);
    font.setStyleHint(QFont::SansSerif);
    const QString drawn = bareFamily(QFontInfo(font).family());
    return installed.contains(drawn) ? drawn : family;
}

void vexUpdateFontStyle(const QString &family, QComboBox *box)
{
    // Refilling would emit index changes for styles the user never chose. The earlier blocking
    // state is restored afterwards, so a caller's own block survives.
    const bool blocked = box->blockSignals(true);
    box->clear();
    if (!family.isEmpty()) {
        if (family == "VelmoraGothic" || family == "VelmoraMyeongjo")
            box->addItem("ExtraBold");
        else if (family == "S-Core Dream")
            box->addItem("5 Medium");
        else
            box->addItems(QFontDatabase::styles(family));
    }
    box->blockSignals(blocked);
}

TMTextAlignBtn::TMTextAlignBtn(const QString &name, bool on, bool followsCheck, QWidget *parent) : QPushButton(parent)
{
    auto *box = new QHBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setAlignment(Qt::AlignCenter);
    icon = new QLabel;
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setObjectName(QString("Label_%1").arg(name));
    box->addWidget(icon);
    vex_flush_style_recursive(icon, "checked", false, -1);
    // In this mode the icon mirrors toggled, which Qt emits only for checkable buttons, and the on
    // argument is not used.
    if (followsCheck) {
        connect(this, &QPushButton::toggled, this,
                [this](bool checked) { vex_flush_style_recursive(icon, "checked", checked, -1); });
        return;
    }
    state = on;
    setProperty("checked", on);
    setChecked(on);
    connect(this, &QPushButton::clicked, this, [this] {
        // Here the button keeps its own flag: starting with on as true, the first click makes it
        // false.
        state = !state;
        vex_flush_style_recursive(icon, "checked", state, -1);
        setProperty("checked", state);
    });
}

bool TMTextAlignBtn::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (isEnabled())
            vex_flush_style_recursive(icon, "pressed", true, -1);
        break;
    case QEvent::MouseButtonRelease:
        if (isEnabled())
            vex_flush_style_recursive(icon, "pressed", false, -1);
        break;
    case QEvent::EnabledChange:
        // Qt sends this event after the change, so isEnabled() already gives the new value.
        vex_flush_style_recursive(icon, "enabled", isEnabled(), -1);
        break;
    case QEvent::HoverEnter:
        if (isEnabled())
            vex_flush_style_recursive(icon, "hovered", true, -1);
        else
            setToolTip(tr("textmotion.align.tooltip"));
        break;
    case QEvent::HoverLeave:
        if (isEnabled())
            vex_flush_style_recursive(icon, "hovered", false, -1);
        break;
    default:
        break;
    }
    // The base class still gets each event, so clicking and toggling work as usual.
    return QPushButton::event(e);
}

bool TMCheckBox::event(QEvent *e)
{
    // The tooltip applies only to a disabled, unchecked box named "checkBox" in any letter case.
    if (e->type() == QEvent::HoverEnter && !isEnabled() && !isChecked() &&
        objectName().compare("checkBox", Qt::CaseInsensitive) == 0)
        setToolTip(tr("textmotion.background.tooltip"));
    return VEXCheckBox::event(e);
}
