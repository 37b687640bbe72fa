#pragma once

// The loading window: a frameless box with the product name, a spinner and the
// version, centred on the screen.

#include <QWidget>

class VEXLoadingView;

class LoadingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWindow(const QString &version, QWidget *parent = nullptr);

private:
    VEXLoadingView *spinner = nullptr;
};
