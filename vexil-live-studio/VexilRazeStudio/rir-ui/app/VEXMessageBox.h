#pragma once
// The product's common message boxes over the widget library's alert view
// (main thread). Kept below the product layer so that every window can use it.
#include <QDialogButtonBox>
#include <QString>

class QWidget;

class VEXMessageBox
{
public:
    static QDialogButtonBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                     QDialogButtonBox::StandardButtons buttons,
                                                     QDialogButtonBox::StandardButton defaultButton);
    // The confirmation form: name stands on a line of its own, as a question.
    static QDialogButtonBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                     const QString &name, QDialogButtonBox::StandardButtons buttons,
                                                     QDialogButtonBox::StandardButton defaultButton);
    static void information(QWidget *parent, const QString &title, const QString &text);
    static void warning(QWidget *parent, const QString &title, const QString &text, bool richText = false);
    static void critical(QWidget *parent, const QString &title, const QString &text);
};
