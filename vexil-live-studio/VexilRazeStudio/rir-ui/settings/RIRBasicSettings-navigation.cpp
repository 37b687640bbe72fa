// Page navigation (each page's form is built the first time it shows), the
// page the main window opens on, the page icons and the alert area under
// the pages.
#include "RIRBasicSettings.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingOutputPage.h"

#include <vex-async.h>

#include <rir/rir-vertical.h>

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

using namespace vex::settings;

// Turns a row of the page list into a built and refreshed page, and manages the message lines
// shown beneath it. A row change builds the page, then reloads the parts that went stale while
// another page was showing, unless a load is in progress. Messages are kept in one list for errors
// and one for warnings, tied to the widget they concern. After a message changes, the visible
// lines are worked out from the current page and the frame is sized to fit them.
QWidget *RIRBasicSettings::pageHost(int page) const
{
    return ui->settingsPages->widget(page);
}

// Runs on each row change, including a return to a page that was built before. A row outside the
// known pages, such as -1 for no selection, ends in the default branch.
void RIRBasicSettings::buildPage(int page)
{
    switch (page) {
    // Audio and Video pages.
    case AudioPage:
        initAudioPage();
        break;
    case VideoPage:
        initVideoPage();
        break;
    case AccessibilityPage:
        initAccessPage();
        break;
    // General page
    case GeneralPage:
        initGeneralage();
        break;
    // Hotkeys page
    case HotkeysPage:
        initHotkeyPage();
        break;
    // Advanced page
    case AdvancedPage:
        initAdvancedPage();
        break;
    // Output page
    case OutputPage:
        initOutputPage();
        break;
    default:
        // A page without a form yet ends its build at once, as a builder would.
        loading = false;
        break;
    }
}

void RIRBasicSettings::on_listWidget_currentRowChanged(int row)
{
    ui->listWidget->repaint();
    vex_async_call(this, [this] { ui->listWidget->repaint(); });
    buildPage(row);
    // The flag is tested after the build. While it is set, lastPageRow keeps its old value, so the
    // row still counts as new the next time it is selected.
    if (loading || row == lastPageRow)
        return;
    // The output, audio and hotkey pages refresh what went stale here.
    // Output page: the service rows were built for the other dual-output state.
    if (row == OutputPage && outputPageUi && dualOutputAtServiceLoad != vex_is_dual_output_on()) {
        LoadServices(false);
        // Called directly because reloading the services may leave the index where it was, and
        // then no signal would bring the dependent rows up to date.
        on_service_currentIndexChanged(outputPageUi->service->currentIndex());
    }
    // Audio page: the per-source rows missed a change of the sources.
    if (row == AudioPage && audioSourcesReloadPending) {
        LoadAudioSources();
        alignLabels(ui->audioPage);
    }
    // Hotkeys page: the list was never built or went stale.
    if (row == HotkeysPage)
        showHotkeyPage();
    lastPageRow = row;
}

// A tab name other than "Video" or "Output" leads to the General page.
void RIRBasicSettings::switchToDualOutputMode(const QString &tab, const QString &group)
{
    Page page = GeneralPage;
    if (tab == QLatin1String("Video"))
        page = VideoPage;
    else if (tab == QLatin1String("Output"))
        page = OutputPage;
    m_advancedOutput = page == OutputPage && group == QLatin1String("AudioMixerDualOutputAdvancedPage");
    // Changing the row can build the output form on the spot, which is why outputPageUi is tested
    // after this call and not before.
    ui->listWidget->setCurrentRow(page);
    // The mixer's tip opens the advanced mode; the switch is an edit of its own.
    if (m_advancedOutput && outputPageUi)
        outputPageUi->outputMode->setCurrentIndex(1);
}

int RIRBasicSettings::currentPage() const
{
    return ui->listWidget->currentRow();
}

void RIRBasicSettings::SetGeneralIcon(const QIcon &icon)
{
    generalIcon = icon;
    // The page value doubles as the row number, so the list's entries must keep the order of the
    // Page values.
    ui->listWidget->item(GeneralPage)->setIcon(icon);
}

