/*
 * Builds a form that lists the plug-ins found on disk, writes the chosen path and the
 * open-when-active flag to a filter, and shows what the filter reports back. The combo box keeps a
 * file path as row data; a choice goes into the filter's settings, and the result returns through
 * the vst_state_changed signal. The signal callback copies its parameters and defers to
 * handleVstStateChange, which drops reports of other filters before updateVstState sets icon, tip,
 * spinner and button. A form opened on a stored choice asks the filter for its state instead of
 * waiting for a signal.
 */
#include "VEXVstFilterView.h"
#include "properties-log.h"
#include "properties-view-resources.h"

#include <VEXCheckBox.h>
#include <VEXCopyLabel.h>
#include <VEXLoadingEvent.h>
#include <liblog.h>
#include <vex-async.h>
#include <scroll-areas.h>
#include <vex-frontend-lookup.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>

#include <rir/rir-source-info.h>

#include <QAbstractItemView>
#include <QDir>
#include <QDirIterator>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

ComboBoxWithIcon::ComboBoxWithIcon(QWidget *parent) : QComboBox(parent)
{
    icon = new QLabel(this);
    // The style sheet below selects the label by this object name, so the two must change
    // together.
    icon->setObjectName("comboBoxStateIcon");
    icon->setStyleSheet("#comboBoxStateIcon{min-width: /*hdpi*/16px;max-width: /*hdpi*/16px;min-height: "
                        "/*hdpi*/16px;background:transparent;max-height: "
                        "/*hdpi*/16px;image:url(:/resource/images/icon-error-3.svg);}");
    icon->hide();
    auto *box = new QHBoxLayout(this);
    // The stretch pushes the icon to the right and this margin holds it 45 px from the edge.
    box->setContentsMargins(0, 0, 45, 0);
    box->addStretch();
    box->addWidget(icon);
    // The view's window is the popup's container. The new flags must keep Qt::Popup, or the list
    // would no longer close on a click outside it.
    if (QWidget *popup = view()->window())
        popup->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
}

void ComboBoxWithIcon::showIcon()
{
    icon->show();
}

void ComboBoxWithIcon::hideIcon()
{
    icon->hide();
}

bool ComboBoxWithIcon::iconShown() const
{
    // isHidden tells whether the icon itself was hidden, so the answer also holds while the form
    // is not on screen, when isVisible would be false.
    return !icon->isHidden();
}

// Builds the widgets without wiring them; the constructor connects them afterwards. Widgets made
// without a parent get one when their layout or area takes them in, so Qt's object tree frees them
// and the struct's pointers own nothing.
void Ui_VEXVstFilterView::setupUi(QWidget *view)
{
    if (view->objectName().isEmpty())
        view->setObjectName("VEXVstFilterView");
    view->resize(497, 300);
    view->setWindowTitle("Form");
    auto *outer = new QVBoxLayout(view);
    outer->setObjectName("verticalLayout");
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    scrollArea = new VScrollArea(view);
    scrollArea->setObjectName("scrollArea");
    scrollArea->setVerticalScrollBar(new VEXCommonScrollBar);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vex_scroll_area_clips_to_bounds(scrollArea, true);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget;
    scrollAreaWidgetContents->setObjectName("scrollAreaWidgetContents");
    scrollAreaWidgetContents->setGeometry(0, 0, 494, 297);
    auto *contents = new QVBoxLayout(scrollAreaWidgetContents);
    contents->setObjectName("verticalLayout_3");
    contents->setSpacing(0);
    contents->setContentsMargins(1, 0, 0, 0);
    auto *form = new QFormLayout;
    form->setObjectName("formLayout_2");
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setFormAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    form->setHorizontalSpacing(20);
    form->setVerticalSpacing(0);
    int top = 0, right = 0, bottom = 0;
    // Only the left margin changes: the other three are read first and written back as they were.
    form->getContentsMargins(nullptr, &top, &right, &bottom);
    form->setContentsMargins(0, top, right, bottom);
    label_vst_list = new QLabel(QWidget::tr("Basic.Filter.vstfilter.view.list"));
    label_vst_list->setObjectName("label_vst_list");
    label_vst_list->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_vst_list->setWordWrap(true);
    comboBox_vst_list = new ComboBoxWithIcon;
    comboBox_vst_list->setObjectName("comboBox_vst_list");
    comboBox_vst_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    form->addRow(label_vst_list, comboBox_vst_list);
    auto *column = new QVBoxLayout;
    column->setObjectName("verticalLayout_2");
    column->setSpacing(15);
    int left = 0, side = 0;
    column->getContentsMargins(&left, nullptr, &side, nullptr);
    column->setContentsMargins(left, 10, side, 0);
    frame = new QFrame;
    frame->setObjectName("frame");
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setObjectName("horizontalLayout");
    frameRow->setContentsMargins(0, 2, 0, 6);
    label_loading = new QLabel;
    label_loading->setObjectName("label_loading");
    label_vst_tips = new QLabel;
    label_vst_tips->setObjectName("label_vst_tips");
    label_vst_tips->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label_vst_tips->setWordWrap(true);
    frameRow->addWidget(label_loading);
    frameRow->addWidget(label_vst_tips);
    column->addWidget(frame);
    btn_vst_interface = new QPushButton(QWidget::tr("Basic.Filter.vstfilter.interface"));
    btn_vst_interface->setObjectName("btn_vst_interface");
    // Stays disabled until updateVstState sees state 100.
    btn_vst_interface->setEnabled(false);
    btn_vst_interface->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    column->addWidget(btn_vst_interface);
    checkBox_open_when_activate = new VEXCheckBox(QWidget::tr("Basic.Filter.vstfilter.openWhenActivate"));
    checkBox_open_when_activate->setObjectName("checkBox_open_when_activate");
    column->addWidget(checkBox_open_when_activate);
    column->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Row 0 holds the label and the combo box. The column goes into the field cell of row 1, so
    // that it lines up under the combo box.
    form->setLayout(1, QFormLayout::FieldRole, column);
    contents->addLayout(form);
    // The contents need their layout before the scroll area takes them over.
    scrollArea->setWidget(scrollAreaWidgetContents);
    outer->addWidget(scrollArea);
}

