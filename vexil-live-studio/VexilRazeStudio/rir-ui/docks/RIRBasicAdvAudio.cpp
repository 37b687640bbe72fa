/*
 * Builds the advanced audio window and keeps its set of rows in step with librir's sources. The
 * header labels sit in row 0 of mainLayout, and the rows in controls share that grid. Rows come
 * first from a scan of the sources and then from signals, whose static handlers pass the work to
 * the window's thread before controls is touched. The window has two modes, active sources or
 * inactive ones too; sigs holds the connections of the current mode and SetShowInactive swaps
 * them.
 */
#include "RIRBasicAdvAudio.h"

#include "RIRAdvAudioCtrl.h"
#include "mixer-main-window.h"

#include <RIRApp.h>
#include <qt-wrappers.h>

#include <VEXCheckBox.h>
#include <vex-ui-css.h>

#include <rir/config-file.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <object-thread-call.h>

namespace {

// The label is left without text; retranslateUi sets it once the whole tree exists.
QLabel *headerLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    font.setWeight(QFont::Bold);
    label->setFont(font);
    return label;
}

// The audio flag is needed in both modes. With showInactive false the source must also be active
// and have active audio: one that is active but whose audio is not gets no row until showInactive
// is true.
bool qualifies(rir_source_t *source, bool showInactive)
{
    if (!(rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO))
        return false;
    return showInactive || (rir_source_active(source) && rir_source_audio_active(source));
}

} // namespace

