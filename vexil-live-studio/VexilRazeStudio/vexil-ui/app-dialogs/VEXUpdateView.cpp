/*
 * Shows the update offer as a fixed-size modal dialog and turns the user's choice into a bool. The
 * constructor lays everything out through initUI(), including the embedded release-notes page when
 * its address passes the web-link check; the two buttons then end the modal loop through accept()
 * or reject(). vex_run_update_view() keeps one dialog on the stack for the length of the call and
 * maps Accepted to true, and vex_install_update_view() makes it the runner behind the studio API.
 * The methods share m_page, which stays null when no page was made and is tested before use.
 */
#include "VEXUpdateView.h"
#include "app-dialogs-resources.h"
#include "app-dialogs-log.h"

#include <VEXCustomMacWindow.h>
#include <vex-safe-links.h>

#include <main-window-text.h>
#include <RIRStudioAPI.h>

#include <liblog.h>
#include <vex-browser.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
}

VEXUpdateView::VEXUpdateView(bool manual, bool force, const QString &version, const QString &fileUrl,
                             const QString &updateInfoUrl, QWidget *parent)
    : VEXDialogView(parent, {}, VEXToplevelWidget::NoCreateWinId), m_manual(manual), m_force(force), m_version(version),
      m_fileUrl(fileUrl), m_updateInfoUrl(updateInfoUrl)
{
    initUI();
    initSize(calcSize(QSize(720, 488)));
    // Minimum, maximum and current size all come from the same initialSize(), so the layout never
    // has to cope with another size.
    setFixedSize(initialSize());
    resize(initialSize());
}

VEXUpdateView::~VEXUpdateView() = default;

void VEXUpdateView::initUI()
{
    setResizeEnabled(false);
    QWidget *form = content();
    form->setObjectName(QStringLiteral("VEXUpdateView"));
    auto *verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *updateTop = new QWidget(form);
    updateTop->setObjectName(QStringLiteral("updateTop"));
    auto *topLayout = new QHBoxLayout(updateTop);
    topLayout->setObjectName(QStringLiteral("horizontaToplLayout"));
    topLayout->setSpacing(0);
    topLayout->setContentsMargins(40, 40, 40, 30);
    m_description = new QLabel(updateTop);
    m_description->setObjectName(QStringLiteral("updateTopDescription"));
    m_description->setFixedHeight(60);
    m_description->setTextFormat(Qt::AutoText);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    topLayout->addWidget(m_description);
    verticalLayout->addWidget(updateTop);

    auto *middleRow = new QHBoxLayout;
    middleRow->setObjectName(QStringLiteral("horizontalLayout"));
    middleRow->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *middle = new QFrame(form);
    middle->setObjectName(QStringLiteral("middleWidget"));
    middle->setFrameShape(QFrame::NoFrame);
    m_middleWidget = middle;
    auto *pageLayout = new QVBoxLayout(middle);
    pageLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pageLayout->setSpacing(0);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    middleRow->addWidget(middle, 1);
    middleRow->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    // This row alone has a stretch factor, so it takes the height the others leave. Those add up
    // to 240 px: 130 for the notice (40 + 60 + 30), 30 + 1 + 19 around the line and 60 for the
    // buttons with their lower margin.
    verticalLayout->addLayout(middleRow, 1);
    verticalLayout->addItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *lineView = new QLabel(form);
    lineView->setObjectName(QStringLiteral("lineView"));
    lineView->setFixedHeight(1);
    verticalLayout->addWidget(lineView);
    verticalLayout->addItem(new QSpacerItem(20, 19, QSizePolicy::Minimum, QSizePolicy::Fixed));

    m_bottomLayout = new QHBoxLayout;
    m_bottomLayout->setObjectName(QStringLiteral("horizontalBottomLayout"));
    m_bottomLayout->setSpacing(10);
    m_bottomLayout->setContentsMargins(0, 0, 0, 20);
    // With a second stretch after the buttons this keeps them centred, whether one or two are in
    // the row.
    m_bottomLayout->addStretch(1);
    m_nextUpdateBtn = new QPushButton(form);
    m_nextUpdateBtn->setObjectName(QStringLiteral("nextUpdateBtn"));
    m_nextUpdateBtn->setFixedSize(170, 40);
    QFont small = m_nextUpdateBtn->font();
    small.setPointSize(9);
    m_nextUpdateBtn->setFont(small);
    m_bottomLayout->addWidget(m_nextUpdateBtn);
    m_nowUpdateBtn = new QPushButton(form);
    m_nowUpdateBtn->setObjectName(QStringLiteral("nowUpdateBtn"));
    m_nowUpdateBtn->setFixedSize(170, 40);
    m_bottomLayout->addWidget(m_nowUpdateBtn);
    m_bottomLayout->addStretch(1);
    verticalLayout->addLayout(m_bottomLayout);
    // Nothing in initUI() calls connectSlotsByName(), though the slot names would fit it. Adding
    // that call would connect both slots a second time.
    connect(m_nextUpdateBtn, &QPushButton::clicked, this, &VEXUpdateView::on_nextUpdateBtn_clicked);
    connect(m_nowUpdateBtn, &QPushButton::clicked, this, &VEXUpdateView::on_nowUpdateBtn_clicked);

    // The style sheet asked for next is among these resources, so they have to be registered
    // first.
    vex_init_app_dialogs_resources();
    vex_add_css(this, {QStringLiteral("VEXUpdateView")});

    // The release notes come from the update service: only a web address is loaded.
    if (!m_updateInfoUrl.isEmpty()) {
        // An empty address is skipped silently, while one that is not a web link leaves a warning.
        // Both leave m_page null, and the dialog works without it.
        if (vex::mainframe::isWebLink(m_updateInfoUrl)) {
            m_page =
                vex::browser::newBrowserWidget(vex::browser::Params()
                                                   .url(m_updateInfoUrl)
                                                   .allowPopups(false)
                                                   .initBkgColor(QColor(17, 17, 17))
                                                   .css(QStringLiteral("html, body { background-color: #111111; }"))
                                                   .showAtLoadEnded(true));
            m_pageUrl = m_updateInfoUrl;
            if (m_page)
                pageLayout->addWidget(m_page);
        } else {
            VEX_LOG_WARN(MAIN_UPDATE_MODULE, "release notes address refused: not a web address");
        }
    }

    m_description->setText(tr("Update.Toptip.Advise.Text"));
    m_nextUpdateBtn->setText(tr("Update.Bottom.Next.Button.Text"));
    m_nowUpdateBtn->setText(tr("Update.Bottom.Force.Button.Text"));
    // The texts of an optional update are already set, so a forced one only overwrites what
    // differs.
    if (m_force) {
        // removeWidget() takes the button out of the layout but leaves it a child of the form, so
        // it has to be hidden as well.
        m_bottomLayout->removeWidget(m_nextUpdateBtn);
        m_nextUpdateBtn->hide();
        m_description->setText(tr("Update.Toptip.Force.Text"));
        m_nowUpdateBtn->setText(tr("Confirm"));
    }

    // The page is closed whether or not an event comes with the call; hiding depends on the event.
    setCloseEventCallback([this](QCloseEvent *event) {
        if (event)
            hide();
        if (m_page)
            m_page->closeBrowser();
        return true;
    });
    if (VEXCustomMacWindow *window = customMacWindow()) {
        window->setCloseButtonHidden(true);
        window->setCornerRadius(true);
    }
    setWindowTitle(tr("Mac.Title.Update"));
}