// The order matters: the widgets must exist before they are connected, and the state signal is
// connected before initProperties asks for the state, so that a change in between still arrives.
VEXVstFilterView::VEXVstFilterView(RIRData settings_, RIRSource filter_, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui_VEXVstFilterView>()), settings(settings_), filter(filter_),
      spinner(new VEXLoadingEvent(this))
{
    ui->setupUi(this);
    // The form's sheet lives in this module's resources, also when no properties view was made before.
    vex_properties_view_init_resources();
    vex_set_css(this, {"VEXVstFilterView"});
    resetUi();
    qRegisterMetaType<uint64_t>("uint64_t");
    connect(ui->comboBox_vst_list, &QComboBox::currentIndexChanged, this, &VEXVstFilterView::selectVstPlugin);
    // In Qt's buttons clicked, unlike toggled, is not emitted by setChecked, so loading the stored
    // value in initProperties does not write it back to the filter.
    connect(ui->checkBox_open_when_activate, &VEXCheckBox::clicked, this, &VEXVstFilterView::onOpenWhenActiveClicked);
    connect(ui->btn_vst_interface, &QPushButton::clicked, this, &VEXVstFilterView::onOpenVstInterface);
    if (auto *bar = qobject_cast<VEXCommonScrollBar *>(ui->scrollArea->verticalScrollBar()))
        connect(bar, &VEXCommonScrollBar::isShowScrollBar, this, &VEXVstFilterView::onShowScrollBar);
    stateSignal = RIRSignal(rir_source_get_signal_handler(filter), "vst_state_changed",
                            VEXVstFilterView::onVstStateChanged, this);
    initProperties();
}

VEXVstFilterView::~VEXVstFilterView()
{
    spinner->stopLoadingTimer();
    // The callback gets this view as a bare pointer, so it must be disconnected before the object
    // goes.
    stateSignal.Disconnect();
}

