/*
 * Builds a small modal form in code and runs it for a single answer. Both static functions create
 * the dialog on the stack, fill its widgets and block in exec. After OK they copy the text out,
 * trim it in place and return true; otherwise they return before touching the caller's variables.
 */
#include "NameDialog.h"

#include <RIRApp.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kDefaultMaxSize = 170;

// Only blanks and tabs count as white space here; line breaks stay in the name.
void CleanWhitespace(std::string &str)
{
    // The end is trimmed first, so a name of nothing but blanks is already empty when the start is
    // counted. Blanks inside stay: " my scene " becomes "my scene".
    while (!str.empty() && (str.back() == ' ' || str.back() == '\t'))
        str.pop_back();
    size_t start = 0;
    while (start < str.size() && (str[start] == ' ' || str[start] == '\t'))
        ++start;
    str.erase(0, start);
}

} // namespace

NameDialog::NameDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NameDialog"));
    // The cast gives null when the application object is of another type, and the dialog then runs
    // without the shortcut filter.
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(parent));
    setModal(true);
    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setFixedWidth(555);
    setMinimumHeight(100);

    auto *layout = new QVBoxLayout(this);
    label = new QLabel(QStringLiteral("Set Text"), this);
    label->setObjectName(QStringLiteral("label"));
    userText = new QLineEdit(this);
    userText->setObjectName(QStringLiteral("userText"));
    checkbox = new QCheckBox(this);
    checkbox->setObjectName(QStringLiteral("checkbox"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->setCenterButtons(true);
    layout->addWidget(label);
    layout->addWidget(userText);
    layout->addWidget(checkbox);
    layout->addWidget(buttons);
    // These two results end exec, and the static functions test for Accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool NameDialog::AskForName(QWidget *parent, const QString &title, const QString &text, std::string &userTextInput,
                            const QString &placeHolder, int maxSize)
{
    NameDialog dialog(parent);
    dialog.setWindowTitle(title);
    // The constructor always makes the check box; hidden, it takes no room in the layout.
    dialog.checkbox->hide();
    dialog.label->setText(text);
    // The limit is set before the text because the line edit cuts longer text to it. It counts
    // UTF-16 units, not bytes, so 170 letters "é" come back as 340 bytes of UTF-8. A maxSize of 0
    // or 40000 falls back to 170, while 64 is used as given.
    dialog.userText->setMaxLength(maxSize >= 1 && maxSize <= 32767 ? maxSize : kDefaultMaxSize);
    // This is real text and not a greyed hint, so pressing OK at once returns it. Selecting it
    // lets the first key typed replace it.
    dialog.userText->setText(placeHolder);
    dialog.userText->selectAll();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userTextInput = dialog.userText->text().toUtf8().toStdString();
    // Trimming can leave an empty string and the result is still true, so callers must test for an
    // empty name themselves.
    CleanWhitespace(userTextInput);
    return true;
}

bool NameDialog::AskForNameWithOption(QWidget *parent, const QString &title, const QString &text,
                                      std::string &userTextInput, const QString &optionLabel, bool &optionChecked,
                                      const QString &placeHolder)
{
    NameDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.label->setText(text);
    dialog.userText->setMaxLength(kDefaultMaxSize);
    dialog.userText->setText(placeHolder);
    dialog.checkbox->setText(optionLabel);
    // The caller's value sets the box at the start and is overwritten only after OK, so cancelling
    // keeps the old choice.
    dialog.checkbox->setChecked(optionChecked);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    userTextInput = dialog.userText->text().toUtf8().toStdString();
    CleanWhitespace(userTextInput);
    optionChecked = dialog.checkbox->isChecked();
    return true;
}