void RIRBasicSettings::SetStreamIcon(const QIcon &icon)
{
    // There is no stream entry in the list.
    streamIcon = icon;
}

void RIRBasicSettings::SetOutputIcon(const QIcon &icon)
{
    outputIcon = icon;
    ui->listWidget->item(OutputPage)->setIcon(icon);
}

void RIRBasicSettings::SetAudioIcon(const QIcon &icon)
{
    audioIcon = icon;
    ui->listWidget->item(AudioPage)->setIcon(icon);
}

void RIRBasicSettings::SetVideoIcon(const QIcon &icon)
{
    videoIcon = icon;
    ui->listWidget->item(VideoPage)->setIcon(icon);
}

void RIRBasicSettings::SetHotkeysIcon(const QIcon &icon)
{
    hotkeysIcon = icon;
    ui->listWidget->item(HotkeysPage)->setIcon(icon);
}

void RIRBasicSettings::SetAccessibilityIcon(const QIcon &icon)
{
    accessibilityIcon = icon;
    ui->listWidget->item(AccessibilityPage)->setIcon(icon);
}

void RIRBasicSettings::SetAdvancedIcon(const QIcon &icon)
{
    advancedIcon = icon;
    ui->listWidget->item(AdvancedPage)->setIcon(icon);
}

QList<RIRBasicSettings::AlertEntry> &RIRBasicSettings::alertList(AlertMessageType type)
{
    return type == Error ? errorMessages : warningMessages;
}

namespace {

const char *alertTypeName(RIRBasicSettings::AlertMessageType type)
{
    return type == RIRBasicSettings::Error ? "Error" : "Warning";
}

} // namespace

// Keeps one line per widget and type: a second message for the same widget replaces the text
// instead of adding a label. A null widget stands for the general line.
void RIRBasicSettings::updateAlertMessage(AlertMessageType type, QWidget *widget, const QString &message, int row)
{
    QList<AlertEntry> &list = alertList(type);
    for (AlertEntry &entry : list) {
        // hasWidget is stored apart from the pointer because entry.widget turns null when its
        // widget is destroyed. Comparing pointers alone would confuse such an entry with the
        // general line.
        const bool same = widget ? entry.hasWidget && entry.widget == widget : !entry.hasWidget;
        if (!same)
            continue;
        entry.label->setProperty("alertMessageType", alertTypeName(type));
        entry.label->setText(message);
        updateAlertMessage();
        return;
    }

    auto *label = new QLabel(message);
    label->setObjectName(QStringLiteral("alertMessageLabel"));
    label->setWordWrap(true);
    label->setProperty("alertMessageType", alertTypeName(type));
    label->hide();
    int position = row;
    // Without a given row, warnings go to the end and a new error goes in front of the error added
    // last. Errors A, B and C therefore show as C, B, A, above the warnings.
    if (position < 0) {
        if (type == Warning)
            position = ui->alertMessageFrameLayout->count();
        else
            position = errorMessages.isEmpty()
                           ? 0
                           : std::max(0, ui->alertMessageFrameLayout->indexOf(errorMessages.last().label));
    }
    ui->alertMessageFrameLayout->insertWidget(position, label);
    list.append({widget, widget != nullptr, label});
    updateAlertMessage();
}

// Empties the text but keeps the entry and its label for reuse; an empty line is hidden by the
// next refresh. Passing false for update lets a caller clear several lines and refresh once.
void RIRBasicSettings::clearAlertMessage(AlertMessageType type, const QWidget *widget, bool update)
{
    for (AlertEntry &entry : alertList(type)) {
        const bool same = widget ? entry.hasWidget && entry.widget == widget : !entry.hasWidget;
        if (same) {
            entry.label->setText(QString());
            break;
        }
    }
    if (update)
        updateAlertMessage();
}

