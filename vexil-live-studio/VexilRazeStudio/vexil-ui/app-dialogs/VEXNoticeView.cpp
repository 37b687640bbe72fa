/*
 * Builds a fixed-size notice dialog and settles its learn-more target before the constructor
 * returns. The constructor lays out the widgets and then, when a detail link was given, waits in a
 * nested event loop while that page is fetched and searched for its meta tag. What was found is
 * kept in learnMore and is checked again on a click, because it comes from a downloaded page. The
 * embedded content page is optional, so code that touches it tests the pointer first.
 */
#include "VEXNoticeView.h"
#include "app-dialogs-resources.h"
#include "app-dialogs-log.h"

#include <main-window-text.h>

#include <liblog.h>
#include <vex-browser.h>
#include <vex-http-client.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-ui-css.h>

#include <QDesktopServices>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

namespace {
}

namespace vex::notice {

std::optional<QString> detailUrl(const QString &html)
{
    // The pattern is compiled once and reused. It expects name before content, both in double
    // quotes, with whitespace between them: content="abc" yields abc. An empty content attribute
    // still matches and yields an empty string, which differs from the nullopt of a page without
    // the tag.
    static const QRegularExpression tag(QStringLiteral(R"re(<meta\s+name="detail-link"\s+content="([^"]*)")re"));
    const QRegularExpressionMatch match = tag.match(html);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

bool isOpenableTarget(const QString &url)
{
    // Strict parsing makes a malformed address invalid instead of repairing it. Both a host and a
    // web scheme are required, so an empty string, a local file path or a mailto target is
    // refused.
    const QUrl target(url, QUrl::StrictMode);
    const QString scheme = target.scheme().toLower();
    return target.isValid() && !target.host().isEmpty() &&
           (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

} // namespace vex::notice

VEXNoticeView::VEXNoticeView(const QString &content, const QString &noticeTitle, const QString &detail, QWidget *parent)
    : VEXDialogView(parent), contentUrl(content), detailLink(detail), title(noticeTitle)
{
    // This has to come first: the title label and the learn-more button used below are created in
    // it, and it reads contentUrl from the initialiser list.
    initUI();
    initSize(QSize(720, 488));
    resize(initialSize());
    setFixedSize(initialSize());
    topLabel->setText(title);
    if (!detailLink.isEmpty())
        getLearnMoreUrlFromHtml(detailLink);
    else
        learnMoreButton->hide();
    // The dialog disappears from the screen before its browser page is told to close. The page is
    // null when no content address was given or no browser widget could be made.
    setCloseEventCallback([this](QCloseEvent *) {
        hide();
        if (page)
            page->closeBrowser();
        return true;
    });
}

VEXNoticeView::~VEXNoticeView() = default;

void VEXNoticeView::initUI()
{
    QWidget *form = content();
    auto *verticalLayout = new QVBoxLayout(form);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *topWidget = new QWidget(form);
    topWidget->setObjectName(QStringLiteral("topWidget"));
    auto *horizontalLayout_3 = new QHBoxLayout(topWidget);
    horizontalLayout_3->setContentsMargins(60, 39, 60, 30);
    topLabel = new QLabel(topWidget);
    topLabel->setObjectName(QStringLiteral("topLabel"));
    topLabel->setAlignment(Qt::AlignCenter);
    topLabel->setWordWrap(true);
    horizontalLayout_3->addWidget(topLabel);
    verticalLayout->addWidget(topWidget);
    auto *horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->setContentsMargins(25, 0, 25, 0);
    auto *middle = new QFrame(form);
    middle->setObjectName(QStringLiteral("middleWidget"));
    middle->setFrameShape(QFrame::NoFrame);
    // The frame is kept in a QWidget member. Its row is added below with stretch 1, so it takes
    // the height left over by the title, line and button rows.
    middleWidget = middle;
    auto *horizontalMiddleLayout = new QHBoxLayout(middleWidget);
    horizontalMiddleLayout->setObjectName(QStringLiteral("horizontalMiddleLayout"));
    horizontalMiddleLayout->setSpacing(0);
    horizontalMiddleLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout_4->addWidget(middleWidget);
    verticalLayout->addLayout(horizontalLayout_4, 1);
    verticalLayout->addSpacing(30);
    auto *lineView = new QLabel(form);
    lineView->setObjectName(QStringLiteral("lineView"));
    lineView->setFixedHeight(1);
    lineView->setAutoFillBackground(true);
    verticalLayout->addWidget(lineView);
    verticalLayout->addSpacing(20);
    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setSpacing(10);
    horizontalLayout_2->setContentsMargins(0, 0, 0, 20);
    // Equal stretches on both sides centre the buttons. A hidden learn-more button takes no room
    // in the layout, so OK is then centred alone.
    horizontalLayout_2->addStretch(1);
    learnMoreButton = new QPushButton(QTStr("Notice.Bottom.Learn.Button.Text"), form);
    learnMoreButton->setObjectName(QStringLiteral("learnMoreButton"));
    confirmButton = new QPushButton(QTStr("OK"), form);
    confirmButton->setObjectName(QStringLiteral("confirmButton"));
    horizontalLayout_2->addWidget(learnMoreButton);
    horizontalLayout_2->addWidget(confirmButton);
    horizontalLayout_2->addStretch(1);
    verticalLayout->addLayout(horizontalLayout_2);
    connect(learnMoreButton, &QPushButton::clicked, this, &VEXNoticeView::on_learnMoreButton_clicked);
    connect(confirmButton, &QPushButton::clicked, this, &VEXNoticeView::on_confirmButton_clicked);

    setResizeEnabled(false);
    vex_init_app_dialogs_resources();
    vex_add_css(this, {QStringLiteral("VEXNoticeView")});
    if (!contentUrl.isEmpty()) {
        // The widget's initial colour and the injected style are the same dark grey, 17 being
        // hexadecimal 11, so the area does not change colour between the empty widget and a page
        // without a background of its own.
        page = vex::browser::newBrowserWidget(vex::browser::Params()
                                                  .url(contentUrl)
                                                  .allowPopups(false)
                                                  .initBkgColor(QColor(17, 17, 17))
                                                  .css(QStringLiteral("html, body { background-color: #111111; }"))
                                                  .showAtLoadEnded(true));
        if (page)
            horizontalMiddleLayout->addWidget(page);
    }
    setWindowTitle(QString());
}

void VEXNoticeView::getLearnMoreUrlFromHtml(const QString &url)
{
    // Both handlers hold this local loop by reference, so they have to run while exec() below is
    // still waiting. Each of them ends the wait, so a failed request lets the constructor go on
    // with learnMore still empty.
    QEventLoop loop;
    // A server that never answers must not hold the dialog: the wait is bounded.
    vex::http::request(vex::http::Request()
                           .url(QUrl(url))
                           .timeout(vex::notice::kDetailTimeoutMs)
                           .receiver(this)
                           .workInMainThread()
                           .okResult([this, &loop](const vex::http::Reply &reply) {
                               // The target is stored before the loop is told to quit, so
                               // learnMore is settled by the time the constructor continues.
                               getDetailUrl(QString::fromUtf8(reply.data()));
                               loop.quit();
                           })
                           .failResult([&loop](const vex::http::Reply &) { loop.quit(); }));
    loop.exec();
}

void VEXNoticeView::getDetailUrl(const QString &html)
{
    // Without a tag learnMore keeps its value, which is empty during construction. The log line is
    // written in both cases.
    if (const std::optional<QString> found = vex::notice::detailUrl(html))
        learnMore = *found;
    VEX_LOG_INFO(MAIN_NOTICE_MODULE, "notice detail url = %s", qUtf8Printable(learnMore));
}

void VEXNoticeView::on_confirmButton_clicked()
{
    VEX_UI_STEP(MAIN_NOTICE_MODULE, " VEXNoticeView Confirm Button", "Click");
    accept();
}

void VEXNoticeView::on_learnMoreButton_clicked()
{
    // Three outcomes follow: a web address goes to the system's browser, other non-empty text is
    // only logged as a warning, and an empty target does nothing further. The dialog stays open in
    // each case.
    VEX_UI_STEP(MAIN_NOTICE_MODULE, " VEXNoticeView LearnMore Button", "Click");
    if (vex::notice::isOpenableTarget(learnMore))
        QDesktopServices::openUrl(QUrl(learnMore));
    else if (!learnMore.isEmpty())
        VEX_LOG_WARN(MAIN_NOTICE_MODULE, "notice detail target is not a web address; not opened");
}
