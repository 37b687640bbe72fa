#include "RIRAbout.h"
#include "app-constants.h"

#include "RIRApp.h"
#include "RemoteTextThread.h"
#include "global-vars.h"
#include "ui_RIRAbout.h"

#include <platform.h>
#include <vex-deployment.h>

#include <rir/base.h>
#include <rir/bmem.h>
#include <rir/rir-core.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

QString link(const QString &url, const QString &label)
{
    return QStringLiteral("&nbsp;&nbsp;<a href='") + url + QStringLiteral("'>") + label + QStringLiteral("</a>");
}

void makeLinkLabel(QLabel *label, const QString &html)
{
    label->setText(html);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
}

} // namespace

QString vex_about_website()
{
    config_t *config = GetGlobalConfig();
    const char *site = config ? config_get_string(config, config::kSectionAbout, config::kWebsite) : nullptr;
    QString url =
        site && *site ? QString::fromUtf8(site) : vex_deployment_value(QStringLiteral("hosts.rirAboutWebsite"));
    while (url.endsWith(QLatin1Char('/')))
        url.chop(1);
    return url;
}

RIRAbout::RIRAbout(QWidget *parent) : QDialog(parent), ui(new Ui::RIRAbout)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->icon->setPixmap(windowIcon().pixmap(64, 64));

    ui->version->setText(QString::fromUtf8(rir_get_version_string()) + QStringLiteral(" (64 bit)"));
    ui->contribute->setText(text("About.Contribute"));

    const QString site = vex_about_website();
    if (!GlobalVars::steam) {
        makeLinkLabel(ui->donate, link(site + QStringLiteral("/contribute"), text("About.Donate")));
    } else {
        delete ui->donate;
        ui->donate = nullptr;
    }
    makeLinkLabel(ui->getInvolved, link(site + QStringLiteral("/contributing"), text("About.GetInvolved")));

    ui->about->setText(QStringLiteral("<a href='#'>") + text("About") + QStringLiteral("</a>"));
    ui->authors->setText(QStringLiteral("<a href='#'>") + text("About.Authors") + QStringLiteral("</a>"));
    ui->license->setText(QStringLiteral("<a href='#'>") + text("About.License") + QStringLiteral("</a>"));

    ui->name->setProperty("class", QStringLiteral("text-heading"));
    ui->version->setProperty("class", QStringLiteral("text-large"));
    ui->about->setProperty("class", QStringLiteral("bg-base"));
    ui->authors->setProperty("class", QStringLiteral("bg-base"));
    ui->license->setProperty("class", QStringLiteral("bg-base"));
    ui->info->setProperty("class", QString());

    connect(ui->about, &ClickableLabel::clicked, this, &RIRAbout::ShowAbout);
    connect(ui->authors, &ClickableLabel::clicked, this, &RIRAbout::ShowAuthors);
    connect(ui->license, &ClickableLabel::clicked, this, &RIRAbout::ShowLicense);

    RIRMainWindow *main = mainWindow();
    if (!main)
        return;
    if (!main->PatronJson().isEmpty() || main->PatronJsonThread()) {
        ShowAbout();
        return;
    }
    if (site.isEmpty()) {
        blog(LOG_WARNING, "About: no website address to fetch the patron list from");
        return;
    }
    const std::string url = (site + QStringLiteral("/patreon/about-box.json")).toStdString();
    auto *thread = new RemoteTextThread(url, "application/json");
    connect(thread, &RemoteTextThread::Result, main, &RIRMainWindow::UpdatePatronJson);
    connect(thread, &RemoteTextThread::Result, this, &RIRAbout::ShowAbout);
    main->SetPatronJsonThread(thread);
    thread->start(QThread::InheritPriority);
}

RIRAbout::~RIRAbout() = default;

RIRMainWindow *RIRAbout::mainWindow() const
{
    for (QObject *object = parent(); object; object = object->parent())
        if (auto *main = qobject_cast<RIRMainWindow *>(object))
            return main;
    return qobject_cast<RIRApp *>(QCoreApplication::instance()) ? App()->GetMainWindow() : nullptr;
}

QString RIRAbout::PatronHtml(const QByteArray &json)
{
    const QJsonArray patrons = QJsonDocument::fromJson(json).array();
    QString html = QStringLiteral("<h1>Top Patreon contributors:</h1><p style=\"font-size:16px;\">");
    bool largeOpen = true;
    bool first = true;
    for (const QJsonValue &value : patrons) {
        const QJsonObject patron = value.toObject();
        const QString name = patron.value(QStringLiteral("name")).toString();
        const QString url = patron.value(QStringLiteral("link")).toString();
        const int amount = patron.value(QStringLiteral("amount")).toInt();

        if (amount < 5000 && largeOpen) {
            html += QStringLiteral("</p>");
            largeOpen = false;
        } else if (!first) {
            html += QStringLiteral("<br/>");
        }
        if (!url.isEmpty())
            html += QStringLiteral("<a href=\"") + url.toHtmlEscaped() + QStringLiteral("\">");
        html += name.toHtmlEscaped();
        if (!url.isEmpty())
            html += QStringLiteral("</a>");
        first = false;
    }
    return html;
}

void RIRAbout::ShowAbout()
{
    RIRMainWindow *main = mainWindow();
    if (!main || main->PatronJson().isEmpty())
        return;
    ui->textBrowser->setHtml(PatronHtml(main->PatronJson()));
}

void RIRAbout::ShowDataFile(const char *name, const QString &publishedUrl)
{
    QString error = text("About.Error");
    error.replace(QStringLiteral("%1"), publishedUrl);

    QString path;
    if (!GetDataFilePath(name, path)) {
        ui->textBrowser->setPlainText(error);
        return;
    }
    char *content = os_quick_read_utf8_file(path.toUtf8().constData());
    const QString textOfFile = QString::fromUtf8(content ? content : "");
    bfree(content);
    ui->textBrowser->setPlainText(textOfFile.isEmpty() ? error : textOfFile);
}

void RIRAbout::ShowAuthors()
{
    ShowDataFile("AUTHORS", vex_about_website() + QStringLiteral("/authors"));
}

void RIRAbout::ShowLicense()
{
    ShowDataFile("license/gplv2.txt", vex_about_website() + QStringLiteral("/license"));
}