// Hiding during exec() ends the modal loop with Rejected, so vex_run_update_view() returns false.
// Showing goes through setVisible(), so the parent has to be visible before this is called with
// true.
void VEXUpdateView::isShowMainView(bool isShow)
{
    if (isShow)
        show();
    else
        hide();
}

void VEXUpdateView::updateBrowserUrl(const QString &url)
{
    if (!m_page)
        return;
    // A refused address leaves both the loaded page and m_pageUrl as they were.
    if (!vex::mainframe::isWebLink(url)) {
        VEX_LOG_WARN(MAIN_UPDATE_MODULE, "release notes address refused: not a web address");
        return;
    }
    m_pageUrl = url;
    m_page->url(url);
}

void VEXUpdateView::on_nextUpdateBtn_clicked()
{
    VEX_UI_STEP(MAIN_UPDATE_MODULE, " VEXUpdateView NextUpdate Button", "Click");
    // The caller gets the same result as for a dialog hidden during its run: false.
    reject();
}

void VEXUpdateView::on_nowUpdateBtn_clicked()
{
    VEX_UI_STEP(MAIN_UPDATE_MODULE, " VEXUpdateView NowUpdate Button", "Click");
    accept();
}

// Hiding is passed on in any case, and a dialog without a parent is never held back.
void VEXUpdateView::setVisible(bool visible)
{
    // Opened while the main frame is hidden: the dialog stays hidden (its modal
    // run goes on) until the frame shows again.
    if (visible && parentWidget() && !parentWidget()->isVisible())
        return;
    VEXDialogView::setVisible(visible);
}

void VEXUpdateView::closeEvent(QCloseEvent *event)
{
    if (m_page)
        m_page->closeBrowser();
    VEXDialogView::closeEvent(event);
}

bool vex_run_update_view(bool force, const QString &version, const QString &fileUrl, const QString &updateInfoUrl,
                         bool manual, QWidget *parent, const VEXUpdateViewPreparer &prepare)
{
    VEXUpdateView view(manual, force, version, fileUrl, updateInfoUrl, parent);
    // This runs before exec(), so the connections exist by the first show. The view dies when this
    // function returns, so nothing set up here may keep using the reference after that.
    if (prepare)
        prepare(view);
    return view.exec() == QDialog::Accepted;
}

void vex_install_update_view(const VEXUpdateViewPreparer &prepare)
{
    // The preparer is captured by value because the runner outlives this call; whatever the
    // preparer itself refers to must live as long as the runner stays installed.
    RIRStudioAPI::SetUpdateViewRunner([prepare](bool force, const QString &version, const QString &fileUrl,
                                                const QString &updateInfoUrl, bool manual, QWidget *parent) {
        return vex_run_update_view(force, version, fileUrl, updateInfoUrl, manual, parent, prepare);
    });
}
