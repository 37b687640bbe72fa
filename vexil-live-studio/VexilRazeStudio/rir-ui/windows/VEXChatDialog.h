#pragma once
// The chat view of the main window's chat dock (main thread). Kept with the
// main window's windows so that the form below the product layer can hold
// it. Not built yet: an empty view without channels or messages.
#include <QWidget>

class VEXChatDialog : public QWidget
{
    Q_OBJECT
public:
    explicit VEXChatDialog(QWidget *parent = nullptr);
};
