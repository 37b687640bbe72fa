#include "VEXRazeInfoTribu.h"

#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXEdits.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformTribu.h>
#include <VEXRazeInfoDualWidget.h>
#include <raze-info-constants.h>

#include <liblog.h>
#include <vex-ui-css.h>
#include <rir-app-text.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

constexpr int kDescriptionLimit = 500;

QString text(const char *key)
{
    const char *found = Str(key);
    return QString::fromUtf8(found && *found ? found : key);
}

} // namespace

QString vex_cut_on_character(const QString &text, int units)
{
    if (text.size() <= units)
        return text;
    int end = units;
    // A high surrogate at the cut would lose its pair.
    if (end > 0 && text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end);
}

VEXRazeInfoTribu::VEXRazeInfoTribu(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_tribu(qobject_cast<VEXPlatformTribu *>(platform))
{
    setObjectName(QStringLiteral("VEXRazeInfoTribu"));
    setWindowTitle(text("RazeInfo.liveinformation"));
    QWidget *form = content();
    // On the content: the dialog's own sheet does not reach the form's widgets.
    vex_add_css(form, {QStringLiteral("VEXLiveinfoTribu")});
    auto *layout = new QVBoxLayout(form);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QStringLiteral("verticalLayout_3"));
    inner->setSpacing(0);
    inner->setContentsMargins(25, 29, 25, 0);
    auto *titleFrame = new QFrame(form);
    titleFrame->setObjectName(QStringLiteral("TitleFrame"));
    titleFrame->setFrameShape(QFrame::NoFrame);
    titleFrame->setFrameShadow(QFrame::Raised);
    auto *title = new QHBoxLayout(titleFrame);
    title->setObjectName(QStringLiteral("TitleFrameLayout"));
    title->setSpacing(0);
    title->setContentsMargins(0, 0, 0, 0);
    auto *dual = new VEXRazeInfoDualWidget(titleFrame);
    dual->setObjectName(QStringLiteral("dualWidget"));
    title->addWidget(dual);
    title->addStretch();
    QWidget *resolutionRow = createResolutionButtonsFrame(false);
    resolutionRow->setParent(titleFrame);
    title->addWidget(resolutionRow);
    inner->addWidget(titleFrame);
    inner->addSpacing(21);
    // The label beside the editor's first line: 11 px down from the editor's top.
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    auto *labelColumn = new QVBoxLayout;
    labelColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    labelColumn->setSpacing(0);
    labelColumn->setContentsMargins(-1, 11, 0, -1);
    m_describeLabel = new QLabel(text("RazeInfo.Base.Description"), form);
    m_describeLabel->setObjectName(QStringLiteral("describeLabel"));
    m_describeLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A long translation is cut rather than pushing the editor out of the window.
    m_describeLabel->setMinimumWidth(1);
    m_describeLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labelColumn->addWidget(m_describeLabel, 0, Qt::AlignTop);
    m_editor = new VEXTextEdit(form);
    m_editor->setObjectName(QStringLiteral("plainTextEdit"));
    m_editor->setAcceptRichText(false);
    m_editor->setPlaceholderText(text("Raze.info.Description"));
    row->addLayout(labelColumn);
    row->addWidget(m_editor, 0, Qt::AlignTop);
    inner->addLayout(row);
    inner->addStretch();
    layout->addLayout(inner);
    // The button bar, under its top border.
    auto *barFrame = new QFrame(form);
    barFrame->setObjectName(QStringLiteral("frame"));
    barFrame->setMinimumHeight(30);
    barFrame->setFrameShape(QFrame::StyledPanel);
    barFrame->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(barFrame);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(10);
    bar->setContentsMargins(0, 19, 30, 20);
    bar->addStretch();
    m_cancelButton = new QPushButton(text("Cancel"), barFrame);
    m_cancelButton->setObjectName(QString::fromLatin1(raze_info_constants::kCancelButton));
    m_cancelButton->setProperty("useFor", QStringLiteral("Cancel"));
    m_okButton = new QPushButton(text("OK"), barFrame);
    m_okButton->setObjectName(QString::fromLatin1(raze_info_constants::kOkButton));
    m_okButton->setProperty("useFor", QStringLiteral("Ok"));
    m_okButton->setAutoDefault(true);
    m_okButton->setDefault(true);
    bar->addWidget(m_cancelButton);
    bar->addWidget(m_okButton);
    layout->addWidget(barFrame);

    if (m_tribu)
        m_tribu->setRazeInfoWindow(this);
    // The style sheet keys the editor's look on "readonly": set with a new polish.
    vex_flush_style(m_editor, "readonly", false);
    if (VEXChannelDataAPI::getInstance()->isLiving()) {
        vex_flush_style(m_editor, "readonly", true);
        m_okButton->setEnabled(false);
        m_editor->setEnabled(false);
        m_describeLabel->setEnabled(false);
    }
    m_channelUuid = platform ? platform->getChannelUUID() : QString();
    form->setFocusPolicy(Qt::StrongFocus);
    dual->setText(text("TRIBU"));
    dual->setUUID(m_channelUuid);
    if (platform && !platform->title.empty())
        m_editor->setPlainText(QString::fromStdString(platform->title));

    connect(m_editor, &QTextEdit::textChanged, this, &VEXRazeInfoTribu::textChangeHandler, Qt::QueuedConnection);
    connect(m_okButton, &QPushButton::clicked, this, &VEXRazeInfoTribu::okButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &VEXRazeInfoTribu::cancelButtonClicked);
    updateStepTitle(m_okButton);
}

