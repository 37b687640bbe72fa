#include "VEXNameDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

VEXNameDialog::VEXNameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("VEXNameDialog"));
    auto *layout = new QVBoxLayout(this);
    label = new QLabel(this);
    userText = new QLineEdit(this);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(label);
    layout->addWidget(userText);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool VEXNameDialog::AskForName(QWidget *parent, const QString &title, const QString &text, std::string &name,
                               const QString &initialText, int maxSize)
{
    VEXNameDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.label->setText(text);
    dialog.userText->setMaxLength(std::clamp(maxSize, 1, 100));
    dialog.userText->setText(initialText);
    dialog.userText->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    QString answer = dialog.userText->text();
    int start = 0, end = int(answer.size());
    while (start < end && (answer[start] == QLatin1Char(' ') || answer[start] == QLatin1Char('\t')))
        ++start;
    while (end > start && (answer[end - 1] == QLatin1Char(' ') || answer[end - 1] == QLatin1Char('\t')))
        --end;
    name = answer.mid(start, end - start).toStdString();
    return true;
}
