#include "VEXMainView.h"

#include "main-log.h"

#include <vex-ui-modal.h>

#include <QCloseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<VEXMainView> g_mainView;
}

VEXMainView::VEXMainView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEXMainView"));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::Window);
    setWindowTitle(QStringLiteral("VexilRazeStudio"));
    setMinimumSize(960, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("content"));
    layout->addWidget(m_content, 1);
    g_mainView = this;
    vex_set_main_view(this);
}

VEXMainView::~VEXMainView()
{
    if (g_mainView == this)
        g_mainView = nullptr;
}

VEXMainView *VEXMainView::instance()
{
    return g_mainView.data();
}

void VEXMainView::setCloseEventCallback(const std::function<void(QCloseEvent *)> &callback)
{
    m_closeCallback = callback;
}

void VEXMainView::closeEvent(QCloseEvent *event)
{
    if (m_closeCallback)
        m_closeCallback(event);
    else
        event->accept();
    if (event->isAccepted())
        MAIN_LOG_INFO("main frame closed");
}

void VEXMainView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    emit isshowSignal(true);
}

void VEXMainView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit isshowSignal(false);
}