VEXRazeInfoTribu::~VEXRazeInfoTribu() = default;

void VEXRazeInfoTribu::textChangeHandler()
{
    const QString current = m_editor->toPlainText();
    if (current.size() <= kDescriptionLimit)
        return;
    const bool blocked = m_editor->blockSignals(true);
    m_editor->setText(vex_cut_on_character(current, kDescriptionLimit));
    VEXAlertView::warning(this, text("Alert.Title"), text("Raze.Check.Tribu.Description.Max.Limit"),
                          QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    m_editor->moveCursor(QTextCursor::End);
    m_editor->blockSignals(blocked);
}

void VEXRazeInfoTribu::okButtonClicked()
{
    vex_ui_step(false, "VEXRazeInfoTribu", "Tribu liveinfo OK Button Click", "Click", __FILE__, __LINE__);
    m_description = m_editor->toPlainText();
    if (platform())
        platform()->setTitle(m_description.toStdString());
    if (VEXPlatformApi::instance()->getRazeStatus() != raze_info_constants::kPreparingRaze || !m_tribu) {
        done(QDialog::Accepted);
        return;
    }
    showLoading(content());
    m_tribu->setRazeDescription(m_description);
    const QPointer<VEXRazeInfoTribu> self(this);
    m_tribu->requestRazeStreamKey([self](const VEXErrorHandler::RetData &result) {
        if (!self)
            return;
        self->hideLoading();
        if (result.vexilCode == VEXErrorHandler::SUCCESS) {
            self->done(QDialog::Accepted);
            return;
        }
        if (result.errorType != VEXErrorHandler::TokenExpired &&
            result.vexilCode != VEXErrorHandler::CHANNEL_TRIBU_FORBIDDEN_ERROR)
            return;
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, "Platform/Tribu", (vex_log_fields_t{{"channel start error", "tribu"}}), "%s",
                  "tribu token expired.");
        VEXErrorHandler::RetData shown = result;
        const int button = VEXErrorHandler::directShowAlert(shown, nullptr);
        const QString uuid = self->m_channelUuid;
        self->done(QDialog::Rejected);
        if (button != QDialogButtonBox::NoButton)
            emit VEXChannelDataAPI::getInstance()->channelExpired(uuid, false);
    });
}

void VEXRazeInfoTribu::cancelButtonClicked()
{
    vex_ui_step(false, "VEXRazeInfoTribu", "Tribu liveinfo Cancel Button Click", "Click", __FILE__, __LINE__);
    done(QDialog::Rejected);
}
