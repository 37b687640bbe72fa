/*
 * Builds the update offer dialog, fills it for one release and turns the user's choice into a page
 * of the login window. The constructor lays out the widgets with placeholder texts; updateView()
 * then sets the real ones, adds the release notes and drops the "later" button for a mandatory
 * update, so it has to run before the dialog is shown. Both click handlers set the login window's
 * page first and call accept() last. Closing by the title bar takes neither path and leaves that
 * page as it is.
 */
#include "VEXUpdateTipView.h"

#include "vexil-login-resources.h"

#include "VEXLoginDataHandler.h"
#include "VEXLoginFunc.h"
#include "VEXLoginMainView.h"
#include "vexil-login-constants.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-browser-params.h>
#include <vex-browser.h>
#include <vex-ui-css.h>

#include <QCloseEvent>
#include <QColor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr char kUpdateModule[] = "main/update";
}

VEXUpdateTipView::VEXUpdateTipView(QWidget *parent) : VEXDialogView(parent)
{
    vex_login_resources_init();
    setObjectName(QStringLiteral("VEXUpdateTipView"));
    vex_add_css(this, {QStringLiteral("VEXUpdateTipView")});
    QWidget *page = content();
    // A name that the content widget already has is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("VEXUpdateTipView"));
    page->resize(720, 520);
    auto *layout = new QVBoxLayout(page);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget(page);
    top->setObjectName(QStringLiteral("updateTop"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setObjectName(QStringLiteral("horizontaToplLayout"));
    topLayout->setSpacing(0);
    // With the label's fixed 60 px this block is 40 + 60 + 30 = 130 px high.
    topLayout->setContentsMargins(1, 40, 1, 30);
    m_description = new QLabel(top);
    m_description->setObjectName(QStringLiteral("updateTopDescription"));
    m_description->setFixedHeight(60);
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    topLayout->addWidget(m_description);
    layout->addWidget(top);

    auto *middleRow = new QHBoxLayout;
    middleRow->setObjectName(QStringLiteral("horizontalLayout"));
    middleRow->setSpacing(0);
    middleRow->addSpacerItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_middle = new QFrame(page);
    m_middle->setObjectName(QStringLiteral("middleView"));
    m_middle->setFrameShape(QFrame::NoFrame);
    m_middle->setFixedHeight(304);
    auto *middleLayout = new QVBoxLayout(m_middle);
    middleLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    middleLayout->setSpacing(0);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    middleRow->addWidget(m_middle);
    middleRow->addSpacerItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addLayout(middleRow);
    // The one item in the column that gives way. The others take 130 + 304 + 1 + 19 + 60 = 514 px,
    // so at the page's 520 px this spacer shrinks from its preferred 30 to 6. Raising a fixed
    // height by more than that no longer fits the window.
    layout->addSpacerItem(new QSpacerItem(20, 30, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto *lineRow = new QHBoxLayout;
    lineRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *line = new QLabel(page);
    line->setObjectName(QStringLiteral("lineView"));
    line->setFixedHeight(1);
    lineRow->addWidget(line);
    layout->addLayout(lineRow);
    layout->addSpacerItem(new QSpacerItem(20, 19, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_bottom = new QHBoxLayout;
    m_bottom->setObjectName(QStringLiteral("horizontalBottomLayout"));
    m_bottom->setSpacing(10);
    // A margin of -1 means unset, which counts as 0 in a nested layout; the row is thus 40 + 20 =
    // 60 px high.
    m_bottom->setContentsMargins(-1, -1, -1, 20);
    // Together with the spacer after the buttons this centres them, also when a mandatory update
    // leaves just one.
    m_bottom->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_next = new QPushButton(QStringLiteral("PushButton"), page);
    m_next->setObjectName(QStringLiteral("nextUpdateBtn"));
    m_next->setFixedSize(170, 40);
    QFont font = m_next->font();
    font.setPointSize(9);
    m_next->setFont(font);
    m_now = new QPushButton(QStringLiteral("PushButton"), page);
    m_now->setObjectName(QStringLiteral("nowUpdateBtn"));
    m_now->setFixedSize(170, 40);
    m_bottom->addWidget(m_next);
    m_bottom->addWidget(m_now);
    m_bottom->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(m_bottom);
    // The slots have names of the on_object_signal form, but are connected by hand. Adding
    // QMetaObject::connectSlotsByName(this) here would run each handler twice per click.
    connect(m_next, &QPushButton::clicked, this, &VEXUpdateTipView::on_nextUpdateBtn_clicked);
    connect(m_now, &QPushButton::clicked, this, &VEXUpdateTipView::on_nowUpdateBtn_clicked);
    setResizeEnabled(false);
    // The title bar comes on top of the page, so its height is added to keep 520 px for the
    // content.
    resize(720, 520 + titleBarHeight());

    // The title bar's close ends the run with 0 and picks no page.
    setCloseEventCallback([this](QCloseEvent *) {
        // Hiding a QDialog leaves its exec() loop while the result is still the 0 that exec()
        // began with.
        hide();
        // Null when the update had no notes URL or no browser could be made.
        if (m_browser)
            m_browser->closeBrowser();
        return true;
    });
}

VEXUpdateTipView::~VEXUpdateTipView() = default;

// Call it once per dialog, before showing it: a URL adds a browser to the middle frame at each
// call, and the "later" button, once hidden, is not brought back.
void VEXUpdateTipView::updateView(bool force, const QString &updateInfoUrl, const QString &version)
{
    m_version = version;
    m_force = force;
    m_updateInfoUrl = updateInfoUrl;
    // Without a URL the middle frame stays empty, and notesBrowser() returns null.
    if (!updateInfoUrl.isEmpty()) {
        m_browser = vex::browser::newBrowserWidget(vex::browser::Params()
                                                       .url(updateInfoUrl)
                                                       .allowPopups(false)
                                                       .initBkgColor(QColor(0x11, 0x11, 0x11))
                                                       .css(QStringLiteral("html, body { background-color: #111111; }"))
                                                       .showAtLoadEnded(true));
        if (m_browser)
            m_middle->layout()->addWidget(m_browser);
    }
    m_description->setText(tr("Update.Toptip.Advise.Text"));
    m_next->setText(tr("Update.Bottom.Next.Button.Text"));
    m_now->setText(tr("Update.Bottom.Force.Button.Text"));
    if (force) {
        // Taking the button out of the layout does not hide it: it stays a child of the page and
        // would still be drawn at its last place, hence the hide() as well.
        m_bottom->removeWidget(m_next);
        m_next->hide();
        m_description->setText(tr("Update.Toptip.Force.Text"));
        m_now->setText(tr("update.bottom.single.force.button.text"));
    }
    setWindowTitle(tr("Mac.Title.Update"));
}

void VEXUpdateTipView::on_nextUpdateBtn_clicked()
{
    VEX_UI_STEP(kUpdateModule, " VEXUpdateTipView NextUpdate Button", "Click");
    // Stores the version given to updateView(), so the record tells which release was put off.
    VEXLoginFunc::saveUpdateInfo({{QStringLiteral("UpdateNextVersionInfo"), m_version}});
    VEXLoginMainView::instance()->changeView(vexil_login::kWindowTypeLogin);
    accept();
}

void VEXUpdateTipView::on_nowUpdateBtn_clicked()
{
    VEX_UI_STEP(kUpdateModule, " VEXUpdateTipView NowUpdate Button", "Click");
    VEXLoginMainView *login = VEXLoginMainView::instance();
    // The page is switched before the download starts, and accept() comes last, so the login
    // window is already on its update page when the dialog's run ends. The package address comes
    // from the data handler; m_updateInfoUrl is just the notes page.
    login->changeView(vexil_login::kWindowTypeUpdate);
    login->startdownloadNewInstallPackage(VEXLoginDataHandler::instance()->getInstallFileUrl(), vex_get_gcc());
    accept();
}
