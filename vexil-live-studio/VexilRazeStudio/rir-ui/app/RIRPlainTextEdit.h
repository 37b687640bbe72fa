#pragma once
// A plain text editor for logs: white space kept, the fixed-width font by default.
#include <QPlainTextEdit>

class RIRPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit RIRPlainTextEdit(QWidget *parent = nullptr, bool monospace = true);
};
