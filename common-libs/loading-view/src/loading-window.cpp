#include "loading-window.h"

#include <VEXLoadingView.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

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

    auto *versionLabel = new QLabel(version, this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    versionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(versionLabel);
    resize(360, 200);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