QWidget *RIRBasicSettings::getPageOfSender(QObject *object) const
{
    // Climbs the parents until it meets a widget that is a page of the stack. A null object starts
    // from the signal's sender, and outside a slot that is null too, so no page is found.
    for (QObject *at = object ? object : sender(); at; at = at->parent()) {
        if (at->isWidgetType() && ui->settingsPages->indexOf(static_cast<QWidget *>(at)) >= 0)
            return static_cast<QWidget *>(at);
    }
    return nullptr;
}

bool RIRBasicSettings::alertEntryEligible(const AlertEntry &entry) const
{
    // The line of a widget that is gone has no page.
    if (entry.hasWidget && !entry.widget)
        return false;
    QWidget *page = getPageOfSender(entry.widget.data());
    if (!page || page != ui->settingsPages->currentWidget())
        return false;
    // The output page's lines follow its mode and tab once it has its form.
    if (page != ui->outputPage)
        return true;
    return outputAlertEligible(entry.widget.data());
}

void RIRBasicSettings::updateAlertMessage()
{
    int shown = 0;
    for (const QList<AlertEntry> *list : {&errorMessages, &warningMessages}) {
        for (const AlertEntry &entry : *list) {
            const bool show = alertEntryEligible(entry) && !entry.label->text().isEmpty();
            entry.label->setVisible(show);
            // calculateErrorMsgSize measures the labels that carry this mark, so it has to be set
            // before the size is worked out below.
            entry.label->setProperty("calculate", show);
            shown += show ? 1 : 0;
        }
    }
    if (shown == 0) {
        ui->alertMessageLayout->setContentsMargins(0, 0, 0, 0);
        if (!ui->alertMessageFrame->isHidden())
            ui->alertMessageFrame->hide();
        return;
    }
    calculateErrorMsgSize();
    if (ui->alertMessageFrame->isHidden())
        ui->alertMessageFrame->show();
}

void RIRBasicSettings::calculateErrorMsgSize()
{
    const int width = std::max(1, ui->settingsPages->width() - kAlertTextInset);
    int sum = 0;
    int lines = 0;
    for (QLabel *label : ui->alertMessageFrame_3->findChildren<QLabel *>()) {
        if (!label->property("calculate").toBool())
            continue;
        const QFontMetrics metrics(label->font());
        // The very tall rectangle leaves the height open, so the text wraps by width alone and the
        // result is its full height.
        const int textHeight =
            metrics.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, label->text()).height();
        const int height = textHeight + kAlertLinePadding;
        label->setFixedHeight(height);
        sum += height;
        ++lines;
    }
    // Gaps lie between lines: three lines have two gaps, a single line has none. They are added
    // after the cap on the summed text height, so the frame can exceed kAlertMaxHeight.
    const int gaps = lines >= 2 ? kAlertLineGap * (lines - 1) : 0;
    ui->alertMessageFrame->setFixedHeight(std::min(sum, kAlertMaxHeight) + gaps + kAlertFrameExtra);

    // The scroll area settles its scroll bar first.
    QScrollBar *bar = ui->alertMessageFrame->verticalScrollBar();
    vex_async_call(vex::QObjectPtr<QCoreApplication>(QCoreApplication::instance()), vex::QObjectPtr<QScrollBar>(bar),
                   [this, bar] {
                       if (bar->isVisible()) {
                           ui->alertMessageLayout->setContentsMargins(20, 0, 14, 20);
                           ui->alertMessageFrame_3->setContentsMargins(0, 0, 25, 0);
                       } else {
                           ui->alertMessageLayout->setContentsMargins(20, 0, 19, 20);
                           ui->alertMessageFrame_3->setContentsMargins(0, 0, 0, 0);
                       }
                   });
}

void RIRBasicSettings::setVisibleOfErrorTips(bool visible)
{
    if (visible)
        calculateErrorMsgSize();
    else
        ui->alertMessageLayout->setContentsMargins(0, 0, 0, 0);
    // isHidden equal to visible means the frame is in the opposite state, so setVisible is called
    // just for a real change.
    if (ui->alertMessageFrame->isHidden() == visible)
        ui->alertMessageFrame->setVisible(visible);
}
