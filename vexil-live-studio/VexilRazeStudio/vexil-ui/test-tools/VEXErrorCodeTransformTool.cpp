#include "VEXErrorCodeTransformTool.h"
#include "ui_VEXErrorCodeTransformTool.h"

#include "test-tools-constants.h"
#include "test-tools-log.h"

#include <RIRApp.h>
#include <VEXErrorHandler.h>
#include <vex-mac-wrappers.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QTextCursor>

namespace {

QString storedValue(const char *key)
{
    config_t *global = GetGlobalConfig();
    const char *value = global ? config_get_string(global, vex::testtools::kErrorCodeSection, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

void storeValue(config_t *global, const char *key, const QString &value)
{
    config_set_string(global, vex::testtools::kErrorCodeSection, key, value.toUtf8().constData());
}

} // namespace

VEXErrorCodeTransformTool::VEXErrorCodeTransformTool(QWidget *parent)
    : VEXToolView(parent), ui(new Ui_VEXErrorCodeTransformTool)
{
    setStyleSheet(QStringLiteral(
        "QPlainTextEdit { min-height:  60px; max-height: 60px;}; QTextEdit { background-color: #222;};"));
    ui->setupUi(content());
    const QSize size = calcSize(QSize(1200, 680));
    initSize(size);
    resize(size);
    setWindowTitle(QStringLiteral("Error Code Transform Tool"));

    m_defaultOutputPath =
        vex::rsm::getItemPath(QStringLiteral("library"), vex::rsm::UniqueId{QStringLiteral("library_Policy_PC")},
                              QStringLiteral("Library_Policy_PC/errorCode.json"));
    ui->plainTextEdit_2->setPlaceholderText(tr("eg: %1").arg(m_defaultOutputPath));
    ui->textEdit->setPlaceholderText(
        tr("This tool can convert the Error Code Excel file downloaded from ODriver into a JSON file that can be "
           "used by Vexil.\nIf the input file path is: \n%1, \nVEXIL will re-load the new JSON file immediately "
           "after the conversion is successful.")
            .arg(m_defaultOutputPath));
    ui->plainTextEdit->setPlaceholderText(QDir::homePath() + QStringLiteral("/Downloads/Error Code.xlsx"));

    ui->plainTextEdit->setPlainText(storedValue(vex::testtools::kInputFileKey));
    ui->plainTextEdit_2->setPlainText(storedValue(vex::testtools::kOutputFileKey));
    if (ui->plainTextEdit_2->toPlainText().trimmed().isEmpty())
        ui->plainTextEdit_2->setPlainText(m_defaultOutputPath);

    connect(ui->pushButton, &QPushButton::clicked, this, &VEXErrorCodeTransformTool::on_pushButton_clicked);
    connect(ui->pushButton_file, &QPushButton::clicked, this, &VEXErrorCodeTransformTool::on_pushButton_file_clicked);
    connect(ui->pushButton_default, &QPushButton::clicked, this,
            &VEXErrorCodeTransformTool::on_pushButton_default_clicked);
    connect(ui->pushButton_start, &QPushButton::clicked, this, &VEXErrorCodeTransformTool::startTransform);
    connect(ui->pushButton_clear, &QPushButton::clicked, this, &VEXErrorCodeTransformTool::on_pushButton_clear_clicked);
}

VEXErrorCodeTransformTool::~VEXErrorCodeTransformTool()
{
    delete ui;
}

void VEXErrorCodeTransformTool::appendLog(const QString &text)
{
    ui->textEdit->moveCursor(QTextCursor::End);
    ui->textEdit->insertPlainText(text);
    ui->textEdit->moveCursor(QTextCursor::End);
}

void VEXErrorCodeTransformTool::chooseFile(bool input)
{
    QPlainTextEdit *editor = input ? ui->plainTextEdit : ui->plainTextEdit_2;
    QString path = editor->toPlainText().trimmed();
    if (path.isEmpty())
        path = storedValue(input ? vex::testtools::kInputFileKey : vex::testtools::kOutputFileKey).trimmed();
    // The dialog opens in the path's absolute folder; an empty path gives no folder, and the dialog opens where the
    // last one was.
    const QString folder = QFileInfo(path).absolutePath();
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Browse"), folder,
                                                        input ? QStringLiteral("Excel Files (*.xlsx)")
                                                              : QStringLiteral("Excel Files (*.json)"));
    if (!chosen.isEmpty())
        editor->setPlainText(chosen);
    vex_bring_mac_window_to_front(winId());
}

void VEXErrorCodeTransformTool::on_pushButton_clicked()
{
    chooseFile(true);
}

void VEXErrorCodeTransformTool::on_pushButton_file_clicked()
{
    chooseFile(false);
}

void VEXErrorCodeTransformTool::on_pushButton_default_clicked()
{
    ui->plainTextEdit_2->setPlainText(m_defaultOutputPath);
}

void VEXErrorCodeTransformTool::on_pushButton_clear_clicked()
{
    ui->textEdit->clear();
}

void VEXErrorCodeTransformTool::startTransform()
{
    if (m_running)
        return;
    const QString input = ui->plainTextEdit->toPlainText().trimmed();
    QString output = ui->plainTextEdit_2->toPlainText().trimmed();
    if (!QFileInfo::exists(input) || !input.endsWith(QLatin1String(".xlsx"), Qt::CaseSensitive)) {
        appendLog(QStringLiteral("\ninput file must exists. and end with .xlsx"));
        return;
    }
    if (output.isEmpty())
        output = m_defaultOutputPath;
    if (QFileInfo(output).isDir())
        output += QStringLiteral("/errorCode.json");
    m_runInput = input;
    m_runOutput = output;

    const QString workingDir = QDir(vex::rsm::getDataPath(QString())).absolutePath();
    // "python" is the interpreter's name only where no "python3" is installed (Windows); Debian has only
    // "python3".
#ifdef Q_OS_WIN
    const QString program = vex_is_os_sys_macos() ? QStringLiteral("python3") : QStringLiteral("python");
#else
    const QString program = QStringLiteral("python3");
#endif

    m_running = true;
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program,
                  {QLatin1String(vex::testtools::kErrorCodeScript), QStringLiteral("-o"), output, QStringLiteral("-i"),
                   input, QStringLiteral("--fromui")},
                  QIODevice::ReadWrite);
    qDebug().noquote() << QStringLiteral("cmd: ") + QStringLiteral("cd %1 && %2 %3 -o \"%4\" -i \"%5\" --fromui")
                                                        .arg(workingDir, program,
                                                             QLatin1String(vex::testtools::kErrorCodeScript), output,
                                                             input);
    if (!process.waitForStarted()) {
        finishRun(-1, false);
        return;
    }
    const auto readLines = [this, &process] {
        while (process.canReadLine())
            appendLog(u'\n' + QString::fromUtf8(process.readLine()).trimmed());
    };
    // Each wait for output lasts at most the silence limit.
    bool silent = false;
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForReadyRead(m_silenceMs)) {
            silent = process.state() != QProcess::NotRunning;
            break;
        }
        readLines();
    }
    if (silent) {
        // A script that stays silent this long is ended, as a failed run: read while it still runs, its
        // exit code would be 0, and a hung script would count as a success that stores its paths and
        // reloads the error table.
        process.kill();
        process.waitForFinished(1000);
        finishRun(-1, false);
        return;
    }
    process.waitForFinished(1000);
    readLines();
    const QByteArray rest = process.readAllStandardOutput().trimmed();
    if (!rest.isEmpty())
        appendLog(u'\n' + QString::fromUtf8(rest));
    const bool normal = process.exitStatus() == QProcess::NormalExit;
    finishRun(normal ? process.exitCode() : -1, normal && process.exitCode() == 0);
}

void VEXErrorCodeTransformTool::finishRun(int exitCode, bool succeeded)
{
    m_running = false;

    appendLog(QStringLiteral("\nexitCode: %1").arg(exitCode));
    appendLog(QStringLiteral("\ndone: %1").arg(succeeded ? QStringLiteral("succeed") : QStringLiteral("failed")));
    if (succeeded) {
        if (config_t *global = GetGlobalConfig()) {
            storeValue(global, vex::testtools::kInputFileKey, m_runInput);
            storeValue(global, vex::testtools::kOutputFileKey, m_runOutput);
            if (config_save_safe(global, "tmp", nullptr) != CONFIG_SUCCESS)
                TEST_TOOLS_LOG_WARN("the error-code tool's paths were not saved");
        }
        if (m_runOutput == m_defaultOutputPath) {
            VEXErrorHandler::instance()->loadJson();
            appendLog(QStringLiteral("\nError Code Json Re-Load succeed!"));
        }
        appendLog(QStringLiteral("\n---------\n"));
    }
    emit transformFinished(exitCode, succeeded);
}
