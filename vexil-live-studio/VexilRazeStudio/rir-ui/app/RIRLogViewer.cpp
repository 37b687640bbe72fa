#include "RIRLogViewer.h"
#include "app-constants.h"

#include "RIRApp.h"
#include "ui_RIRLogViewer.h"

#include "log-masking.h"

#include <QDesktopServices>
#include <QFile>
#include <QScrollBar>
#include <QTextStream>
#include <QUrl>

RIRLogViewer::RIRLogViewer(QWidget *parent) : RIRLogViewer(parent, CurrentLogPath()) {}

RIRLogViewer::RIRLogViewer(QWidget *parent, const QString &path)
    : QDialog(parent, Qt::WindowFlags()), ui(new Ui::RIRLogViewer), logPath(path)
{
    setWindowFlags(windowFlags() & Qt::WindowMaximizeButtonHint);
    setAttribute(Qt::WA_DeleteOnClose);
    ui->setupUi(this);

    config_t *config = GetGlobalConfig();
    ui->showStartup->setChecked(config && config_get_bool(config, config::kSectionLogViewer, config::kShowLogStartup));
    const char *geometry = config ? config_get_string(config, config::kSectionLogViewer, config::kGeometry) : nullptr;
    if (geometry && *geometry)
        restoreGeometry(QByteArray::fromBase64(QByteArray(geometry)));

    InitLog();
}

RIRLogViewer::~RIRLogViewer()
{
    if (config_t *config = GetGlobalConfig())
        config_set_string(config, config::kSectionLogViewer, config::kGeometry, saveGeometry().toBase64().constData());
}

QString RIRLogViewer::CurrentLogPath()
{
    char path[512];
    if (GetAppConfigPath(path, sizeof(path), "VexilRazeStudio/logs") <= 0)
        return QString();
    return QString::fromUtf8(path) + QLatin1Char('/') + QString::fromUtf8(RIRApp::GetCurrentLog());
}

void RIRLogViewer::InitLog()
{
    QFile file(logPath);
    if (!logPath.isEmpty() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextDocument *doc = ui->textArea->document();
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        cursor.beginEditBlock();
        QTextStream in(&file);
        while (!in.atEnd()) {
            // The file should hold no secret; one that slipped through stays hidden here.
            cursor.insertText(vex_mask_log_line(in.readLine()));
            cursor.insertBlock();
        }
        cursor.endEditBlock();
        file.close();
    }
    QScrollBar *bar = ui->textArea->verticalScrollBar();
    bar->setValue(bar->maximum());
}

void RIRLogViewer::on_openButton_clicked()
{
    if (logPath.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(logPath));
}

void RIRLogViewer::on_showStartup_clicked(bool checked)
{
    if (config_t *config = GetGlobalConfig())
        config_set_bool(config, config::kSectionLogViewer, config::kShowLogStartup, checked);
}
