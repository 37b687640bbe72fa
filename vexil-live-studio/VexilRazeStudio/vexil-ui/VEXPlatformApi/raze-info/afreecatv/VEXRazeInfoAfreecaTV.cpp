#include "VEXRazeInfoAfreecaTV.h"

#include <VEXAlertView.h>
#include <VEXEdits.h>
#include <VEXPlatformAfreecaTV.h>
#include <VEXPlatformApi.h>
#include <VEXRazeInfoDualWidget.h>
#include <tribu/VEXRazeInfoTribu.h>
#include <raze-info-constants.h>

#include <liblog.h>
#include <rir-app-text.h>
#include <vex-ui-css.h>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTitleLimit = 75;
constexpr const char *kModule = "VEXRazeInfoAfreecaTV";

QString text(const char *key)
{
    const char *found = Str(key);
    return QString::fromUtf8(found && *found ? found : key);
}

bool preparing()
{
    return VEXPlatformApi::instance()->getRazeStatus() == raze_info_constants::kPreparingRaze;
}

} // namespace

VEXRazeInfoAfreecaTV::VEXRazeInfoAfreecaTV(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_afreeca(qobject_cast<VEXPlatformAfreecaTV *>(platform))
{
    setObjectName(QStringLiteral("VEXRazeInfoAfreecaTV"));
    VEX_LOG_INFO(kModule, "AfreecaTV liveinfo Will show");
    QWidget *form = content();
    // On the content: the dialog's own sheet does not reach the form's widgets.
    vex_add_css(form, {QStringLiteral("VEXLiveinfoAfreecaTV")});
    auto *layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *titleRow = new QWidget(form);
    titleRow->setObjectName(QStringLiteral("titleWidget"));
    auto *titleLayout = new QHBoxLayout(titleRow);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    titleLayout->setSpacing(0);
    titleLayout->setContentsMargins(19, 0, 25, 0);
    auto *dual = new VEXRazeInfoDualWidget(titleRow);
    dual->setObjectName(QStringLiteral("dualWidget"));
    titleLayout->addWidget(dual);
    titleLayout->addStretch();
    QWidget *resolution = createResolutionButtonsFrame(false);
    resolution->setParent(titleRow);
    titleLayout->addWidget(resolution);
    layout->addWidget(titleRow);

    auto *middle = new QWidget(form);
    middle->setObjectName(QStringLiteral("midwidget"));
    auto *fields = new QFormLayout(middle);
    fields->setObjectName(QStringLiteral("formLayout"));
    fields->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    fields->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fields->setFormAlignment(Qt::AlignLeft | Qt::AlignTop);
    fields->setHorizontalSpacing(20);
    fields->setVerticalSpacing(10);
    fields->setContentsMargins(24, 0, 25, -1);
    m_titleLabel = new QLabel(middle);
    m_titleLabel->setObjectName(QStringLiteral("scheduleLabel"));
    m_title = new VEXLineEdit(middle);
    m_title->setObjectName(QStringLiteral("lineEditTitle"));
    m_title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *categoryLabel = new QLabel(text("RazeInfo.Base.Category"), middle);
    categoryLabel->setObjectName(QStringLiteral("razeTitleLabel"));
    m_category = new VEXLineEdit(middle);
    m_category->setObjectName(QStringLiteral("lineEditCategory"));
    m_category->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *tip = new QLabel(text("RazeInfo.raze.afreecatv.category.detail"), middle);
    tip->setObjectName(QStringLiteral("tipLabel"));
    tip->setWordWrap(true);
    fields->addRow(m_titleLabel, m_title);
    fields->addRow(categoryLabel, m_category);
    fields->addRow(nullptr, tip);
    layout->addWidget(middle);

    auto *bottom = new QWidget(form);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    bottomLayout->setContentsMargins(0, 0, 0, 11);
    auto *line = new QWidget(bottom);
    line->setObjectName(QStringLiteral("lineView"));
    bottomLayout->addWidget(line);
    auto *buttons = new QWidget(bottom);
    buttons->setObjectName(QStringLiteral("bottomButtonWidget"));
    auto *buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
    buttonLayout->setSpacing(10);
    buttonLayout->setContentsMargins(-1, 0, 30, 0);
    buttonLayout->addStretch();
    m_cancelButton = new QPushButton(text("Cancel"), buttons);
    m_cancelButton->setObjectName(QString::fromLatin1(raze_info_constants::kCancelButton));
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    m_okButton = new QPushButton(text("OK"), buttons);
    m_okButton->setObjectName(QString::fromLatin1(raze_info_constants::kOkButton));
    m_okButton->setFocusPolicy(Qt::NoFocus);
    m_okButton->setProperty("useFor", QStringLiteral("Ok"));
    buttonLayout->addWidget(m_cancelButton);
    buttonLayout->addWidget(m_okButton);
    bottomLayout->addWidget(buttons);
    layout->addWidget(bottom);

    setHasCloseButton(false);
    setWindowTitle(text("RazeInfo.liveinformation"));
    dual->setText(text("Channels.afreeca_tv"));
    dual->setUUID(platform ? platform->getChannelUUID() : QString());
    form->setFocusPolicy(Qt::StrongFocus);
    // The platform's open dialog (a guarded pointer), parent of the alerts it belongs to.
    if (platform)
        platform->data().alertParent = this;
    setupFirstUI();
    updateStepTitle(m_okButton);
    m_category->setEnabled(false);
    doUpdateOkState();
    if (m_afreeca)
        connect(m_afreeca, &VEXPlatformAfreecaTV::closeDialogByExpired, this, &QDialog::reject, Qt::DirectConnection);
}

VEXRazeInfoAfreecaTV::~VEXRazeInfoAfreecaTV() = default;

void VEXRazeInfoAfreecaTV::setupFirstUI()
{
    m_titleLabel->setText(QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                                         "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
                              .arg(text("RazeInfo.base.Title")));
    connect(m_title, &QLineEdit::textChanged, this, &VEXRazeInfoAfreecaTV::titleEdited, Qt::QueuedConnection);
    connect(m_okButton, &QPushButton::clicked, this, &VEXRazeInfoAfreecaTV::okButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &VEXRazeInfoAfreecaTV::cancelButtonClicked);
}

void VEXRazeInfoAfreecaTV::doUpdateOkState()
{
    m_okButton->setEnabled(!m_title->text().trimmed().isEmpty());
}

void VEXRazeInfoAfreecaTV::refreshUI()
{
    if (!m_afreeca)
        return;
    m_title->setText(m_afreeca->getSelectData().title);
    m_category->setText(m_afreeca->getSelectData().categoryPath);
    doUpdateOkState();
}

void VEXRazeInfoAfreecaTV::showEvent(QShowEvent *event)
{
    showLoading(content());
    if (m_afreeca) {
        const QPointer<VEXRazeInfoAfreecaTV> self(this);
        m_afreeca->requestDashborad(
            [self](bool ok) {
                if (!self)
                    return;
                self->hideLoading();
                self->refreshUI();
                if (!ok && !preparing())
                    self->reject();
            },
            this, false);
    }
    VEXRazeInfoBase::showEvent(event);
}

void VEXRazeInfoAfreecaTV::titleEdited()
{
    const QString current = m_title->text();
    const bool tooLong = current.size() > kTitleLimit;
    // Cut on a character boundary: a surrogate pair is never split.
    const QString cut = tooLong ? vex_cut_on_character(current, kTitleLimit) : current;
    if (cut != current) {
        const bool blocked = m_title->blockSignals(true);
        m_title->setText(cut);
        m_title->blockSignals(blocked);
    }
    doUpdateOkState();
    if (tooLong)
        VEXAlertView::warning(this, text("Alert.Title"),
                              text("RazeInfo.Title.Length.Check.arg").arg(kTitleLimit).arg(QString::fromLatin1("SOOP")),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXRazeInfoAfreecaTV::okButtonClicked()
{
    VEX_UI_STEP(kModule, "afreecatv liveinfo OK Button Click", "Click");
    saveDateWhenClickButton();
}

void VEXRazeInfoAfreecaTV::cancelButtonClicked()
{
    VEX_UI_STEP(kModule, "afreecatv liveinfo Cancel Button Click", "Click");
    reject();
}

void VEXRazeInfoAfreecaTV::saveDateWhenClickButton()
{
    if (isLoading()) {
        VEX_LOG_INFO(kModule, "afreecatv ignore OK Button Click, because is loading");
        return;
    }
    if (!m_afreeca)
        return;
    m_afreeca->m_lastApiError.clear();
    showLoading(content());
    const QPointer<VEXRazeInfoAfreecaTV> self(this);
    m_afreeca->saveSettings(
        [self](bool ok) {
            if (!self)
                return;
            self->hideLoading();
            VEX_LOG_INFO(kModule, "afreecatv liveinfo Save %s", ok ? "succeed" : "failed");
            if (preparing()) {
                if (!ok) {
                    const QByteArray failure = (self->m_afreeca ? self->m_afreeca->m_lastApiError : QString()).toUtf8();
                    VEX_LOGEX(VEX_LOG_LEVEL_ERROR, kModule,
                              (vex_log_fields_t{{"platformName", "afreecaTV"},
                                                {"startRazeStatus", "Failed"},
                                                {"startRazeFailed", failure.constData()}}),
                              "%s", "afreecaTV start live failed");
                    return;
                }
                VEX_LOGEX(VEX_LOG_LEVEL_INFO, kModule,
                          (vex_log_fields_t{{"platformName", "afreecaTV"}, {"startRazeStatus", "Success"}}), "%s",
                          "afreecaTV start live success");
            }
            if (ok)
                self->accept();
        },
        m_title->text());
}
