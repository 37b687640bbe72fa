/*
 * Translates message box calls with Qt's standard buttons into calls of VEXAlertView. Most of them
 * pass their button set through namedButtons to get translated labels; the question form with a
 * name hands the plain set over instead. warning builds the view itself, since it may have to
 * change the text format before the box runs.
 */
#include "VEXMessageBox.h"

#include <VEXAlertView.h>

#include <QObject>

#include <utility>

namespace {

// One named button per standard button that is set, in the table's order.
VEXAlertView::NamedButtons namedButtons(QDialogButtonBox::StandardButtons buttons)
{
    static const std::pair<QDialogButtonBox::StandardButton, const char *> names[] = {
        {QDialogButtonBox::Open, "Open"},       {QDialogButtonBox::Save, "Save"},
        {QDialogButtonBox::Cancel, "Cancel"},   {QDialogButtonBox::Close, "Close"},
        {QDialogButtonBox::Discard, "Discard"}, {QDialogButtonBox::Apply, "Apply"},
        {QDialogButtonBox::Reset, "Reset"},     {QDialogButtonBox::Yes, "Yes"},
        {QDialogButtonBox::No, "No"},           {QDialogButtonBox::Abort, "Abort"},
        {QDialogButtonBox::Retry, "Retry"},     {QDialogButtonBox::Ignore, "Ignore"},
        {QDialogButtonBox::Ok, "OK"},
    };
    VEXAlertView::NamedButtons named;
    // Yes | No gives two entries, labelled by the translations of "Yes" and "No". A standard
    // button that is not in the table, such as YesToAll, gets no entry, so a new one needs a row
    // above.
    for (const auto &[button, name] : names)
        if (buttons.testFlag(button))
            named.insert(button, QObject::tr(name));
    return named;
}

} // namespace

QDialogButtonBox::StandardButton VEXMessageBox::question(QWidget *parent, const QString &title, const QString &text,
                                                         QDialogButtonBox::StandardButtons buttons,
                                                         QDialogButtonBox::StandardButton defaultButton)
{
    return VEXAlertView::question(parent, title, text, namedButtons(buttons), defaultButton);
}

QDialogButtonBox::StandardButton VEXMessageBox::question(QWidget *parent, const QString &title, const QString &text,
                                                         const QString &name, QDialogButtonBox::StandardButtons buttons,
                                                         QDialogButtonBox::StandardButton defaultButton)
{
    // The argument order differs from the form above: title, text and name come first and the
    // parent follows them.
    return VEXAlertView::question(title, text, name, parent, buttons, defaultButton);
}

void VEXMessageBox::information(QWidget *parent, const QString &title, const QString &text)
{
    VEXAlertView::information(parent, title, text, namedButtons(QDialogButtonBox::Ok), QDialogButtonBox::Ok);
}

void VEXMessageBox::warning(QWidget *parent, const QString &title, const QString &text, bool richText)
{
    VEXAlertView view(parent, VEXAlertView::Warning, title, text, QString(), namedButtons(QDialogButtonBox::Ok),
                      QDialogButtonBox::Ok);
    // Has to happen before exec, which runs the box until it is closed. Without richText the view
    // keeps its own text format.
    if (richText)
        view.setTextFormat(Qt::RichText);
    view.exec();
}

void VEXMessageBox::critical(QWidget *parent, const QString &title, const QString &text)
{
    VEXAlertView::critical(parent, title, text, namedButtons(QDialogButtonBox::Ok), QDialogButtonBox::Ok);
}
