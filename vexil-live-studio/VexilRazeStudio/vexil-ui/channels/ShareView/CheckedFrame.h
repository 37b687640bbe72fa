#pragma once
// The frame around the share link and its copy button (main thread): its
// "checked" property follows the copy button for the style sheet.
#include <QFrame>

class CheckedFrame : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY checkedChanged)
public:
    using QFrame::QFrame;
    bool isChecked() const { return checked; }

public slots:
    void setChecked(bool value);

signals:
    void checkedChanged(bool checked);

private:
    bool checked = false;
};