QStringList VEXVstFilterView::pluginFolders()
{
#ifdef Q_OS_MACOS
    return {"/Library/Audio/Plug-Ins/VST/", QDir::homePath() + "/Library/Audio/Plug-ins/VST/"};
#else
    // VST_PATH names the folders when set (as hosts read it); otherwise the usual places.
    const QString fromEnvironment = qEnvironmentVariable("VST_PATH");
    // A set VST_PATH replaces the usual places even when none of its entries is usable:
    // "/opt/vst//::rel" gives just "/opt/vst/", and "rel" alone gives an empty list.
    if (!fromEnvironment.isEmpty()) {
        QStringList folders;
        for (const QString &folder : fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            if (QDir::isAbsolutePath(folder))
                folders << QDir::cleanPath(folder) + QLatin1Char('/');
        return folders;
    }
    const QString home = QDir::homePath();
    return {home + "/.vst/",         home + "/.lxvst/", "/usr/local/lib/vst/",
            "/usr/local/lib/lxvst/", "/usr/lib/vst/",   "/usr/lib/lxvst/"};
#endif
}

void VEXVstFilterView::initProperties()
{
    RIRData current = vex_get_source_setting(filter);
    ui->checkBox_open_when_activate->setChecked(rir_data_get_bool(current, "open_when_active_vst_settings"));
    const QString chosen = QString::fromUtf8(rir_data_get_string(current, "plugin_path"));
    {
        // Adding the first row to an empty combo box changes its current index. Unblocked, that
        // would run selectVstPlugin and overwrite the stored path with an empty one.
        const QSignalBlocker blocker(ui->comboBox_vst_list);
        ui->comboBox_vst_list->clear();
        fill_out_plugins();
        // Row 0, the one without a path, stays current when the stored plug-in is not found on
        // disk; the stored setting is left as it is.
        int row = 0;
        for (int i = 0; i < ui->comboBox_vst_list->count(); ++i)
            if (ui->comboBox_vst_list->itemData(i).toString() == chosen)
                row = i;
        ui->comboBox_vst_list->setCurrentIndex(row);
        if (!chosen.isEmpty()) {
            RIRDataAutoRelease query = rir_data_create();
            rir_data_set_string(query, "method", "get_vst_state");
            vex_source_get_private_data(filter, query);
            // The answer counts only if it is about the stored path. updateVstState also compares
            // it with the current row, so a plug-in missing from the list shows no report.
            if (QString::fromUtf8(rir_data_get_string(query, "vst_path")) == chosen)
                updateVstState(chosen, int(rir_data_get_int(query, "vst_state")));
        }
    }
}

void VEXVstFilterView::fill_out_plugins()
{
    QStringList entries;
    static const QRegularExpression vst("(\\.vst)");
#ifdef Q_OS_MACOS
    const QStringList patterns{"*.vst"};
#else
    // Linux plug-ins are shared libraries; bundles named .vst are listed too.
    static const QRegularExpression library("\\.so$");
    const QStringList patterns{"*.vst", "*.so"};
#endif
    for (const QString &folder : pluginFolders()) {
        // AllEntries also yields directories, for bundles that are folders. Subdirectories enters
        // folders whose own names match no pattern, and a missing folder yields nothing.
        QDirIterator it(folder, patterns, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            QString name = it.fileName();
            name.remove(vst);
#ifndef Q_OS_MACOS
            name.remove(library);
#endif
            // An entry such as "b=/home/u/.vst/b.vst" carries name and path through one sort, so
            // equal names are ordered by their paths.
            entries << name + "=" + it.filePath();
        }
    }
    std::stable_sort(entries.begin(), entries.end());
    // Added after the sort, so that it is row 0; its empty path stands for "no choice" in
    // selectVstPlugin and initProperties.
    ui->comboBox_vst_list->addItem(tr("Basic.Filter.vstfilter.view.selectplugin"), QString());
    for (const QString &entry : entries) {
        const int split = entry.indexOf('=');
        ui->comboBox_vst_list->addItem(entry.left(split), entry.mid(split + 1));
    }
}

void VEXVstFilterView::resetUi()
{
    ui->comboBox_vst_list->hideIcon();
    ui->frame->hide();
    ui->btn_vst_interface->setEnabled(false);
}

// The empty path of row 0 is written too, which clears the stored choice. For another row the form
// is left alone here and changes when the filter reports.
void VEXVstFilterView::selectVstPlugin(int index)
{
    const QString path = ui->comboBox_vst_list->itemData(index).toString();
    rir_data_set_string(settings, "plugin_path", path.toUtf8().constData());
    rir_source_update(filter, settings);
    if (!path.isEmpty()) {
        const QByteArray step = ("User selects vst plugin: " + ui->comboBox_vst_list->itemText(index)).toUtf8();
        VEX_UI_STEP(FILTERS_MODULE, step.constData(), "Click");
    } else {
        resetUi();
    }
}

void VEXVstFilterView::onOpenWhenActiveClicked(bool trigger)
{
    const QByteArray step = QString("User trigger Open when active: %1").arg(trigger ? "On" : "Off").toUtf8();
    VEX_UI_STEP(FILTERS_MODULE, step.constData(), "Click");
    rir_data_set_bool(settings, "open_when_active_vst_settings", trigger);
    rir_source_update(filter, settings);
}

// Presses the filter's own button. The properties are fetched for this one click and belong to the
// caller, so they are destroyed whether or not the button was found.
void VEXVstFilterView::onOpenVstInterface()
{
    const QByteArray step = ("User open vst plugin's window: " + ui->comboBox_vst_list->currentText()).toUtf8();
    VEX_UI_STEP(FILTERS_MODULE, step.constData(), "Click");
    rir_properties_t *props = rir_source_properties(filter);
    if (!props)
        return;
    if (rir_property_t *button = rir_properties_get(props, "open_vst_settings"))
        rir_property_button_clicked(button, filter.Get());
    rir_properties_destroy(props);
}

void VEXVstFilterView::onShowScrollBar(bool show)
{
    // Margin and bar together take 19 px on the right in both cases, so the contents keep their
    // width as the bar comes and goes: a bar of 6 px leaves a margin of 13.
    const int bar = ui->scrollArea->verticalScrollBar()->width();
    ui->scrollAreaWidgetContents->setContentsMargins(10, 0, show ? 19 - bar : 19, 0);
}

void VEXVstFilterView::onVstStateChanged(void *data, calldata_t *params)
{
    auto *view = static_cast<VEXVstFilterView *>(data);
    if (!view)
        return;
    // Kept as a number because it is only compared later, never dereferenced; the source may be
    // gone by then.
    const quint64 source = quint64(reinterpret_cast<uintptr_t>(calldata_ptr(params, "source")));
    const char *path = calldata_string(params, "vst_path");
    const int state = int(calldata_int(params, "vst_state"));
    // The path is copied into the capture because the string in params belongs to the sender and
    // need not outlive the signal.
    vex_async_call(view, [view, vstPath = QString::fromUtf8(path ? path : ""), state, source] {
        view->handleVstStateChange(vstPath, state, source);
    });
}

void VEXVstFilterView::handleVstStateChange(const QString &path, int state, quint64 source)
{
    if (source == quint64(reinterpret_cast<uintptr_t>(filter.Get())))
        updateVstState(path, state);
}

void VEXVstFilterView::updateVstState(const QString &path, int state)
{
    const QByteArray file = path.section('/', -1).toUtf8();
    VEX_LOG_INFO(FILTERS_MODULE, "update vst state, vst plugin: %s, state: %d", file.constData(), state);
    // A late report about a plug-in that is no longer the current row is logged but must not
    // change the form.
    if (ui->comboBox_vst_list->currentData().toString() != path)
        return;
    // This text stays for a state without a case below, which then also counts as a warning.
    const char *key = "Basic.Filter.vstfilter.state.unknownerror";
    switch (state) {
    case 111:
        key = "Basic.Filter.vstfilter.state.checking";
        break;
    case 100:
        key = "Basic.Filter.vstfilter.state.available";
        break;
    case 101:
        key = "Basic.Filter.vstfilter.state.invalidarch";
        break;
    case 102:
        key = "Basic.Filter.vstfilter.state.effectunsupport";
        break;
    case 103:
        key = "Basic.Filter.vstfilter.state.timeout";
        break;
    case 104:
    case 112:
        key = "Basic.Filter.vstfilter.state.unstable";
        break;
    case 105:
        key = "Basic.Filter.vstfilter.state.notvst";
        break;
    case 106:
        key = "Basic.Filter.vstfilter.state.channelunsupport";
        break;
    case 107:
        key = "Basic.Filter.vstfilter.state.dllloadfaild";
        break;
    default:
        break;
    }
    // Three looks result: 111 runs the spinner, 100 enables the button, and another value shows
    // the warning icon with neither.
    const bool warning = state != 111 && state != 100;
    if (warning)
        ui->comboBox_vst_list->showIcon();
    else
        ui->comboBox_vst_list->hideIcon();
    ui->btn_vst_interface->setEnabled(state == 100);
    ui->frame->show();
    setLoadingVisible(state == 111);
    updateTipsState(tr(key), warning);
}

void VEXVstFilterView::updateTipsState(const QString &text, bool warning)
{
    ui->label_vst_tips->setText(text);
    vex_flush_style(ui->label_vst_tips, "warning", warning);
}

void VEXVstFilterView::setLoadingVisible(bool visible)
{
    ui->label_loading->setVisible(visible);
    if (visible)
        spinner->startLoadingTimer(ui->label_loading, 100);
    else
        spinner->stopLoadingTimer();
}

bool VEXVstFilterView::loadingShown() const
{
    // Asks the spinner, not the label, so the answer does not depend on the form being on screen.
    return spinner->isRunning();
}

// Runs initProperties again, which also scans the folders anew, so plug-ins installed since the
// form was opened appear in the list.
void VEXVstFilterView::resetProperties()
{
    RIRData current = vex_get_source_setting(filter);
    rir_source_update(filter, current);
    initProperties();
    resetUi();
}
