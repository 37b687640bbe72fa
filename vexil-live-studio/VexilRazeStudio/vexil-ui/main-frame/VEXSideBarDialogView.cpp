#include "VEXSideBarDialogView.h"

#include <RIRApp.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-ui-modal.h>

#include <rir/config-file.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QScreen>

namespace {

// The main frame: the one registered as the application's main view.
QWidget *mainFrame()
{
    return vex_get_main_view();
}

// Moves the window's frame inside the available area of the screen it stands on, on every side: docked
// beside a main window that fills the screen or stands low on it, a window reaches past the screen's bottom
// or, with the window manager's frame, past its right edge, which the right-edge fit alone leaves there.
void fitInsideScreen(QWidget *window)
{
    const QRect frame = window->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // A window larger than the area keeps its top-left corner inside.
    const int x = qMax(area.left(), qMin(frame.left(), area.left() + area.width() - frame.width()));
    const int y = qMax(area.top(), qMin(frame.top(), area.top() + area.height() - frame.height()));
    if (QPoint(x, y) != frame.topLeft())
        window->move(x, y);
}

// Moves a window that a side-bar button toggles off the main frame's side bar. Fitted inside the screen
// beside a main frame that reaches near the screen's right edge, the window comes to stand over the side bar
// and covers the very button that toggles it: it goes just left of the side bar instead. A window without a
// button of its own there (the laboratory's Remote Message) keeps its place beside the frame, fitted inside
// the screen.
void keepOffSideBar(QWidget *window, const QString &feature, int gap)
{
    QWidget *frame = mainFrame();
    if (!frame || !frame->isVisible() || frame == window)
        return;
    auto *sideBar = frame->findChild<QWidget *>(QStringLiteral("rightArea"));
    if (!sideBar || !sideBar->isVisible())
        return;
    auto *toggle = frame->findChild<QAbstractButton *>(feature);
    if (!toggle || !sideBar->isAncestorOf(toggle))
        return;
    const QRect bar(sideBar->mapToGlobal(QPoint(0, 0)), sideBar->size());
    const QRect own = window->frameGeometry();
    if (!own.intersects(bar))
        return;
    QScreen *screen = window->screen();
    const int left = bar.left() - gap - own.width();
    if (screen && left < screen->availableGeometry().left())
        return;
    window->move(left, own.top());
}

} // namespace

VEXSideBarDialogView::VEXSideBarDialogView(DialogInfo info, QWidget *parent, VEXToplevelWidget::CreateWinId createWinId)
    : VEXDialogView(info, parent, createWinId), m_info(info)
{
    m_info.height -= 40;
    // Escape closes a side-bar window as its caption's close does; its side-bar button shows it again.
    setEscapeCloseEnabled(true);
}

VEXSideBarDialogView::~VEXSideBarDialogView()
{
    QWidget *frame = mainFrame();
    const bool frameShown = frame && !frame->property("isFirstShow").toBool();
    config_t *config = GetGlobalConfig();
    if (frameShown && !m_neverShown && config) {
        const QByteArray key = getConfigId().toUtf8();
        config_set_string(config, key.constData(), "geometry",
                          vex::ui::toplevelView_saveGeometry(this).toBase64().constData());
        config_save(config);
    }
}

QString VEXSideBarDialogView::getConfigId() const
{
    return QString::fromLatin1(QMetaEnum::fromType<WindowConfigEnum::FeatureId>().valueToKey(m_info.featureId));
}

void VEXSideBarDialogView::onRestoreGeometry()
{
    config_t *config = GetGlobalConfig();
    const QByteArray key = getConfigId().toUtf8();
    const char *stored = config ? config_get_string(config, key.constData(), "geometry") : nullptr;
    if (stored && *stored) {
        vex::ui::toplevelView_restoreGeometry(this, QByteArray::fromBase64(QByteArray(stored)));
        if (config_get_bool(config, key.constData(), "isMaxState"))
            showMaximized();
        return;
    }
    if (QWidget *frame = mainFrame()) {
        QPoint corner = frame->mapToGlobal(QPoint(frame->frameGeometry().width(), 0));
        corner.rx() += m_info.offset;
        setGeometry(QRect(corner, QSize(m_info.width, m_info.height)));
    }
    vex::QObjectPtr<QWidget> self(this);
    vex_async_invoke(qApp, [self] {
        if (!self.isValid())
            return;
        QWidget *window = self.get();
        window->move(window->pos() - QPoint(1, 0));
        window->move(window->pos() + QPoint(1, 0));
    });
}

void VEXSideBarDialogView::writeShowMode()
{
    config_t *config = GetGlobalConfig();
    if (!config)
        return;
    config_set_bool(config, getConfigId().toUtf8().constData(), "showMode", isVisible());
    config_save(config);
}

void VEXSideBarDialogView::showEvent(QShowEvent *event)
{
    m_neverShown = false;
    disableWinSystemBorder();
    writeShowMode();
    vex::QObjectPtr<QWidget> self(this);
    const int gap = m_info.offset;
    vex_async_invoke(qApp, [self, gap, feature = getConfigId()] {
        if (!self.isValid())
            return;
        vex_window_right_margin_fit(self.get());
        fitInsideScreen(self.get());
        keepOffSideBar(self.get(), feature, gap);
    });
    VEXDialogView::showEvent(event);
}

void VEXSideBarDialogView::hideEvent(QHideEvent *event)
{
    VEXDialogView::hideEvent(event);
    if (!vex_get_app_exiting())
        writeShowMode();
}
