#include "VEXRazeInfoPartnerBase.h"

#include <VEXAlertView.h>
#include <VEXEdits.h>
#include <VEXPartnerPlatform.h>
#include <partner-gateway.h>

#include <liblog.h>
#include <vex-frontend-api.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <string>

namespace {
constexpr int kStatusPreparing = 1;
} // namespace

VEXRazeInfoPartnerBase::VEXRazeInfoPartnerBase(VEXPlatformBase *platform, QWidget *parent, const QString &kind,
                                               const char *stepModule, const char *logModule, const char *recordName)
    : VEXRazeInfoBase(platform, parent), m_partner(qobject_cast<VEXPartnerPlatform *>(platform)), m_kind(kind),
      m_stepModule(stepModule), m_logModule(logModule), m_recordName(recordName)
{
}

VEXRazeInfoPartnerBase::~VEXRazeInfoPartnerBase() = default;

QString VEXRazeInfoPartnerBase::text(const char *key)
{
    const QString translated = vex_translate_qstr(key);
    return translated.isEmpty() ? QString::fromUtf8(key) : translated;
}

QWidget *VEXRazeInfoPartnerBase::createBottomButtons(QWidget *parent, const QMargins &margins,
                                                     const QMargins &buttonMargins, int spacing)
{
    auto *bottom = new QWidget(parent);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    auto *bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(margins);
    if (spacing >= 0)
        bottomLayout->setSpacing(spacing);
    auto *line = new QWidget(bottom);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedHeight(1);
    bottomLayout->addWidget(line);
    auto *buttons = new QWidget(bottom);
    buttons->setObjectName(QStringLiteral("bottomButtonWidget"));
    auto *buttonsLayout = new QHBoxLayout(buttons);
    buttonsLayout->setContentsMargins(buttonMargins);
    buttonsLayout->setSpacing(10);
    buttonsLayout->addStretch();
    m_cancel = new QPushButton(text("Cancel"), buttons);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_cancel->setProperty("useFor", QStringLiteral("Cancel"));
    m_ok = new QPushButton(text("OK"), buttons);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setProperty("useFor", QStringLiteral("Ok"));
    for (QPushButton *button : {m_cancel, m_ok}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        buttonsLayout->addWidget(button);
    }
    bottomLayout->addWidget(buttons, 0, Qt::AlignRight);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        const std::string step = (m_kind + QStringLiteral(" liveinfo OK Button Click")).toStdString();
        vex_ui_step(false, m_stepModule, step.c_str(), "Click", __FILE__, __LINE__);
        okButtonClicked();
    });
    connect(m_cancel, &QPushButton::clicked, this, &VEXRazeInfoPartnerBase::cancelButtonClicked);
    return bottom;
}

void VEXRazeInfoPartnerBase::cancelButtonClicked()
{
    const std::string step = (m_kind + QStringLiteral(" liveinfo Cancel Button Click")).toStdString();
    vex_ui_step(false, m_stepModule, step.c_str(), "Click", __FILE__, __LINE__);
    reject();
}

void VEXRazeInfoPartnerBase::setRequiredCaption(QLabel *label, const QString &caption)
{
    label->setText(QStringLiteral("<html><head/><body><p style='white-space: pre-wrap;'>%1<span "
                                  "style='color:#c34151;font-weight:normal;'> *</span></p></body></html>")
                       .arg(caption));
}

void VEXRazeInfoPartnerBase::setTitleEdit(VEXLineEdit *edit, int limit)
{
    m_titleEdit = edit;
    m_titleLimit = limit;
    connect(edit, &QLineEdit::textChanged, this, &VEXRazeInfoPartnerBase::titleEdited, Qt::QueuedConnection);
}

void VEXRazeInfoPartnerBase::titleEdited()
{
    if (!m_titleEdit)
        return;
    QString title = m_titleEdit->text();
    const bool tooLong = title.size() > m_titleLimit;
    if (tooLong)
        title.truncate(m_titleLimit);
    if (title != m_titleEdit->text()) {
        const bool blocked = m_titleEdit->blockSignals(true);
        m_titleEdit->setText(title);
        m_titleEdit->blockSignals(blocked);
    }
    doUpdateOkState();
    if (tooLong)
        VEXAlertView::warning(this, text("Alert.Title"),
                              text("RazeInfo.Title.Length.Check.arg")
                                  .arg(m_titleLimit)
                                  .arg(m_partner ? m_partner->getChannelName() : QString()),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
}

void VEXRazeInfoPartnerBase::closeWhenSignInExpired()
{
    if (!m_partner)
        return;
    connect(
        m_partner, &VEXPartnerPlatform::closeDialogByExpired, this,
        [this] {
            hideLoading();
            reject();
        },
        Qt::DirectConnection);
}

bool VEXRazeInfoPartnerBase::beginSave()
{
    if (isLoading()) {
        VEX_LOG_INFO(m_logModule, "%s ignore OK Button Click, because is loading", qUtf8Printable(m_kind));
        return false;
    }
    if (!m_partner)
        return false;
    showLoading(content());
    m_partner->lastFailureText.clear();
    return true;
}

void VEXRazeInfoPartnerBase::saveFinished(bool ok)
{
    hideLoading();
    VEX_LOG_INFO(m_logModule, "%s liveinfo Save %s", qUtf8Printable(m_kind), ok ? "succeed" : "failed");
    if (partner_gateway::razeStatus() == kStatusPreparing && m_partner) {
        const std::string channelId = m_partner->subChannelID().toStdString();
        const std::string failure = m_partner->lastFailureText.toStdString();
        const std::string message =
            (m_kind + (ok ? QStringLiteral(" start live success") : QStringLiteral(" start live failed")))
                .toStdString();
        vex_log_fields_t fields{{"platformName", m_recordName}, {"startRazeStatus", ok ? "Success" : "Failed"}};
        if (!ok)
            fields.emplace_back("startRazeFailed", failure.c_str());
        fields.emplace_back("channelID", channelId.c_str());
        if (ok)
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, m_logModule, fields, "%s", message.c_str());
        else
            VEX_LOGEX(VEX_LOG_LEVEL_ERROR, m_logModule, fields, "%s", message.c_str());
    }
    if (ok)
        accept();
}

void VEXRazeInfoPartnerBase::loadFinished(bool ok, const std::function<void()> &refresh)
{
    if (refresh)
        refresh();
    hideLoading();
    if (!ok && partner_gateway::razeStatus() != kStatusPreparing)
        reject();
}
