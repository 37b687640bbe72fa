#include "RIRBasicSettings.h"

#include <RIRBasic.h>
#include <RIRApp.h>
#include <VEXDialogButtonBox.h>

#include <vex-ui-css.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <iterator>

namespace {
const char *const kPageTexts[] = {
    "Basic.Settings.General", "Basic.Settings.Output",        "Basic.Settings.Audio",    "Basic.Settings.Video",
    "Basic.Settings.Hotkeys", "Basic.Settings.Accessibility", "Basic.Settings.Advanced",
};
const char *const kPageHosts[] = {"generalPage", "outputPage", "audioPage",   "videoPage",
                                  "hotkeyPage",  "accessPage", "advancedPage"};
} // namespace

RIRBasicSettings::RIRBasicSettings(QWidget *parent) : VEXDialogView(parent), m_main(qobject_cast<RIRBasic *>(parent))
{
    setObjectName(QStringLiteral("RIRBasicSettings"));
    vex_add_css(this, {QStringLiteral("RIRBasicSettings")});
    setWindowTitle(QTStr("Settings"));
    QWidget *form = content();
    form->setMinimumSize(700, 512);
    resize(985, 775);

    auto *column = new QVBoxLayout(form);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);

    m_list = new QListWidget(form);
    m_list->setObjectName(QStringLiteral("listWidget"));
    m_list->setMaximumWidth(180);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setIconSize(QSize(16, 16));
    m_list->setSpacing(1);
    m_list->setProperty("notShowHandCursor", true);
    m_pages = new QStackedWidget(form);
    m_pages->setObjectName(QStringLiteral("settingsPages"));
    for (size_t i = 0; i < std::size(kPageTexts); ++i) {
        m_list->addItem(QTStr(kPageTexts[i]));
        auto *host = new QWidget(m_pages);
        host->setObjectName(QLatin1String(kPageHosts[i]));
        m_pages->addWidget(host);
    }
    row->addWidget(m_list);
    row->addWidget(m_pages, 1);
    connect(m_list, &QListWidget::currentRowChanged, m_pages, &QStackedWidget::setCurrentIndex);
    m_list->setCurrentRow(-1);

    auto *buttons = new QFrame(form);
    buttons->setObjectName(QStringLiteral("buttonBoxFrame"));
    buttons->setMinimumHeight(50);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setSpacing(0);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    auto *reset = new QPushButton(QTStr("Reset"), buttons);
    reset->setObjectName(QStringLiteral("resetButton"));
    reset->setProperty("useFor", QStringLiteral("Reset"));
    buttonRow->addWidget(reset);
    buttonRow->addStretch(1);
    auto *box = new VEXDialogButtonBox(buttons);
    box->setObjectName(QStringLiteral("buttonBox"));
    box->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply);
    buttonRow->addWidget(box);
    column->addWidget(buttons);
    connect(box, &VEXDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &VEXDialogButtonBox::rejected, this, &QDialog::reject);

    if (m_main)
        ++m_main->disableOutputsRef;
}

RIRBasicSettings::~RIRBasicSettings()
{
    if (m_main)
        --m_main->disableOutputsRef;
}

void RIRBasicSettings::switchToDualOutputMode(const QString &tab, const QString &group)
{
    Page page = GeneralPage;
    if (tab == QLatin1String("Video"))
        page = VideoPage;
    else if (tab == QLatin1String("Output"))
        page = OutputPage;
    m_advancedOutput = page == OutputPage && group == QLatin1String("AudioMixerDualOutputAdvancedPage");
    m_list->setCurrentRow(page);
}

int RIRBasicSettings::currentPage() const
{
    return m_list->currentRow();
}

void RIRBasicSettings::cancel()
{
    reject();
}
