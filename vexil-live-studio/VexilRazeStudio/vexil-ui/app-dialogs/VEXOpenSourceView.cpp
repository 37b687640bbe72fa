/*
 * Builds a fixed-size dialog around one embedded browser page that shows a local licence file. The
 * constructor does nearly all the work: it lays out the title, page area and button, fixes the
 * size, then asks the server manager for the file and passes its address to loadURL. The page is a
 * plain pointer that may be null, so both the layout code and the close handler test it.
 */
#include "VEXOpenSourceView.h"

#include "app-dialogs-resources.h"

#include <VEXSyncServerManager.h>
#include <main-window-text.h>

#include <vex-browser.h>
#include <vex-ui-css.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

VEXOpenSourceView::VEXOpenSourceView(QWidget *parent) : VEXDialogView(parent, {}, VEXToplevelWidget::NoCreateWinId)
{
    vex_init_app_dialogs_resources();
    vex_add_css(this, {QStringLiteral("VEXOpenSourceView")});
    QWidget *form = content();
    form->setObjectName(QStringLiteral("VEXOpenSourceView"));
    auto *verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    auto *topTitle = new QWidget(form);
    topTitle->setObjectName(QStringLiteral("topTitle"));
    auto *horizontalLayout = new QHBoxLayout(topTitle);
    horizontalLayout->setSpacing(0);
    // With the 30 px label, the margins make this title block 100 px high: 40 above, 30 of text
    // and 30 below.
    horizontalLayout->setContentsMargins(20, 40, 20, 30);
    // The window is named as its heading, not with the toolkit's default title.
    setWindowTitle(QTStr("Basic.MainMenu.Help.OpenSourceLicense"));
    m_title = new QLabel(QTStr("Basic.MainMenu.Help.OpenSourceLicense"), topTitle);
    m_title->setObjectName(QStringLiteral("topTitleLabel"));
    m_title->setFixedHeight(30);
    m_title->setAlignment(Qt::AlignCenter);
    horizontalLayout->addWidget(m_title);
    verticalLayout->addWidget(topTitle);

    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_cefBackView = new QWidget(form);
    m_cefBackView->setObjectName(QStringLiteral("cefBackView"));
    m_cefBackView->setMinimumHeight(248);
    // loadURL reaches this layout through m_cefBackView->layout(), so it has to be in place before
    // the first page is loaded.
    auto *verticalLayout_2 = new QVBoxLayout(m_cefBackView);
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_2->addWidget(m_cefBackView);
    horizontalLayout_2->addItem(new QSpacerItem(25, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addSpacing(30);
    auto *lineView = new QLabel(form);
    lineView->setObjectName(QStringLiteral("lineView"));
    lineView->setFixedHeight(1);
    verticalLayout->addWidget(lineView);
    verticalLayout->addSpacing(19);
    auto *horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->addStretch(1);
    m_confirmButton = new QPushButton(QTStr("Confirm"), form);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setFixedSize(175, 40);
    m_confirmButton->setFlat(true);
    horizontalLayout_4->addWidget(m_confirmButton);
    horizontalLayout_4->addStretch(1);
    verticalLayout->addLayout(horizontalLayout_4);
    // The rows above need at least 438 px: 100 for the title, 248 for the page area, 30, 1 and 19
    // around the line, and 40 for the button. This expanding spacer can shrink to nothing and
    // absorbs height that is left over, which keeps the button from drifting down.
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(m_confirmButton, &QPushButton::clicked, this, &VEXOpenSourceView::on_confirmButton_clicked);
    setResizeEnabled(false);
    // The window has only "Confirm", which closes it: Escape closes it too.
    setEscapeCloseEnabled(true);

    // The size is read back through initialSize() so that the resize and the fixed size agree with
    // what initSize() recorded.
    initSize(calcSize(QSize(720, 458)));
    resize(initialSize());
    setFixedSize(initialSize());

    // The policy library's licence page; with none known the page gets an empty address.
    m_pagePath = VEXSyncServerManager::instance()->getOpenSourceLicense();
    // The browser widget takes an address, not a path, so the file path is turned into a
    // file-scheme URL first. m_pagePath keeps the plain path for pagePath().
    loadURL(QUrl::fromLocalFile(m_pagePath).toString());

    // Closing hides the window first and then shuts the browser page down, if there is one.
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (m_page)
            m_page->closeBrowser();
        return true;
    });
}

VEXOpenSourceView::~VEXOpenSourceView() = default;

void VEXOpenSourceView::loadURL(const QString &url)
{
    // m_page holds the page made by the latest call, and it is the one the close handler shuts
    // down. m_pagePath is not touched here, so pagePath() goes on reporting the file chosen in the
    // constructor.
    m_page = vex::browser::newBrowserWidget(vex::browser::Params()
                                                .url(url)
                                                .initBkgColor(QColor(17, 17, 17))
                                                .css(QStringLiteral("html, body { background-color: #111111; }"))
                                                .showAtLoadEnded(true));
    if (m_page)
        m_cefBackView->layout()->addWidget(m_page);
}

void VEXOpenSourceView::on_confirmButton_clicked()
{
    // Ends the dialog with QDialog's accepted result.
    accept();
}
