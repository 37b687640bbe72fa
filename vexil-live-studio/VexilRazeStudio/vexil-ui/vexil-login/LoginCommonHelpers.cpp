#include "LoginCommonHelpers.h"

#include <QDialog>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>

namespace {

bool matches(const QString &pattern, const QString &text)
{
    const QRegularExpression expression(pattern);
    return expression.match(text).hasMatch();
}

} // namespace

namespace LoginCommonHelpers {

bool isValidEmailByRegExp(const QString &text)
{
    return matches(
        QStringLiteral(
            R"(^[\w!#$\\%&'*+/=?`{|}~^-]+(?:\.[\w!#$\\%&'*+/=?`{|}~^-]+)*@(?:[a-zA-Z0-9-]+\.)+[a-zA-Z]{2,6}$)"),
        text);
}

bool isValidPasswordByRegExp(const QString &text)
{
    // Not anchored: the 20 caps the matched stretch only, so a longer text passes too.
    return matches(QStringLiteral(R"(((?=.*\d)(?=.*[a-z,A-Z])(?=.*[_\-?/!@#$%^&*()+=,.`\[\]{}<>:;'"~\\]).{8,20}))"),
                   text);
}

bool isValidNickNameByRegExp(const QString &text)
{
    return matches(QStringLiteral("[^.]{1,20}"), text);
}

QWidget *getWidgetFromStackWidget(QStackedWidget *stack, const QString &objectName)
{
    if (!stack)
        return nullptr;
    return stack->findChild<QWidget *>(objectName, Qt::FindChildrenRecursively);
}

QWidget *setCurrentStackWidget(QStackedWidget *stack, const QString &objectName)
{
    QWidget *page = getWidgetFromStackWidget(stack, objectName);
    if (page && stack->indexOf(page) >= 0)
        stack->setCurrentWidget(page);
    return page;
}

void refreshStyle(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

void loginResultHandler(QStackedWidget *stack, bool success)
{
    if (!success || !stack)
        return;
    for (QWidget *ancestor = stack->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(ancestor)) {
            dialog->done(QDialog::Accepted);
            return;
        }
    }
}

} // namespace LoginCommonHelpers
