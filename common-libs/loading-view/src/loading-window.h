#pragma once

// The loading window: a frameless box with the product name, a spinner, what
// is happening and the version, centred on the screen.

#include <QWidget>

class QLabel;
class VEXLoadingView;

// The texts of the language the studio runs in ("en-US" underneath), from the
// program's resources ":/data/locale", installed for the application.
void loading_install_translator(const QString &locale);

class LoadingWindow : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingWindow(const QString &version, QWidget *parent = nullptr);

    QString statusText() const;

private:
    VEXLoadingView *spinner = nullptr;
    QLabel *status = nullptr;
};
