/*
 * Wraps Qt's font dialog in the application's own dialog frame. An embedded QFontDialog subclass
 * fills the content area of the outer view, which forwards font and option calls to it and relays
 * its signals. When the inner dialog finishes, its result code goes on to the outer one, so a
 * modal exec() there returns. The static getFont() calls build such a dialog on the stack, run it
 * and hand back a font.
 */
#include "VEXFontDialogView.h"

#include "VEXComboBox.h"
#include "VEXDialogButtonBox.h"
#include "vex-ui-css.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

VEXFontDialogImpl::VEXFontDialogImpl(VEXFontDialogView *view, const QFont &initial, QWidget *parent)
    : QFontDialog(initial, parent), m_view(view)
{
    // A QDialog is a top-level window by default; as a plain widget it can sit in the outer
    // dialog's layout.
    setWindowFlags(Qt::Widget);
    if (auto *box = findChild<QDialogButtonBox *>())
        VEXDialogButtonBox::updateStandardButtonsStyle(box, nullptr);
    for (QComboBox *combo : findChildren<QComboBox *>())
        combo->setView(new VEXComboBoxListView(combo));
    for (QVBoxLayout *layout : findChildren<QVBoxLayout *>())
        layout->setSpacing(10);
    // The preview field is looked up by Qt's internal object name, so a Qt build that names it
    // otherwise just keeps the default look.
    if (auto *sample = findChild<QLineEdit *>(QStringLiteral("qt_fontDialog_sampleEdit")))
        sample->setStyleSheet(QStringLiteral("QLineEdit{ min-height: 128px; max-height: 128px; border-radius: 2px;}"));
}

void VEXFontDialogImpl::done(int result)
{
    // The base call records the selected font and emits fontSelected on acceptance, so both are
    // settled before the outer dialog ends its loop.
    QFontDialog::done(result);
    if (m_view)
        m_view->done(result);
}

VEXFontDialogView::VEXFontDialogView(QWidget *parent)
    : VEXFontDialogView(parent ? parent->font() : QApplication::font(), parent)
{
}

VEXFontDialogView::VEXFontDialogView(const QFont &initial, QWidget *parent) : VEXDialogView(parent)
{
    vex_add_css(this, {QStringLiteral("VEXFontDialogView")});
    m_fontDialog = new VEXFontDialogImpl(this, initial, content());
    const QSize size = calcSize(QSize(630, 638));
    initSize(size);
    resize(size);
    auto *layout = new QHBoxLayout(content());
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_fontDialog);
    connect(m_fontDialog, &QFontDialog::currentFontChanged, this, &VEXFontDialogView::currentFontChanged);
    connect(m_fontDialog, &QFontDialog::fontSelected, this, &VEXFontDialogView::fontSelected);
}

void VEXFontDialogView::setCurrentFont(const QFont &font)
{
    m_fontDialog->setCurrentFont(font);
}
QFont VEXFontDialogView::currentFont() const
{
    return m_fontDialog->currentFont();
}
QFont VEXFontDialogView::selectedFont() const
{
    return m_fontDialog->selectedFont();
}
void VEXFontDialogView::setOption(QFontDialog::FontDialogOption option, bool on)
{
    m_fontDialog->setOption(option, on);
}
bool VEXFontDialogView::testOption(QFontDialog::FontDialogOption option) const
{
    return m_fontDialog->testOption(option);
}
void VEXFontDialogView::setOptions(QFontDialog::FontDialogOptions options)
{
    m_fontDialog->setOptions(options);
}
QFontDialog::FontDialogOptions VEXFontDialogView::options() const
{
    return m_fontDialog->options();
}

// done() hides the inner dialog explicitly, and Qt does not bring such a child back with its
// parent, so both are switched together.
void VEXFontDialogView::setVisible(bool visible)
{
    if (m_fontDialog)
        m_fontDialog->setVisible(visible);
    VEXDialogView::setVisible(visible);
}

QFont VEXFontDialogView::getFont(bool *ok, QWidget *parent)
{
    return getFont(ok, QFont(), parent, QString(), {});
}

// Cancelling returns the initial font unchanged, so a caller that must tell a cancel from a
// confirmed identical font has to pass ok.
QFont VEXFontDialogView::getFont(bool *ok, const QFont &initial, QWidget *parent, const QString &title,
                                 QFontDialog::FontDialogOptions options)
{
    VEXFontDialogView dialog(initial, parent);
    dialog.m_fontDialog->setOptions(options);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted ? dialog.m_fontDialog->selectedFont() : initial;
}
