/*
 * Fills and switches one row of text and icon, and runs its loading animation. The constructor
 * builds the form, applies the look of the given kind and then calls loading(false), which also
 * creates the timer. From then on setInfo decides by the time text whether the second line shows,
 * and loading(true) goes through setInfo as well, so it replaces the texts. The frame counter is a
 * static outside the rows, without a lock, which suits use from the main thread.
 */
#include "VEXWizardInfoView.h"

#include "ui_VEXWizardInfoView.h"

#include <RIRApp.h>
#include <main-window-text.h>

#include <QTimer>

namespace {

constexpr int kLoadingFrames = 8;
constexpr int kLoadingTickMs = 200;
constexpr char kLoadingPattern[] = ":/resource/images/loading/loading-%1.svg";
constexpr char kLoadingHtml[] = "<p style=\"color:#BABABA;\">%1</p>";

int &loadingStep()
{
    static int step = 1;
    return step;
}

void setType(QWidget *widget, const char *type)
{
    widget->setProperty("type", QLatin1String(type));
}

} // namespace

VEXWizardInfoView::VEXWizardInfoView(ViewType type, QWidget *parent)
    : QPushButton(parent), ui(new Ui_VEXWizardInfoView), m_type(type), m_loadingPattern(QLatin1String(kLoadingPattern))
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("VEXWizardInfoView"));
    setInfoView(type);
    loading(false);
    ui->horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    // Every click on the row reaches the button.
    ui->contentFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
}

VEXWizardInfoView::~VEXWizardInfoView()
{
    delete ui;
}

void VEXWizardInfoView::setInfoView(ViewType type)
{
    // For an alert the time is hidden for good, yet setInfo still needs a non-empty time to show
    // the frame that holds the tip.
    switch (type) {
    case Alert:
        setType(ui->iconLabel, "alert");
        setType(ui->tipLabel, "alert");
        ui->timeLabel->hide();
        ui->pointLabel->hide();
        setProperty("notShowHandCursor", true);
        break;
    case Calendar:
        setType(ui->iconLabel, "calendar");
        setType(ui->tipLabel, "calendar");
        ui->infoLabel->setWordWrap(false);
        setProperty("notShowHandCursor", true);
        break;
    case Blog:
        setType(ui->iconLabel, "blog");
        ui->infoFrame->hide();
        setProperty("showHandCursor", true);
        break;
    case Que:
        setType(ui->iconLabel, "que");
        ui->infoFrame->hide();
        setProperty("showHandCursor", true);
        break;
    }
}

void VEXWizardInfoView::setInfo(const QString &info, const QString &time, const QString &tip)
{
    ui->infoLabel->setText(info);
    ui->timeLabel->setText(time);
    ui->tipLabel->setText(tip);
    ui->infoLabel->setEnabled(!time.isEmpty());
    ui->infoFrame->setVisible(!time.isEmpty());
}

// This setter and the two below change a text only: after setInfo with an empty time, setTimeText
// leaves the second line hidden.
void VEXWizardInfoView::setInfoText(const QString &text)
{
    ui->infoLabel->setText(text);
}

void VEXWizardInfoView::setTimeText(const QString &text)
{
    ui->timeLabel->setText(text);
}

void VEXWizardInfoView::setTipText(const QString &text)
{
    ui->tipLabel->setText(text);
}

QString VEXWizardInfoView::infoText() const
{
    return ui->infoLabel->text();
}

QString VEXWizardInfoView::timeText() const
{
    return ui->timeLabel->text();
}

QString VEXWizardInfoView::tipText() const
{
    return ui->tipLabel->text();
}

int VEXWizardInfoView::nextLoadingFrame()
{
    return loadingStep();
}

void VEXWizardInfoView::loading(bool on)
{
    if (!m_loadingTimer) {
        m_loadingTimer = new QTimer(this);
        m_loadingTimer->setInterval(kLoadingTickMs);
        connect(m_loadingTimer, &QTimer::timeout, this, [this] {
            int &step = loadingStep();
            ui->loading->setStyleSheet(QStringLiteral("image:url(%1);").arg(m_loadingPattern.arg(step)));
            // Frames run from 1 to 8: 7 gives 7 % 8 + 1 = 8, and 8 gives 0 + 1 = 1.
            step = step % kLoadingFrames + 1;
        });
    }
    // Stopping leaves the loading text in place and the second line hidden, so the caller follows
    // with setInfo.
    if (!on) {
        m_loadingTimer->stop();
        ui->loading->hide();
        return;
    }
    m_loadingTimer->start();
    // The empty time hides the second line and disables the information label while loading.
    setInfo(QString::fromLatin1(kLoadingHtml).arg(QTStr("WizardView.LoadingSchedule")), QString(), QString());
    ui->loading->show();
}

bool VEXWizardInfoView::isLoading() const
{
    return m_loadingTimer && m_loadingTimer->isActive();
}
