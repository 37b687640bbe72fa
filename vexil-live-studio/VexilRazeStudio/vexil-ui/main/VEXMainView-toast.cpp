// The main frame's toasts: the popup, the alert count and the raze-message list.
#include "VEXMainView.h"

#include <VEXLivingMsgView.h>
#include <VEXToastButton.h>
#include <VEXToastMsgPopup.h>
#include <main-frame-log.h>
#include <vex-safe-links.h>

#include <vex-performance.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QTextDocument>

void VEXMainView::setToastClock(const std::function<qint64()> &clock)
{
    m_toastClock = clock;
}

void VEXMainView::initToastMsgView(bool)
{
    vex::performance::VEXFunctionStats timing(vex::performance::VEXStats::top(), "initToastMsgView", __FILE__, __LINE__,
                                              "");
    if (m_livingMsgView)
        return;
    VEXDialogView::DialogInfo info;
    info.width = 300;
    info.height = 400;
    info.offset = 5;
    info.featureId = WindowConfigEnum::LivingMsgView;
    m_livingMsgView = new VEXLivingMsgView(info, nullptr);
    connect(m_livingMsgView, &VEXLivingMsgView::shownChanged, this,
            [this](bool shown) { updateSideBarButtonStyle(WindowConfigEnum::LivingMsgView, shown); });
}

void VEXMainView::setToastMsgViewVisible(bool visible)
{
    if (m_livingMsgView)
        m_livingMsgView->setShow(visible);
}

void VEXMainView::placeToastPopup()
{
    // The popup is a window of its own: placed in screen coordinates.
    const QPoint corner = m_content->mapToGlobal(QPoint(m_content->width(), 0));
    m_toastPopup->show();
    m_toastPopup->adjustSize();
    m_toastPopup->move(corner.x() - m_toastPopup->width() - 10, corner.y() + 10);
    m_toastPopup->raise();
}

namespace {
// The popup reads its text as markup only when it looks like markup; such text is wrapped as plain
// text so that its characters show as they are.
QString popupPlainText(const QString &text)
{
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text) : text;
}

// A quoted file path ('/...' or "~/...") keeps its blanks from breaking the popup's lines, so that
// a long path wraps only after a "/".
QString keepQuotedPathsWhole(QString text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        const QChar quote = text.at(i);
        if (quote != QLatin1Char('\'') && quote != QLatin1Char('"'))
            continue;
        const QStringView rest = QStringView(text).mid(i + 1);
        if (!rest.startsWith(QLatin1Char('/')) && !rest.startsWith(QLatin1String("~/")))
            continue;
        const qsizetype end = text.indexOf(quote, i + 1);
        if (end < 0)
            break;
        for (qsizetype j = i + 1; j < end; ++j)
            if (text.at(j) == QLatin1Char(' '))
                text[j] = QChar::Nbsp;
        i = end;
    }
    return text;
}
} // namespace

void VEXMainView::recordToast(int type, const QString &text, const QString &listText, const QString &popupText)
{
    VEX_LOG_INFO(MAIN_NOTICE_MODULE, "a new toast message:%s", text.toUtf8().constData());
    const qint64 now = m_toastClock ? m_toastClock() : QDateTime::currentMSecsSinceEpoch();
    m_toastMessages.insert(now, text);
    if (auto *alert = qobject_cast<VEXToastButton *>(getSiderBarButton(QStringLiteral("alert")))) {
        alert->setNum(getToastMessageCount());
        raiseFrontendEvent(15, {getToastMessageCount()});
    }
    m_toastPopup->showMsg(popupText, type);
    placeToastPopup();
    VEX_LOG_INFO(MAIN_FRAME_MODULE, "%s", text.toUtf8().constData());
    if (m_livingMsgView)
        m_livingMsgView->addMsgItem(listText, now, type);
}

void VEXMainView::toastMessage(int type, const QString &message, int)
{
    // The list and the popup draw markup: a plug-in's text without a link is escaped for the list and
    // shown plain in the popup, so that its characters show as they are and no markup of it is drawn.
    const QString popup = Qt::mightBeRichText(message) ? popupPlainText(message) : keepQuotedPathsWhole(message);
    recordToast(type, message, vex::mainframe::messageWithLink(message, QString(), QString()), popup);
}

void VEXMainView::toastMessage(int type, const QString &message, const QString &url, const QString &replaceStr, int)
{
    const QString linked =
        m_livingMsgView ? m_livingMsgView->getInfoWithUrl(message, url, replaceStr) : message.toHtmlEscaped();
    QString plain = message;
    if (!url.isEmpty())
        plain.replace(url, replaceStr, Qt::CaseSensitive);
    recordToast(type, linked, linked, popupPlainText(plain));
}

void VEXMainView::toastClear()
{
    m_toastPopup->hide();
    if (m_livingMsgView)
        m_livingMsgView->clearMsgView();
    m_toastMessages.clear();
    if (auto *alert = qobject_cast<VEXToastButton *>(getSiderBarButton(QStringLiteral("alert")))) {
        alert->setNum(0);
        raiseFrontendEvent(15, {0});
    }
    QCoreApplication::sendPostedEvents();
}

void VEXMainView::on_alert_clicked()
{
    VEX_UI_STEP(MAIN_FRAME_MODULE, "VEXMainView SideBar Alert Button", "Click");
    if (m_livingMsgView)
        m_livingMsgView->setShow(m_livingMsgView->isHidden());
    if (auto *alert = qobject_cast<VEXToastButton *>(getSiderBarButton(QStringLiteral("alert"))))
        alert->setNum(0);
}

bool VEXMainView::alert_message_visible() const
{
    return m_livingMsgView && m_livingMsgView->isVisible();
}

int VEXMainView::alert_message_count() const
{
    return m_livingMsgView ? m_livingMsgView->messageCount() : 0;
}
