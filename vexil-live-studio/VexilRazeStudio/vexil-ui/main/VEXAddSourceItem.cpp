/*
 * Builds one checkable entry of the add-source list: icon, name and an optional "new" badge. The
 * constructor creates the child labels and settles the icon key that other code reads to find
 * texts and pictures. After that each toggle runs two steps in order: statusChanged swaps the icon
 * and text style, then calculateLabelWidth measures the name again and sets the height and the
 * badge position. The first measurement is put off to the event loop, since the width is not known
 * during construction.
 */
#include "VEXAddSourceItem.h"
#include "VEXSourceTypeList.h"

#include "vex-basic-calls.h"
#include <source-icons.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <rir/rir-source-info.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {
constexpr int kIconSide = 120;
constexpr int kTextInset = 49;
constexpr int kBadgeRoom = 34;
constexpr int kCheckedRoom = 5;
constexpr int kOneLineHeight = 40;
constexpr int kTwoLineHeight = 58;
} // namespace

VEXAddSourceItem::VEXAddSourceItem(const QString &id, const QString &displayName, QWidget *parent)
    : QPushButton(parent), id(id), displayName(displayName)
{
    setObjectName(QStringLiteral("VEXAddSourceItem"));
    setCheckable(true);
    setAutoExclusive(true);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    const bool isNew = isNewSource(id);
    setProperty("sourceId", id);
    setProperty("isNew", isNew);
    setProperty("lang", vex_get_current_language());

    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(8, 0, 0, 0);
    labelIcon = new QLabel(this);
    labelIcon->setObjectName(QStringLiteral("label_icon"));
    labelIcon->setScaledContents(true);
    labelIcon->setAlignment(Qt::AlignCenter);
    layout->addWidget(labelIcon);
    textLayout = new QHBoxLayout;
    textLayout->setSpacing(0);
    textLayout->setSizeConstraint(QLayout::SetNoConstraint);
    labelText = new QLabel(displayName, this);
    labelText->setObjectName(QStringLiteral("label_text"));
    labelText->setTextFormat(Qt::PlainText);
    // With a zero minimum and no size constraint on the text layout, a long name can be squeezed
    // and wrapped instead of forcing the button wider.
    labelText->setMinimumSize(0, 0);
    labelText->setWordWrap(true);
    textLayout->addWidget(labelText);
    layout->addLayout(textLayout, 1);

    // The key ends up in text keys and picture file names, so these three ids get fixed spellings;
    // "decklink-input", for one, loses its dash. Other ids take the lower-cased name of their icon
    // type.
    if (id == QLatin1String("scene"))
        iconKey = QStringLiteral("scene");
    else if (id == QLatin1String("group"))
        iconKey = QStringLiteral("group");
    else if (id == QLatin1String("decklink-input"))
        iconKey = QStringLiteral("decklinkinput");
    else
        iconKey = GetIconKey(rir_source_get_icon_type(id.toUtf8().constData())).toLower();

    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("label_status"));
    statusLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    statusLabel->hide();

    connect(this, &QAbstractButton::toggled, this, &VEXAddSourceItem::statusChanged);
    // Qt calls slots in connection order, so the measuring follows the style change made by
    // statusChanged.
    connect(this, &QAbstractButton::toggled, this,
            [this, isNew](bool checked) { calculateLabelWidth(isNew, checked); });

    labelIcon->setPixmap(iconPixmap(false));
    // The labels cover the button, so they let the mouse through and clicks and hover reach the
    // button itself.
    labelIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
    labelText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QTimer::singleShot(0, this, [this, isNew] { calculateLabelWidth(isNew, false); });
}

VEXAddSourceItem::~VEXAddSourceItem() = default;

QPixmap VEXAddSourceItem::iconPixmap(bool selected) const
{
    return vex_basic_source_pixmap(id, selected, QSize(kIconSide, kIconSide));
}

void VEXAddSourceItem::statusChanged(bool checked)
{
    labelIcon->setPixmap(iconPixmap(checked));
    vex_flush_style(labelText, "select", checked);
}

void VEXAddSourceItem::calculateLabelWidth(bool isNew, bool checked)
{
    // The right margin keeps the text off the badge: its width plus 5 for a new kind, else just 5.
    textLayout->setContentsMargins(0, 0, isNew && statusLabel ? statusLabel->width() + 5 : 5, 0);
    // A new, checked entry 300 wide leaves 300 - 49 - 34 - 5 = 212 for the name; a longer name
    // wraps and the entry grows from 40 to 58.
    int available = frameGeometry().width() - kTextInset;
    if (isNew)
        available -= kBadgeRoom;
    if (checked)
        available -= kCheckedRoom;
    const QFontMetrics metrics(labelText->font());
    const bool wraps = metrics.horizontalAdvance(displayName) > available;
    labelText->setWordWrap(wraps);
    setFixedHeight(wraps ? kTwoLineHeight : kOneLineHeight);
    const QRect textRect =
        metrics.boundingRect(QRect(0, 0, qMax(available, 1), kTwoLineHeight), Qt::TextWordWrap, displayName);
    if (statusLabel) {
        // Uses height() after setFixedHeight above, so the badge is centred on the new height,
        // just behind the measured text.
        statusLabel->move(textRect.width() + kTextInset, (height() - statusLabel->height()) / 2);
        statusLabel->setVisible(isNew);
    }
}
