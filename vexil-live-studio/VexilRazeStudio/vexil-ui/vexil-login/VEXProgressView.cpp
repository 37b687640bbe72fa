/*
 * Shows how far a piece of work has got as a percentage, a bar and a line of text, under a looping
 * animation. A caller starts a run with updateView, which zeroes the numbers and starts a timer,
 * then reports through updateProgress or updateProgressAndText. Those store the latest value and
 * maximum, and updateProgressView draws from the stored pair, both on a report and on a timer
 * tick. The timer stops when the value reaches the maximum or the page is hidden.
 */
#include "VEXProgressView.h"

#include "vexil-login-resources.h"

#include "VEXLoginDataHandler.h"

#include <VEXLabels.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QProgressBar>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

VEXProgressView::VEXProgressView(QWidget *parent) : QWidget(parent)
{
    vex_login_resources_init();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXProgressView"));
    m_timer = new QTimer(this);
    m_movie = new QMovie(this);
    resize(482, 523);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(30, 91, 30, 30);
    auto *logo = new VEXApngLabel(this);
    logo->setObjectName(QStringLiteral("logoLabel"));
    logo->setScaledContents(true);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacerItem(new QSpacerItem(20, 155, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(10);
    m_number = new QLabel(QStringLiteral("0%"), this);
    m_number->setObjectName(QStringLiteral("progressNumLabel"));
    m_content = new QLabel(tr("launcher.progress.tips"), this);
    m_content->setObjectName(QStringLiteral("progressContent"));
    m_version = new QLabel(this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    row->addWidget(m_number);
    row->addWidget(m_content);
    row->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(m_version);
    layout->addLayout(row);
    layout->addSpacerItem(new QSpacerItem(20, 3, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setValue(0);
    layout->addWidget(m_bar);

    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &VEXProgressView::updateProgressView);
    m_bar->setTextVisible(false);
    m_movie->setFileName(QStringLiteral(":/resource/images/vexil-login/login-loop/2_login_loop.png"));
    // The format is named outright because the file ends in .png, while its frames need the APNG
    // handler.
    m_movie->setFormat("APNG");
    m_movie->setScaledSize(QSize(255, 230));
    logo->setMovie(m_movie);
    logo->setFixedSize(255, 230);
    m_movie->start();
    m_version->setText(QStringLiteral("Current Version  ") + vex_login_version_with_build());
}

VEXProgressView::~VEXProgressView() = default;

void VEXProgressView::updateView(const QString &text, int type)
{
    m_windowType = type;
    m_content->setText(text);
    resetProgressValues();
    m_timer->start();
}

QString VEXProgressView::percentText() const
{
    return m_number->text();
}

bool VEXProgressView::isTimerActive() const
{
    return m_timer->isActive();
}

void VEXProgressView::resetProgressValues()
{
    m_minimum = 0;
    m_maximum = 100;
    m_value = 0;
    m_number->setText(QStringLiteral("0%"));
    m_bar->setValue(m_minimum);
}

void VEXProgressView::updateProgress(const int &currentValue, const int &maxValue)
{
    // Zero or negative input is dropped whole, so the last good value and percentage stay on
    // display.
    if (currentValue <= 0 || maxValue <= 0)
        return;
    // The range goes first: QProgressBar ignores a value outside it, so 500 of 800 would not show
    // while the maximum is still 100.
    m_bar->setMaximum(maxValue);
    m_value = currentValue;
    m_maximum = maxValue;
    updateProgressView();
    if (currentValue == maxValue)
        m_timer->stop();
}

void VEXProgressView::updateProgressAndText(const QString &text, const int &currentValue, const int &maxValue)
{
    m_content->setText(text);
    updateProgress(currentValue, maxValue);
}

void VEXProgressView::updateProgressView()
{
    m_bar->setValue(m_value);
    // The division is done in double and then cut, not rounded: 199 of 200 gives 99.5 and shows
    // 99%, so 100% appears only once the maximum is reached.
    const double share = m_maximum > 0 ? double(m_value) / double(m_maximum) * 100.0 : 0.0;
    m_number->setText(QStringLiteral("%1%").arg(int(share)));
}

void VEXProgressView::hideEvent(QHideEvent *event)
{
    // Showing the page again does not restart the timer; updateView does.
    m_timer->stop();
    QWidget::hideEvent(event);
}
