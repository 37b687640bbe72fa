/*
 * Embeds Qt's own colour picker as a plain child widget inside a VEXDialogView, so it gets that
 * dialog's frame. The inner dialog adapts its layout to the host and passes its result outwards
 * through done(), while the view forwards colour calls inwards and relays the picker's signals.
 * getColor() wraps this in one blocking call.
 */
#include "VEXColorDialogView.h"

#include "VEXDialogButtonBox.h"
#include "vex-ui-css.h"

#include <QHBoxLayout>
#include <QBoxLayout>
#include <QLayout>
#include <QSpinBox>

VEXColorDialogImpl::VEXColorDialogImpl(VEXColorDialogView *view, const QColor &initial, QWidget *parent)
    : QColorDialog(initial, parent), m_view(view)
{
    // A QDialog is a top-level window even when it has a parent; Qt::Widget drops that, so the
    // picker can sit in the view's layout.
    setWindowFlags(Qt::Widget);
    // QColorDialog fixes its layout to the size hint; the default constraint lets the host layout
    // stretch it.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    if (auto *box = findChild<QDialogButtonBox *>())
        VEXDialogButtonBox::updateStandardButtonsStyle(box, nullptr);
    keepFieldsUnderThePicker();
}

namespace {

// Searches depth-first for the layout that directly holds the widget. Items that are not layouts
// yield a null layout(), which the first check turns into a plain miss. The result is also null
// when the direct holder is not a QBoxLayout.
QBoxLayout *boxHolding(QLayout *layout, QWidget *widget)
{
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return qobject_cast<QBoxLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout *found = boxHolding(layout->itemAt(i)->layout(), widget))
            return found;
    return nullptr;
}

} // namespace

// Qt's picker stretches the room between the colour field and the value fields (Hue, Red, ...);
// in the taller embedding dialog that left a wide empty band, so the spare room goes below the fields.
void VEXColorDialogImpl::keepFieldsUnderThePicker()
{
    auto *spin = findChild<QSpinBox *>();
    QWidget *fields = spin;
    // Layouts manage direct children of the dialog, so the climb stops at the ancestor whose
    // parent is this. Without a spin box, fields stays null and the method leaves the layout
    // alone.
    while (fields && fields->parentWidget() != this)
        fields = fields->parentWidget();
    QBoxLayout *column = fields ? boxHolding(layout(), fields) : nullptr;
    if (!column)
        return;
    const int at = column->indexOf(fields);
    bool moved = false;
    // Walking downwards keeps removal simple: taking item 2 shifts only the items after it, so
    // indices 1 and 0 are still valid. Spacers that do not expand vertically stay.
    for (int i = at - 1; i >= 0; --i) {
        QLayoutItem *item = column->itemAt(i);
        if (!item->spacerItem() || !(item->expandingDirections() & Qt::Vertical))
            continue;
        // takeAt() hands ownership of the item to the caller, hence the delete.
        delete column->takeAt(i);
        moved = true;
    }
    // Stretch is added only in exchange for a removed one, so a column without such spacers keeps
    // its layout.
    if (moved)
        column->addStretch(1);
}

VEXColorDialogImpl::~VEXColorDialogImpl() = default;

// The base call comes first because it settles selectedColor() and emits colorSelected on
// acceptance; by the time the view finishes with the same result, the colour can be read.
void VEXColorDialogImpl::done(int result)
{
    QColorDialog::done(result);
    if (m_view)
        m_view->done(result);
}

VEXColorDialogView::VEXColorDialogView(QWidget *parent) : VEXColorDialogView(QColor(Qt::white), parent) {}

VEXColorDialogView::VEXColorDialogView(const QColor &initial, QWidget *parent) : VEXDialogView(parent)
{
    vex_add_css(this, {QStringLiteral("VEXColorDialogView")});
    m_colorDialog = new VEXColorDialogImpl(this, initial, content());
    const QSize size = calcSize(QSize(630, 635));
    initSize(size);
    resize(size);
    auto *layout = new QHBoxLayout(content());
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_colorDialog);
    // Connected after the picker is built with its initial colour, so that first assignment is not
    // relayed.
    connect(m_colorDialog, &QColorDialog::currentColorChanged, this, &VEXColorDialogView::currentColorChanged);
    connect(m_colorDialog, &QColorDialog::colorSelected, this, &VEXColorDialogView::colorSelected);
}

VEXColorDialogView::~VEXColorDialogView() = default;

void VEXColorDialogView::setCurrentColor(const QColor &color)
{
    m_colorDialog->setCurrentColor(color);
}
QColor VEXColorDialogView::currentColor() const
{
    return m_colorDialog->currentColor();
}
QColor VEXColorDialogView::selectedColor() const
{
    return m_colorDialog->selectedColor();
}
void VEXColorDialogView::setOption(QColorDialog::ColorDialogOption option, bool on)
{
    m_colorDialog->setOption(option, on);
}
bool VEXColorDialogView::testOption(QColorDialog::ColorDialogOption option) const
{
    return m_colorDialog->testOption(option);
}
void VEXColorDialogView::setOptions(QColorDialog::ColorDialogOptions options)
{
    m_colorDialog->setOptions(options);
}
QColorDialog::ColorDialogOptions VEXColorDialogView::options() const
{
    return m_colorDialog->options();
}

// QDialog::done() hides the picker explicitly, and a child hidden that way does not reappear with
// its parent. Switching both together lets the view be shown again with its content.
void VEXColorDialogView::setVisible(bool visible)
{
    if (m_colorDialog)
        m_colorDialog->setVisible(visible);
    VEXDialogView::setVisible(visible);
}

// Blocks in exec() and returns the chosen colour, or an invalid QColor when the dialog is
// cancelled, so callers should check isValid(). The parent's cursor is saved before the dialog
// exists and set again after it ends.
QColor VEXColorDialogView::getColor(const QColor &initial, QWidget *parent, const QString &title,
                                    QColorDialog::ColorDialogOptions options)
{
    QCursor kept;
    if (parent)
        kept = parent->cursor();
    VEXColorDialogView dialog(initial, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    // setOptions() replaces the whole set, so the non-native flag is merged in with the caller's
    // options; a native dialog could not be embedded in the view.
    dialog.m_colorDialog->setOptions(options | QColorDialog::DontUseNativeDialog);
    dialog.m_colorDialog->setCurrentColor(initial);
    dialog.exec();
    if (parent)
        parent->setCursor(kept);
    return dialog.m_colorDialog->selectedColor();
}

// The custom and standard colours below live in QColorDialog's static tables, so a change affects
// other colour dialogs in the application too.
int VEXColorDialogView::customCount()
{
    return QColorDialog::customCount();
}
QColor VEXColorDialogView::customColor(int index)
{
    return QColorDialog::customColor(index);
}
void VEXColorDialogView::setCustomColor(int index, QColor color)
{
    QColorDialog::setCustomColor(index, color);
}
QColor VEXColorDialogView::standardColor(int index)
{
    return QColorDialog::standardColor(index);
}
void VEXColorDialogView::setStandardColor(int index, QColor color)
{
    QColorDialog::setStandardColor(index, color);
}