// Nests the layouts so that the header and rows scroll while the bottom bar stays fixed:
// mainLayout sits in verticalLayout inside the scroll area, and the bar is row 1 of the outer
// gridLayout.
void Ui_RIRAdvAudio::setupUi(QWidget *RIRAdvAudio)
{
    if (RIRAdvAudio->objectName().isEmpty())
        RIRAdvAudio->setObjectName(QStringLiteral("RIRAdvAudio"));
    RIRAdvAudio->resize(1621, 340);
    RIRAdvAudio->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    RIRAdvAudio->setContextMenuPolicy(Qt::CustomContextMenu);
    RIRAdvAudio->setProperty("sizeGripEnabled", false);

    gridLayout = new QGridLayout(RIRAdvAudio);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->setVerticalSpacing(11);
    gridLayout->setContentsMargins(29, 24, 4, 30);

    scrollArea = new QScrollArea(RIRAdvAudio);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scrollArea->setLineWidth(0);
    scrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scrollArea->setWidgetResizable(true);
    // Created without a parent; setWidget below hands it to the scroll area, which then owns it.
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    gridLayout_3 = new QGridLayout(scrollAreaWidgetContents);
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
    gridLayout_3->setSpacing(0);
    gridLayout_3->setContentsMargins(0, 0, 0, 0);
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 4, 4);
    mainLayout = new QGridLayout();
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setVerticalSpacing(10);
    int left, top, bottom;
    // The margins are read and written back so that the right one alone changes, to 13, and the
    // style's other defaults survive.
    mainLayout->getContentsMargins(&left, &top, nullptr, &bottom);
    mainLayout->setContentsMargins(left, top, 13, bottom);

    label = headerLabel(scrollAreaWidgetContents, "label");
    label->setLineWidth(0);
    mainLayout->addWidget(label, 0, 0);
    label_7 = headerLabel(scrollAreaWidgetContents, "label_7");
    label_7->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    mainLayout->addWidget(label_7, 0, 1);

    widget = new QWidget(scrollAreaWidgetContents);
    widget->setObjectName(QStringLiteral("widget"));
    QFont headerFont = widget->font();
    headerFont.setWeight(QFont::Bold);
    widget->setFont(headerFont);
    gridLayout_2 = new QGridLayout(widget);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    gridLayout_2->setSpacing(0);
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2 = new QHBoxLayout();
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    horizontalLayout_2->setSpacing(2);
    label_9 = headerLabel(widget, "label_9");
    label_9->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout_2->addWidget(label_9);
    usePercent = new VEXCheckBox(widget);
    usePercent->setObjectName(QStringLiteral("usePercent"));
    // The box's own sheet makes its text normal; the window's sheet makes this header's "%" bold.
    vex_add_css(usePercent, {QStringLiteral("AdvancedAudioProperties")});
    horizontalLayout_2->addWidget(usePercent);
    horizontalLayout_2->addItem(new QSpacerItem(27, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    gridLayout_2->addLayout(horizontalLayout_2, 0, 0);
    mainLayout->addWidget(widget, 0, 2);

    label_3 = headerLabel(scrollAreaWidgetContents, "label_3");
    label_3->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    label_3->setAlignment(Qt::AlignCenter);
    mainLayout->addWidget(label_3, 0, 3);
    label_2 = headerLabel(scrollAreaWidgetContents, "label_2");
    mainLayout->addWidget(label_2, 0, 4);
    label_4 = headerLabel(scrollAreaWidgetContents, "label_4");
    mainLayout->addWidget(label_4, 0, 5);
    label_6 = headerLabel(scrollAreaWidgetContents, "label_6");
    mainLayout->addWidget(label_6, 0, 6);
    label_5 = headerLabel(scrollAreaWidgetContents, "label_5");
    mainLayout->addWidget(label_5, 0, 7);

    verticalLayout->addLayout(mainLayout);
    // This expanding spacer takes the spare height, so a few rows stay at the top instead of
    // spreading over the window.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout_3->addLayout(verticalLayout, 0, 0);
    scrollArea->setWidget(scrollAreaWidgetContents);
    gridLayout->addWidget(scrollArea, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(7);
    int hTop, hRight, hBottom;
    horizontalLayout->getContentsMargins(nullptr, &hTop, &hRight, &hBottom);
    horizontalLayout->setContentsMargins(1, hTop, hRight, hBottom);
    activeOnly = new VEXCheckBox(RIRAdvAudio);
    activeOnly->setObjectName(QStringLiteral("activeOnly"));
    // No slot is connected to toggled yet, so this sets the starting state without running
    // on_activeOnly_toggled.
    activeOnly->setChecked(true);
    horizontalLayout->addWidget(activeOnly);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    closeButton = new QPushButton(RIRAdvAudio);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    horizontalLayout->addWidget(closeButton);
    gridLayout->addLayout(horizontalLayout, 1, 0);

    retranslateUi(RIRAdvAudio);
    QObject::connect(closeButton, &QPushButton::clicked, RIRAdvAudio, &QWidget::close);
}

// Dereferences the labels, boxes and button directly, so it can run only after setupUi has created
// them.
void Ui_RIRAdvAudio::retranslateUi(QWidget *RIRAdvAudio)
{
    auto tr = [](const char *key) { return QCoreApplication::translate("RIRAdvAudio", key); };
    RIRAdvAudio->setWindowTitle(tr("Basic.AdvAudio"));
    label->setText(tr("Basic.AdvAudio.Name"));
    label_7->setText(tr("Basic.Stats.Status"));
    label_9->setText(tr("Basic.AdvAudio.Volume"));
    usePercent->setText(QStringLiteral("%"));
    label_3->setText(tr("Basic.AdvAudio.Mono"));
    label_2->setText(tr("Basic.AdvAudio.Balance"));
    label_4->setText(tr("Basic.AdvAudio.SyncOffset"));
    label_6->setText(tr("Basic.AdvAudio.Monitoring"));
    label_5->setText(tr("Basic.AdvAudio.AudioTracks"));
    activeOnly->setText(tr("Basic.AdvAudio.ActiveOnly"));
    closeButton->setText(tr("Close"));
}

// The order matters: the widgets must exist before the slots are connected, and the saved volume
// type is applied before the scan creates the first rows.
RIRBasicAdvAudio::RIRBasicAdvAudio(QWidget *parent) : VEXDialogView(parent), ui(new Ui_RIRAdvAudio)
{
    ui->setupUi(content());
    connect(ui->usePercent, &VEXCheckBox::toggled, this, &RIRBasicAdvAudio::on_usePercent_toggled);
    connect(ui->activeOnly, &VEXCheckBox::toggled, this, &RIRBasicAdvAudio::on_activeOnly_toggled);
    connect(ui->closeButton, &QPushButton::clicked, this, &RIRBasicAdvAudio::on_closeButton_clicked);
    // Escape closes the window as its "Close" button does.
    setEscapeCloseEnabled(true);

    initSize(calcSize(QSize(1240, 480)));
    resize(initialSize());
    setMinimumSize(calcSize(QSize(1102, 280)));
    setWindowTitle(MixerStr("Basic.AdvAudio"));

    // Connected before the scan below, so a source that becomes active between the two steps is
    // not missed. If both report it, AddAudioSource drops the duplicate.
    connectActiveOnlySignals();

    config_t *global = GetGlobalConfig();
    if (global && config_get_int(global, "BasicWindow", "AdvAudioVolumeType") == 1)
        ui->usePercent->setChecked(true);

    // Under another application class the cast gives null and the window goes without the shortcut
    // filter.
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(parent));

    rir_enum_sources(EnumSources, this);

    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Closing the window also deletes it, so it must be created with new, and a plain pointer to
    // it must not be used after close.
    setAttribute(Qt::WA_DeleteOnClose);

    // Adds 9 pixels below the header cells to set them off from the rows. The checks skip a column
    // with no item or one holding a layout.
    for (int column = 0; column < ui->mainLayout->columnCount(); ++column)
        if (QLayoutItem *item = ui->mainLayout->itemAtPosition(0, column))
            if (QWidget *cell = item->widget())
                cell->setContentsMargins(0, 0, 0, 9);
    ui->closeButton->hide();
    vex_add_css(this, {QStringLiteral("AdvancedAudioProperties")});
}

// The rows go first, while the grid and its parent widgets still exist; those child widgets are
// destroyed later, by the base class.
RIRBasicAdvAudio::~RIRBasicAdvAudio()
{
    for (RIRAdvAudioCtrl *control : controls)
        delete control;
    controls.clear();
    MixerSaveProject();
    ui.reset();
    sigs.clear();
}

// A row in this mode needs both kinds of activity, so either deactivate signal removes it. Plain
// activation goes to RIRSourceActivated, which looks at the audio state first.
void RIRBasicAdvAudio::connectActiveOnlySignals()
{
    signal_handler_t *handler = rir_get_signal_handler();
    sigs.emplace_back(handler, "source_audio_activate", RIRSourceAdded, this);
    sigs.emplace_back(handler, "source_audio_deactivate", RIRSourceRemoved, this);
    sigs.emplace_back(handler, "source_activate", RIRSourceActivated, this);
    sigs.emplace_back(handler, "source_deactivate", RIRSourceRemoved, this);
}

// Serves the constructor's scan and the one in SetShowInactive, where sources that already have a
// row come up again and AddAudioSource skips them.
bool RIRBasicAdvAudio::EnumSources(void *param, rir_source_t *source)
{
    auto *window = static_cast<RIRBasicAdvAudio *>(param);
    if (qualifies(source, window->showInactive))
        window->AddAudioSource(source);
    return true;
}

// The lambda captures its own RIRSource, so it does not need the calldata when it runs on the
// window's thread.
void RIRBasicAdvAudio::RIRSourceAdded(void *param, calldata_t *calldata)
{
    RIRSource source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    auto *window = static_cast<RIRBasicAdvAudio *>(param);
    RunOnObjectThread(window, [window, source] { window->SourceAdded(source); });
}

void RIRBasicAdvAudio::RIRSourceRemoved(void *param, calldata_t *calldata)
{
    RIRSource source = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    auto *window = static_cast<RIRBasicAdvAudio *>(param);
    RunOnObjectThread(window, [window, source] { window->SourceRemoved(source); });
}

// An active source whose audio is still inactive is left out here; source_audio_activate brings
// its row when the audio starts.
void RIRBasicAdvAudio::RIRSourceActivated(void *param, calldata_t *calldata)
{
    rir_source_t *raw = static_cast<rir_source_t *>(calldata_ptr(calldata, "source"));
    if (!raw || !rir_source_audio_active(raw))
        return;
    RIRSource source = raw;
    auto *window = static_cast<RIRBasicAdvAudio *>(param);
    RunOnObjectThread(window, [window, source] { window->SourceAdded(source); });
}

// Keeps at most one row per source, since source_activate and source_audio_activate can both
// announce the same one.
void RIRBasicAdvAudio::AddAudioSource(rir_source_t *source)
{
    for (RIRAdvAudioCtrl *control : controls)
        if (control->GetSource() == source)
            return;
    auto *control = new RIRAdvAudioCtrl(ui->mainLayout, source);
    InsertQObjectByName(controls, control);
    // The new row may land in the middle of controls, which shifts the later ones: inserted at
    // index 1 of three, it moves the old 1 and 2 to 2 and 3. Hence the rows are all placed again.
    for (RIRAdvAudioCtrl *row : controls)
        row->ShowAudioControl(ui->mainLayout);
    // A row made after SetIconsVisible was called must still follow the current setting.
    control->SetIconVisible(showVisible);
}

// The flag is tested here because source_create reaches this point with no earlier check for
// audio.
void RIRBasicAdvAudio::SourceAdded(RIRSource source)
{
    if (source && (rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO))
        AddAudioSource(source);
}

void RIRBasicAdvAudio::SourceRemoved(RIRSource source)
{
    if (!source || !(rir_source_get_output_flags(source) & RIR_SOURCE_AUDIO))
        return;
    for (auto it = controls.begin(); it != controls.end(); ++it) {
        if ((*it)->GetSource() == source.Get()) {
            // Erasing invalidates the iterator, so the loop must end here; with one row per source
            // there is nothing more to find.
            delete *it;
            controls.erase(it);
            return;
        }
    }
}

// Switches modes by replacing the signal set and then correcting the rows: showing inactive
// sources adds the absent ones, hiding them prunes.
void RIRBasicAdvAudio::SetShowInactive(bool show)
{
    // A repeated call with the same value would otherwise reconnect the signals and walk the
    // sources for nothing.
    if (showInactive == show)
        return;
    // Set before the scan, because EnumSources reads it to decide which sources qualify.
    showInactive = show;
    // The old set must go first; a deactivate signal left connected would remove rows that the
    // show-inactive mode has to keep.
    sigs.clear();
    if (show) {
        signal_handler_t *handler = rir_get_signal_handler();
        sigs.emplace_back(handler, "source_create", RIRSourceAdded, this);
        sigs.emplace_back(handler, "source_remove", RIRSourceRemoved, this);
        rir_enum_sources(EnumSources, this);
        SetIconsVisible(showVisible);
    } else {
        connectActiveOnlySignals();
        // The index advances only when a row stays. If row 1 of three is erased, the old row 2
        // slides into index 1 and is tested next.
        for (size_t i = 0; i < controls.size();) {
            rir_source_t *source = controls[i]->GetSource();
            if (!(rir_source_active(source) && rir_source_audio_active(source))) {
                delete controls[i];
                controls.erase(controls.begin() + long(i));
            } else {
                ++i;
            }
        }
    }
}

// Switches the first header cell together with the rows' icons, and remembers the choice for rows
// added later.
void RIRBasicAdvAudio::SetIconsVisible(bool visible)
{
    showVisible = visible;
    if (QLayoutItem *item = ui->mainLayout->itemAtPosition(0, 0))
        if (QWidget *cell = item->widget())
            cell->setVisible(visible);
    for (RIRAdvAudioCtrl *control : controls)
        control->SetIconVisible(visible);
}

// Switches the existing rows at once and stores 1 for percent or 0 for dB, which the constructor
// reads when the window is next opened.
void RIRBasicAdvAudio::on_usePercent_toggled(bool checked)
{
    for (RIRAdvAudioCtrl *control : controls)
        control->SetVolumeWidget(checked ? VolumeType::Percent : VolumeType::dB);
    if (config_t *global = GetGlobalConfig())
        config_set_int(global, "BasicWindow", "AdvAudioVolumeType", checked ? 1 : 0);
}

// The box means the opposite of showInactive: unchecking it passes false, which becomes
// SetShowInactive(true).
void RIRBasicAdvAudio::on_activeOnly_toggled(bool checked)
{
    SetShowInactive(!checked);
}

// With WA_DeleteOnClose set, an accepted close also leads to the window's deletion.
void RIRBasicAdvAudio::on_closeButton_clicked()
{
    close();
}
