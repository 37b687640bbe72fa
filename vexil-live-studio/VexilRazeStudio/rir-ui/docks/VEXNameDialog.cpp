#include "VEXNameDialog.h"

#include "scene-dock-main.h"
#include "ui_VEXNameDialog.h"

#include <RIRApp.h>
#include <VEXCheckBox.h>
#include <VEXDialogButtonBox.h>
#include <vex-ui-css.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

constexpr int kOptionNameLength = 170;

// Only spaces and tabs count as blanks here.
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string trimmed(const QString &text)
{
    std::string value = text.toStdString();
    while (!value.empty() && isBlank(value.back()))
        value.pop_back();
    size_t start = 0;
    while (start < value.size() && isBlank(value[start]))
        ++start;
    return value.substr(start);
}

} // namespace

VEXNameDialog::VEXNameDialog(QWidget *parent, bool withOption) : VEXDialogView(parent), ui(new Ui_VEXNameDialog)
{
    VEXInitSceneDockResources();
    ui->setupUi(content());
    userText = ui->userText;
    ui->buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Escape answers as "Cancel" does.
    setEscapeCloseEnabled(true);
    vex_add_css(this, {QStringLiteral("VEXNameDialog")});
    initSize(calcSize(withOption ? QSize(410, 274) : QSize(410, 239)));
    resize(initialSize());
    // The hotkey filter goes with the dialog, not with the window that asked.
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(this));
    ui->userText->installEventFilter(this);
    connect(ui->userText, &QLineEdit::textEdited, this, &VEXNameDialog::OnTextEditd);
    connect(ui->userText, &QLineEdit::editingFinished, this, &VEXNameDialog::OnTextEditingFinished);
    setResizeEnabled(false);
    QPushButton *cancel = ui->buttonBox->button(QDialogButtonBox::Cancel);
    QPushButton *ok = ui->buttonBox->button(QDialogButtonBox::Ok);
    cancel->setObjectName(QStringLiteral("Cancel"));
    ok->setObjectName(QStringLiteral("Ok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

VEXNameDialog::~VEXNameDialog() = default;

bool VEXNameDialog::AskForName(QWidget *parent, const QString &title, const QString &text, std::string &userTextInput,
                               const QString &placeHolder, int maxSize)
{
    VEXNameDialog dialog(parent, false);
    dialog.setWindowTitle(title);
    dialog.ui->optionWidget->hide();
    dialog.ui->titleLabel->setText(text);
    dialog.ui->userText->setMaxLength(std::clamp(maxSize, 1, 100));
    dialog.ui->userText->setText(placeHolder);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userTextInput = trimmed(dialog.ui->userText->text());
    return true;
}

bool VEXNameDialog::AskForNameWithOption(QWidget *parent, const QString &title, const QString &text,
                                         std::string &userTextInput, const QString &optionLabel, bool &optionChecked,
                                         const QString &placeHolder)
{
    VEXNameDialog dialog(parent, true);
    dialog.setProperty("option", true);
    dialog.setWindowTitle(title);
    dialog.ui->titleLabel->setText(text);
    dialog.ui->userText->setMaxLength(kOptionNameLength);
    dialog.ui->userText->setText(placeHolder);
    dialog.ui->optionCheckBox->setText(optionLabel);
    dialog.ui->optionCheckBox->setChecked(optionChecked);
    vex_flush_style_recursive(&dialog, -1);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userTextInput = trimmed(dialog.ui->userText->text());
    optionChecked = dialog.ui->optionCheckBox->isChecked();
    return true;
}

void VEXNameDialog::OnTextEditd(const QString &)
{
    setStatus("editing");
}

void VEXNameDialog::OnTextEditingFinished()
{
    setStatus("editingFinish");
}

void VEXNameDialog::setStatus(const char *status)
{
    ui->userText->setProperty("status", QString::fromLatin1(status));
    ui->userText->style()->unpolish(ui->userText);
    ui->userText->style()->polish(ui->userText);
}

void VEXNameDialog::showEvent(QShowEvent *event)
{
    VEXDialogView::showEvent(event);
    ui->userText->selectAll();
    ui->userText->setFocus(Qt::OtherFocusReason);
    activateWindow();
}

bool VEXNameDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->userText) {
        if (event->type() == QEvent::FocusIn)
            OnTextEditd(QString());
        else if (event->type() == QEvent::FocusOut)
            OnTextEditingFinished();
        return false;
    }
    return VEXDialogView::eventFilter(watched, event);
}
