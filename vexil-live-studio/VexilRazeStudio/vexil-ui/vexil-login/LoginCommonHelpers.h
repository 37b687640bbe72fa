#pragma once
// Form helpers of the account and login windows: input checks, stacked-page
// switching, style refresh and closing the enclosing dialog after a sign-in.
#include <QString>

class QStackedWidget;
class QWidget;

namespace LoginCommonHelpers {

bool isValidEmailByRegExp(const QString &text);
// 8 to 20 characters holding a digit, a letter (or comma) and one of the listed symbols.
bool isValidPasswordByRegExp(const QString &text);
bool isValidNickNameByRegExp(const QString &text);
// The first descendant page of that object name, made current; null (and nothing changed) when none.
QWidget *setCurrentStackWidget(QStackedWidget *stack, const QString &objectName);
QWidget *getWidgetFromStackWidget(QStackedWidget *stack, const QString &objectName);
// Applies the style sheet's property selectors again; the widget must not be null.
void refreshStyle(QWidget *widget);
// On success ends the nearest enclosing dialog above the stack with result 1.
void loginResultHandler(QStackedWidget *stack, bool success);

} // namespace LoginCommonHelpers
