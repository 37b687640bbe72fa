#include "VEXPreviewProgramTitle.h"

#include "VEXTimerDisplay.h"
#include "main-frame-log.h"

#include <main-window-text.h>

#include <vex-async.h>
#include <vex-ui-css.h>

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {
VEXBroadcastStateQueries g_queries;

bool ask(const std::function<bool()> &query)
{
    return query ? query() : false;
}

QHBoxLayout *titleBox(QWidget *owner, int spacing, bool centre)
{
    auto *box = new QHBoxLayout(owner);
    box->setSpacing(spacing);
    box->setContentsMargins(0, 0, 0, 0);
    box->setAlignment(centre ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    return box;
}

void fitName(QLabel *label, const QString &name, int available)
{
    const QFontMetrics metrics(label->font());
    if (metrics.horizontalAdvance(name) > available) {
        label->setText(metrics.elidedText(name, Qt::ElideRight, qMax(available, 0)));
        label->setToolTip(name);
    } else {
        label->setText(name);
        label->setToolTip(QString());
    }
}

} // namespace

void vex_set_broadcast_state_queries(const VEXBroadcastStateQueries &queries)
{
    g_queries = queries;
}

VEXPreviewEditLabel::VEXPreviewEditLabel(bool centre, QWidget *parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHBoxLayout *box = titleBox(this, 7, centre);
    m_drawPen = new QLabel(this);
    m_drawPen->setObjectName(QStringLiteral("previewTitleLabelDrawPen"));
    m_drawPen->hide();
    m_edit = new QLabel(QStringLiteral("EDIT"), this);
    m_edit->setObjectName(QStringLiteral("editLabel"));
    m_scene = new QLabel(this);
    m_scene->setObjectName(QStringLiteral("editSceneLabel"));
    box->addWidget(m_drawPen);
    box->addWidget(m_edit);
    box->addWidget(m_scene);
}

void VEXPreviewEditLabel::SetDisplayText(int width)
{
    if (!m_scene)
        return;
    int reserved = m_edit->width() + 20;
    if (m_drawPen->isVisible())
        reserved += m_drawPen->width() + 8;
    fitName(m_scene, m_sceneName, width - reserved);
}

void VEXPreviewEditLabel::SetSceneText(const QString &text)
{
    m_scene->setText(text);
}

void VEXPreviewEditLabel::SetSceneNameVisible(bool visible)
{
    m_scene->setVisible(visible);
}

void VEXPreviewEditLabel::SetStudioModeStatus(bool on)
{
    m_drawPen->setProperty("studio_mode", on ? "on" : "off");
    vex_flush_style(m_drawPen);
}

void VEXPreviewEditLabel::SetDrawPenModeStatus(bool drawPen, bool studioMode)
{
    m_drawPen->setProperty("studio_mode", studioMode ? "on" : "off");
    vex_flush_style(m_drawPen);
    m_drawPen->setVisible(drawPen);
}

VEXPreviewRazeLabel::VEXPreviewRazeLabel(bool centre, bool showTime, QWidget *parent) : QFrame(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QHBoxLayout *box = titleBox(this, 10, centre);
    m_live = new VEXTimerDisplay(VEXTimerDisplay::Live, showTime, this);
    m_space = new QLabel(this);
    m_space->setObjectName(QStringLiteral("previewRazeRecSpace"));
    m_record = new VEXTimerDisplay(VEXTimerDisplay::Record, showTime, this);
    m_scene = new QLabel(this);
    m_scene->setObjectName(QStringLiteral("razeSceneLabel"));
    box->addWidget(m_live);
    box->addWidget(m_space);
    box->addWidget(m_record);
    box->addWidget(m_scene);
}

void VEXPreviewRazeLabel::SetDisplayText(int width)
{
    if (!m_scene)
        return;
    int reserved = m_live->width() + 20;
    if (m_record->isVisible())
        reserved += m_record->width() + 20;
    fitName(m_scene, m_sceneName, width - reserved);
}

void VEXPreviewRazeLabel::SetSceneText(const QString &text)
{
    m_scene->setText(text);
}

void VEXPreviewRazeLabel::SetSceneNameVisible(bool visible)
{
    m_scene->setVisible(visible);
}

void VEXPreviewRazeLabel::SetStudioModeStatus(bool on)
{
    m_live->OnEvents(VEXTimerDisplay::StudioModeEvent, on);
    m_record->OnEvents(VEXTimerDisplay::StudioModeEvent, on);
}

void VEXPreviewRazeLabel::SetRazeStatus(bool on)
{
    if (on) {
        m_live->SetTimerType(ask(g_queries.isRehearsal) ? VEXTimerDisplay::Rehearsal : VEXTimerDisplay::Live);
        m_live->OnStatus(true);
        m_live->OnEvents(VEXTimerDisplay::LiveEvent, true);
        m_record->OnEvents(VEXTimerDisplay::LiveEvent, true);
        m_live->show();
        m_space->setVisible(ask(g_queries.isRecording));
        return;
    }
    m_live->SetTimerType(VEXTimerDisplay::Live);
    m_live->OnStatus(false);
    m_live->OnEvents(VEXTimerDisplay::LiveEvent, false);
    m_record->OnEvents(VEXTimerDisplay::LiveEvent, false);
    if (ask(g_queries.isRecording)) {
        m_live->hide();
        m_space->hide();
    }
}

void VEXPreviewRazeLabel::SetRecordStatus(bool on)
{
    m_record->OnStatus(on);
    m_live->OnEvents(VEXTimerDisplay::RecordEvent, on);
    m_record->OnEvents(VEXTimerDisplay::RecordEvent, on);
    const bool broadcasting = ask(g_queries.isStreamDelayActive) || ask(g_queries.isLiving);
    if (on) {
        m_record->show();
        m_space->setVisible(broadcasting);
        if (!broadcasting)
            m_live->hide();
        return;
    }
    m_space->hide();
    m_record->hide();
    m_live->show();
}

void VEXPreviewRazeLabel::OnRecordPaused(bool paused)
{
    m_record->Pause(paused);
}

int32_t VEXPreviewRazeLabel::GetStartTime() const
{
    return m_live->startTime();
}

int VEXPreviewRazeLabel::GetRecordDuration() const
{
    return int(m_record->elapsedSeconds());
}

void VEXPreviewRazeLabel::resizeEvent(QResizeEvent *event)
{
    emit resizeSignal();
    QFrame::resizeEvent(event);
}

VEXPreviewProgramTitle::VEXPreviewProgramTitle(bool portrait, QWidget *parent)
    : QFrame(parent), m_parent(parent), m_portrait(portrait)
{
    setObjectName(QStringLiteral("VEXPreviewProgramTitle"));
    m_totalArea = new QFrame(this);
    m_totalArea->setObjectName(QStringLiteral("previewProgramTotalArea"));
    QHBoxLayout *row = titleBox(m_totalArea, 10, true);
    m_landscapeEdit = new VEXPreviewEditLabel(true, m_totalArea);
    m_horApply = new QPushButton(m_totalArea);
    m_horApply->setObjectName(QStringLiteral("horApplyBtn"));
    m_horApply->setToolTip(QTStr("StudioMode.Apply.Tooltips"));
    m_landscapeRaze = new VEXPreviewRazeLabel(true, false, m_totalArea);
    row->addWidget(m_landscapeEdit);
    row->addWidget(m_horApply);
    row->addWidget(m_landscapeRaze);

    m_portraitEdit = new VEXPreviewEditLabel(false, this);
    m_portraitRaze = new VEXPreviewRazeLabel(false, false, this);
    m_porApply = new QPushButton(m_portraitRaze);
    m_porApply->setObjectName(QStringLiteral("porApplyBtn"));
    m_porApply->setToolTip(QTStr("StudioMode.Apply.Tooltips"));

    connect(m_landscapeRaze, &VEXPreviewRazeLabel::resizeSignal, this, &VEXPreviewProgramTitle::CustomResize);
    connect(m_portraitRaze, &VEXPreviewRazeLabel::resizeSignal, this, &VEXPreviewProgramTitle::CustomResize);
    applyLayout();
    OnRazeStatus(false);
    OnRecordStatus(false);
}

void VEXPreviewProgramTitle::applyLayout()
{
    if (m_portrait) {
        m_totalArea->hide();
        hide();
        m_portraitEdit->show();
        m_portraitRaze->show();
        m_porApply->show();
        m_portraitEdit->setFixedHeight(35);
        m_portraitRaze->setFixedHeight(40);
        CustomResizeAsync();
        return;
    }
    m_portraitEdit->hide();
    m_portraitRaze->hide();
    m_porApply->hide();
    show();
    m_totalArea->show();
    m_totalArea->setFixedHeight(40);
}

void VEXPreviewProgramTitle::SetStudioPortraitLayout(bool portrait)
{
    m_portrait = portrait;
    applyLayout();
}

int VEXPreviewProgramTitle::halfWidth() const
{
    const int parentWidth = m_parent ? m_parent->width() : width();
    return (parentWidth - m_horApply->width()) / 2;
}

void VEXPreviewProgramTitle::setEditTitle(const QString &name)
{
    m_landscapeEdit->SetSceneName(name);
    m_portraitEdit->SetSceneName(name);
    m_landscapeEdit->SetDisplayText(halfWidth());
    m_portraitEdit->SetDisplayText(m_parent ? m_parent->width() : width());
}

void VEXPreviewProgramTitle::setRazeTitle(const QString &name)
{
    m_landscapeRaze->SetSceneName(name);
    m_portraitRaze->SetSceneName(name);
    m_landscapeRaze->SetDisplayText(halfWidth());
    m_portraitRaze->SetDisplayText(halfWidth());
}

void VEXPreviewProgramTitle::setApplyEnabled(bool enabled)
{
    m_horApply->setEnabled(enabled);
    m_porApply->setEnabled(enabled);
}

void VEXPreviewProgramTitle::toggleShowHide(bool visible)
{
    setVisible(visible);
    m_portraitEdit->setVisible(visible);
    m_portraitRaze->setVisible(visible);
    m_porApply->setVisible(visible);
    m_totalArea->setVisible(visible);
}

void VEXPreviewProgramTitle::ShowSceneNameLabel(bool visible)
{
    m_landscapeEdit->SetSceneNameVisible(visible);
    m_portraitEdit->SetSceneNameVisible(visible);
    m_landscapeRaze->SetSceneNameVisible(visible);
    m_portraitRaze->SetSceneNameVisible(visible);
}

int32_t VEXPreviewProgramTitle::getStartTime() const
{
    return m_portrait ? m_portraitRaze->GetStartTime() : m_landscapeRaze->GetStartTime();
}

void VEXPreviewProgramTitle::OnStudioModeStatus(bool on)
{
    m_landscapeEdit->SetStudioModeStatus(on);
    m_portraitEdit->SetStudioModeStatus(on);
    m_landscapeRaze->SetStudioModeStatus(on);
    m_portraitRaze->SetStudioModeStatus(on);
}

void VEXPreviewProgramTitle::OnDrawPenModeStatus(bool drawPen, bool studioMode)
{
    m_landscapeEdit->SetDrawPenModeStatus(drawPen, studioMode);
    m_portraitEdit->SetDrawPenModeStatus(drawPen, studioMode);
    CustomResize();
}

void VEXPreviewProgramTitle::OnRazeStatus(bool on)
{
    vex::QObjectPtr<VEXPreviewProgramTitle> self(this);
    vex_async_invoke(qApp, [self, on] {
        if (!self.isValid())
            return;
        self.get()->m_landscapeRaze->SetRazeStatus(on);
        self.get()->m_portraitRaze->SetRazeStatus(on);
    });
}

void VEXPreviewProgramTitle::OnRecordStatus(bool on)
{
    vex::QObjectPtr<VEXPreviewProgramTitle> self(this);
    vex_async_invoke(qApp, [self, on] {
        if (!self.isValid())
            return;
        self.get()->m_landscapeRaze->SetRecordStatus(on);
        self.get()->m_portraitRaze->SetRecordStatus(on);
    });
}

void VEXPreviewProgramTitle::CustomResize()
{
    const int parentWidth = m_parent ? m_parent->width() : width();
    if (m_portrait) {
        QPointer<VEXPreviewProgramTitle> self(this);
        QTimer::singleShot(100, this, [self] {
            if (!self)
                return;
            VEX_LOG_INFO(VEXPREVIEWPROGRAMTITLE_MODULE, "single shot timer triggered for move preview UI.");
            self->m_porApply->move((self->m_portraitRaze->width() - self->m_porApply->width()) / 2, 3);
        });
        m_portraitEdit->setFixedWidth(parentWidth);
        m_portraitEdit->SetDisplayText(parentWidth);
        m_portraitRaze->SetDisplayText(halfWidth());
        return;
    }
    m_landscapeEdit->setFixedWidth(halfWidth());
    m_landscapeRaze->setFixedWidth(halfWidth());
    m_landscapeEdit->SetDisplayText(halfWidth());
    m_landscapeRaze->SetDisplayText(halfWidth());
}

void VEXPreviewProgramTitle::CustomResizeAsync()
{
    vex::QObjectPtr<VEXPreviewProgramTitle> self(this);
    vex_async_invoke(this, [self] {
        if (self.isValid())
            self.get()->CustomResize();
    });
}
