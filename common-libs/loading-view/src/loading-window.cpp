/*
 * Installs the texts for the chosen language and builds the small start-up window from them. The
 * window reads its status text once, while it is constructed, so loading_install_translator() has
 * to run first.
 */
#include "loading-window.h"

#include <VEXLoadingView.h>
#include <vex-ui-language.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

void loading_install_translator(const QString &locale)
{
    const QString fallback = QStringLiteral("en-US");
    // An empty locale loads en-US, which is also the fallback for any other language.
    vex_load_language(QStringLiteral(":/data/locale"), locale.isEmpty() ? fallback : locale, fallback);
}

LoadingWindow::LoadingWindow(const QString &version, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("loadingWindow"));
    setWindowTitle(QStringLiteral("VexilRazeStudio"));
    setStyleSheet(QStringLiteral("#loadingWindow { background: #1e1e1f; } QLabel { color: #ffffff; }"
                                 " #versionLabel { color: #bababa; font-size: 12px; }"));
    setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 20);
    auto *name = new QLabel(QStringLiteral("VexilRazeStudio"), this);
    name->setStyleSheet(QStringLiteral("font-size: 22px; font-weight: bold;"));
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    auto *holder = new QWidget(this);
    holder->setFixedHeight(60);
    layout->addWidget(holder);
    spinner = VEXLoadingView::newLoadingView(
        holder, -1, QStringLiteral(":/libwidget/resource/images/loading/loading-%1.svg"), QSize(40, 40));

    // Looked up by key; when no translation is installed, tr() returns the key itself.
    status = new QLabel(tr("Loading.Starting"), this);
    status->setObjectName(QStringLiteral("statusLabel"));
    status->setAlignment(Qt::AlignCenter);
    layout->addWidget(status);

    auto *versionLabel = new QLabel(version, this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(versionLabel);
    resize(360, 200);
    // Without a screen the window keeps its default position. On a free area of 1920 x 1080 at the
    // origin the centres are (959, 539) and (179, 99), so it moves to (780, 440); resize() must
    // come first.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString LoadingWindow::statusText() const
{
    return status->text();
}
