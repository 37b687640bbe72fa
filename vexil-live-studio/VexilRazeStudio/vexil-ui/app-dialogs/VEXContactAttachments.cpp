/*
 * Provides two small widgets for attachments, a button for choosing a file and an item showing one
 * file name with a delete icon. Both express their look through a "status" property that style
 * sheet rules can match, and mouse handlers change it and refresh the style. Neither touches files
 * or lists: they emit fileSelected or deleteItem and leave the work to the listener.
 */
#include "VEXContactAttachments.h"

#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

// Looks the key up in the "VEXContactView" context, where tr of these classes would use their own.
// A key without a translation is returned as it is.
static QString contactText(const char *key)
{
    return QCoreApplication::translate("VEXContactView", key);
}

VEXFileButton::VEXFileButton(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("VEXFileButton"));
    setProperty("flat", true);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(11, 0, 11, 0);
    fileIconLabel = new QLabel(this);
    fileIconLabel->setObjectName(QStringLiteral("fileIconLabel"));
    fileIconLabel->setFixedSize(16, 16);
    fileTitleLabel = new QLabel(contactText("Contact.Report.File.Select"), this);
    fileTitleLabel->setObjectName(QStringLiteral("fileTitleLabel"));
    layout->addWidget(fileIconLabel);
    layout->addWidget(fileTitleLabel);
    // Comes last because setStatus refreshes both labels, which must exist by then.
    setStatus("normal");
}

// A changed property does not restyle a widget by itself, so the frame is refreshed, and with it
// the labels, whose rules may depend on the frame's status.
void VEXFileButton::setStatus(const char *status)
{
    setProperty("status", QString::fromLatin1(status));
    vex_flush_style(this);
    vex_flush_style(fileIconLabel);
    vex_flush_style(fileTitleLabel);
}

// Sets the class's own flag, not QWidget's enabled state, so mouse events keep arriving and each
// handler has to test the flag. Without that test, moving the pointer over a disabled button would
// replace "disable" with "hover".
void VEXFileButton::setFileButtonEnabled(bool on)
{
    enabled = on;
    setStatus(on ? "normal" : "disable");
    setCursor(on ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void VEXFileButton::enterEvent(QEnterEvent *event)
{
    if (enabled)
        setStatus("hover");
    QFrame::enterEvent(event);
}

void VEXFileButton::leaveEvent(QEvent *event)
{
    if (enabled)
        setStatus("normal");
    QFrame::leaveEvent(event);
}

void VEXFileButton::mousePressEvent(QMouseEvent *event)
{
    if (enabled)
        setStatus("clicked");
    QFrame::mousePressEvent(event);
}

void VEXFileButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (enabled) {
        // Reset before the signal: if a listener disables the button in response, its "disable"
        // status is not overwritten afterwards.
        setStatus("normal");
        emit fileSelected();
    }
    QFrame::mouseReleaseEvent(event);
}

VEXFileItemView::VEXFileItemView(int itemIndex, QWidget *parent) : QFrame(parent), index(itemIndex)
{
    setObjectName(QStringLiteral("VEXFileItemView"));
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the item from being made smaller than its name, icon and gaps need.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addSpacing(8);
    fileNameLabel = new QLabel(this);
    fileNameLabel->setObjectName(QStringLiteral("fileNameLabel"));
    fileNameLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(fileNameLabel);
    layout->addSpacing(10);
    deleteIcon = new QPushButton(this);
    deleteIcon->setObjectName(QStringLiteral("deleteIcon"));
    deleteIcon->setFlat(true);
    deleteIcon->setFixedSize(12, 12);
    layout->addWidget(deleteIcon);
    layout->addSpacing(8);
    connect(deleteIcon, &QPushButton::clicked, this, &VEXFileItemView::on_deleteIcon_clicked);
    // Applies the style rules for the new object name now, font included, so that
    // fileNameLabelFont need not wait for the label to be shown.
    fileNameLabel->style()->unpolish(fileNameLabel);
    fileNameLabel->style()->polish(fileNameLabel);
    setStatus("normal");
}

QFont VEXFileItemView::fileNameLabelFont() const
{
    return fileNameLabel->font();
}

void VEXFileItemView::setFileName(const QString &name)
{
    fileNameLabel->setText(name);
}

// The label is the store of the name, so a text that was shortened before setFileName comes back
// shortened.
QString VEXFileItemView::fileName() const
{
    return fileNameLabel->text();
}

void VEXFileItemView::on_deleteIcon_clicked()
{
    // Sends the index given at construction, which this code never renumbers. The icon's click is
    // still being handled here, so a listener that removes the item should use deleteLater.
    emit deleteItem(index);
}

// The icon carries the status too, so its rules can match it directly; hovering anywhere over the
// item changes both.
void VEXFileItemView::setStatus(const char *status)
{
    setProperty("status", QString::fromLatin1(status));
    deleteIcon->setProperty("status", QString::fromLatin1(status));
    vex_flush_style(deleteIcon);
    vex_flush_style(this);
}

void VEXFileItemView::enterEvent(QEnterEvent *event)
{
    setStatus("hover");
    QFrame::enterEvent(event);
}

void VEXFileItemView::leaveEvent(QEvent *event)
{
    setStatus("normal");
    QFrame::leaveEvent(event);
}
