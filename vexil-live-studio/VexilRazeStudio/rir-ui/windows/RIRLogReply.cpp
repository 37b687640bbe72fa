/*
 * Puts the log address in a text field and has both buttons work from that field, so what is
 * copied or analyzed is what the user sees there. A crash report uses the same dialog with other
 * text and no analyze button.
 */
#include "RIRLogReply.h"

#include "ui_RIRLogReply.h"

#include <RIRApp.h>
#include <rir-app-text.h>

#include <vex-deployment.h>

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPushButton>
#include <QUrl>
#include <QUrlQuery>

RIRLogReply::RIRLogReply(QWidget *parent, const QString &url, bool crash)
    : QDialog(parent), ui(std::make_unique<Ui_RIRLogReply>()), crash(crash)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    ui->urlEdit->setText(url);
    if (crash) {
        ui->analyzeURL->hide();
        ui->description->setText(QString::fromUtf8(Str("LogReturnDialog.Description.Crash")));
    }
    // The cast gives null when the application object is not a RIRApp, and the dialog then runs
    // without the shortcut filter.
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        installEventFilter(app->CreateShortcutFilter(parent));

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->copyURL, &QPushButton::clicked, this, &RIRLogReply::on_copyURL_clicked);
    connect(ui->analyzeURL, &QPushButton::clicked, this, &RIRLogReply::on_analyzeURL_clicked);
}

// Defaulted here because unique_ptr needs the complete form class to delete it, and the header
// only declares that class.
RIRLogReply::~RIRLogReply() = default;

QString RIRLogReply::Url() const
{
    return ui->urlEdit->text();
}

QUrl RIRLogReply::AnalyzerUrl(const QString &logUrl)
{
    QUrlQuery query;
    // Encoded first so that the log address stays a single value: an '&' in it travels as %26 and
    // does not start a second query item.
    query.addQueryItem(QStringLiteral("log_url"), QString::fromUtf8(QUrl::toPercentEncoding(logUrl)));
    QUrl address(vex_deployment_value(QStringLiteral("hosts.rirWebsite")) + QStringLiteral("/tools/analyzer"),
                 QUrl::TolerantMode);
    address.setQuery(query);
    return address;
}

void RIRLogReply::on_copyURL_clicked()
{
    QGuiApplication::clipboard()->setText(ui->urlEdit->text(), QClipboard::Clipboard);
}

void RIRLogReply::on_analyzeURL_clicked()
{
    QDesktopServices::openUrl(AnalyzerUrl(ui->urlEdit->text()));
}
