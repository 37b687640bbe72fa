#include "VEXNetworkMonitorTool.h"
#include "ui_VEXNetworkMonitorTool.h"

#include "test-tools-constants.h"

#include <vex-async.h>
#include <vex-http-client.h>
#include <vex-http-hook.h>
#include <vex-http-log.h>
#include <vex-qobject-id.h>

#include <QHeaderView>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

constexpr char kStyle[] =
    "QTableView, QTreeView { background-color: #2C2C2C; color: white; }QTableView QTableCornerButton::section, "
    "QTreeView  { background-color: #272727; }QSplitter::handle { background-color: #1E1E1F; }QTextEdit { "
    "background-color: #2C2C2C; }";

// Headers as the request log shows them: a credential header loses its whole
// value, any other value its secret pairs.
QMap<QByteArray, QByteArray> maskedHeaders(const vex::http::RawHeaderList &list)
{
    QMap<QByteArray, QByteArray> headers;
    for (const auto &[name, value] : list)
        headers.insert(name, vex::http::maskHeaderValue(name, value));
    return headers;
}

QByteArray maskedBody(const QByteArray &body)
{
    return vex::http::maskSecrets(QString::fromUtf8(body)).toUtf8();
}

QString statusText(const vex::http::Reply &reply)
{
    if (reply.isOk())
        return QStringLiteral("Ok");
    if (reply.isFailed())
        return QStringLiteral("Failed");
    if (reply.isTimeout())
        return QStringLiteral("Timeout");
    if (reply.isAborted())
        return QStringLiteral("Aborted");
    if (reply.isRenameFailed())
        return QStringLiteral("RenameFailed");
    return QString();
}

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss.zzz"));
}

} // namespace

bool VEXNetworkMonitorTool::Data::bodyIsText() const
{
    for (const char *type : {"application/json", "text/html", "text/plain", "application/javascript"}) {
        if (contentType.contains(QLatin1String(type), Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool VEXNetworkMonitorTool::Data::bodyIsJson() const
{
    return contentType.contains(QLatin1String("application/json"), Qt::CaseSensitive);
}

std::shared_ptr<const VEXNetworkMonitorTool::Request>
VEXNetworkMonitorTool::Request::capture(const vex::http::Request &request, const vex::http::Reply &reply)
{
    auto record = std::make_shared<Request>();
    const QUrl sent = request.url();
    // The query may carry tokens and keys: the shown address is the masked one.
    record->url = QUrl(vex::http::maskSecrets(sent.toString(QUrl::FullyEncoded)), QUrl::TolerantMode);
    record->method = QString::fromUtf8(request.method()).toUpper();
    record->id = request.id();
    record->host = sent.host(QUrl::FullyDecoded);
    record->path = sent.path(QUrl::FullyDecoded);
    record->status = statusText(reply);
    record->startTime = request.startTime();
    record->endTime = request.endTime();
    record->statusCode = reply.statusCode();
    record->error = int(reply.error());
    record->errors = vex::http::maskSecrets(reply.errors());
    if (request.forDownload() && reply.isDownloadOk()) {
        record->fileSize = reply.downloadTotalBytes();
        record->filePath = reply.downloadFilePath();
    }
    record->requestData.contentType = reply.requestContentType();
    record->requestData.headers = maskedHeaders(reply.requestRawHeaders());
    record->requestData.body = maskedBody(request.body());
    record->replyData.contentType = reply.contentType();
    record->replyData.headers = maskedHeaders(reply.replyRawHeaders());
    record->replyData.body = record->replyData.bodyIsText() ? maskedBody(reply.data()) : reply.data();
    return record;
}

VEXNetworkMonitorTool::VEXNetworkMonitorTool(QWidget *)
    : VEXToolView(nullptr, Qt::Window), ui(new Ui_VEXNetworkMonitorTool)
{
    setStyleSheet(QLatin1String(kStyle));
    ui->setupUi(content());
    setWindowTitle(QStringLiteral("Network Monitor Tool"));
    setHasMinButton(true);
    setHasMaxResButton(true);
    const QSize size = calcSize(QSize(1600, 800));
    initSize(size);
    resize(size);
    ui->startStopButton->setText(QStringLiteral("Start"));

    ui->requestID->addItem(QLatin1String(vex::testtools::kAllRequests));
    ui->requestID->addItems(vex::http::requestIds());
    ui->requestID->setCurrentText(QLatin1String(vex::testtools::kAllRequests));

    ui->splitter->setSizes({1000, 3000});
    ui->splitter_2->setSizes({3000, 3000});
    ui->requests->sortByColumn(0, Qt::DescendingOrder);

    connect(ui->requests->verticalScrollBar(), &QScrollBar::valueChanged, this, &VEXNetworkMonitorTool::onScrolled);
    connect(ui->clearButton, &QPushButton::clicked, this, &VEXNetworkMonitorTool::on_clearButton_clicked);
    connect(ui->startStopButton, &QPushButton::clicked, this, &VEXNetworkMonitorTool::on_startStopButton_clicked);
    connect(ui->requests, &QTableWidget::currentCellChanged, this,
            &VEXNetworkMonitorTool::on_requests_currentCellChanged);
    connect(ui->filter, &QLineEdit::textChanged, this, &VEXNetworkMonitorTool::on_filter_textChanged);
    connect(ui->requestID, &QComboBox::currentTextChanged, this,
            &VEXNetworkMonitorTool::on_requestID_currentTextChanged);
}

VEXNetworkMonitorTool::~VEXNetworkMonitorTool()
{
    delete ui;
}

QString VEXNetworkMonitorTool::monitorKey() const
{
    return m_requestId == QLatin1String(vex::testtools::kAllRequests) ? QString() : m_requestId;
}

void VEXNetworkMonitorTool::start(const QString &requestId, const QString &filter)
{
    if (m_running)
        return;
    m_running = true;
    ui->startStopButton->setText(QStringLiteral("Stop"));
    m_requestId = requestId;
    m_filter = filter;
    const uint64_t id = vex_get_qobject_id(this);
    VEXNetworkMonitorTool *window = this;
    vex::http::monitor(monitorKey(), [window, id](const vex::http::Request &request, const vex::http::Reply &reply) {
        RequestPtr record = Request::capture(request, reply);
        if (!vex_check_qobject_id(window, id))
            return;
        vex_async_invoke(window, [window, id, record] {
            if (vex_check_qobject_id(window, id))
                window->addRow(record);
        });
    });
}

void VEXNetworkMonitorTool::stop()
{
    if (!m_running)
        return;
    m_running = false;
    ui->startStopButton->setText(QStringLiteral("Start"));
    vex::http::unmonitor(monitorKey());
}

void VEXNetworkMonitorTool::addRow(const RequestPtr &request)
{
    m_requests.append(request);
    showRow(request);
}

void VEXNetworkMonitorTool::showRow(const RequestPtr &request)
{
    if (!m_filter.isEmpty() && !request->path.contains(m_filter, Qt::CaseSensitive))
        return;
    QTableWidget *table = ui->requests;
    // The row's cells are set before the sort places it, so they stay together.
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    const int row = table->rowCount();
    table->insertRow(row);
    auto *code = new QTableWidgetItem(QString::number(request->statusCode));
    code->setData(Qt::UserRole, QVariant::fromValue(request));
    table->setItem(row, 0, code);
    const QString texts[] = {request->method,
                             request->id,
                             request->host,
                             request->path,
                             timeText(request->startTime),
                             timeText(request->endTime),
                             QStringLiteral("%1ms").arg(request->startTime.msecsTo(request->endTime)),
                             request->status};
    for (int column = 1; column <= 8; ++column)
        table->setItem(row, column, new QTableWidgetItem(texts[column - 1]));
    table->setSortingEnabled(sorting);
    if (m_followBottom) {
        m_scrollGuard = true;
        table->scrollToBottom();
        m_scrollGuard = false;
    }
}

void VEXNetworkMonitorTool::onScrolled(int value)
{
    if (m_scrollGuard)
        return;
    m_followBottom = value >= ui->requests->verticalScrollBar()->maximum();
}

void VEXNetworkMonitorTool::on_requests_currentCellChanged(int currentRow, int, int, int)
{
    if (currentRow < 0)
        return;
    QTableWidgetItem *cell = ui->requests->item(currentRow, 0);
    const RequestPtr request = cell ? cell->data(Qt::UserRole).value<RequestPtr>() : RequestPtr();
    if (!request)
        return;
    QStringList lines = {QStringLiteral("Method: %1").arg(request->method),
                         QStringLiteral("URL: %1").arg(request->url.toString(QUrl::FullyEncoded)),
                         QStringLiteral("Status Code: %1").arg(request->statusCode),
                         QStringLiteral("Status: %1").arg(request->status)};
    if (request->error != 0) {
        const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(request->error);
        lines << QStringLiteral("Qt Error: %1").arg(QLatin1String(name ? name : ""));
    }
    if (!request->errors.isEmpty())
        lines << QStringLiteral("Qt Errors: %1").arg(request->errors);
    if (!request->filePath.isEmpty())
        lines << QStringLiteral("File Size: %1").arg(request->fileSize)
              << QStringLiteral("File Path: %1").arg(request->filePath);
    ui->overview->setPlainText(lines.join(u'\n'));

    const struct
    {
        const Data &data;
        QTableWidget *headers;
        QTextEdit *text;
        QTreeWidget *json;
    } sides[] = {{request->requestData, ui->requestHeaders, ui->requestBodyText, ui->requestBodyJson},
                 {request->replyData, ui->replyHeaders, ui->replyBodyText, ui->replyBodyJson}};
    for (const auto &side : sides) {
        setHeaders(side.headers, side.data.headers);
        // A body that is not text (or not JSON) clears the view instead of
        // leaving the previous exchange's body beside this one's headers.
        setText(side.text, side.data.bodyIsText() ? side.data.body : QByteArray());
        setJSON(side.json, side.data.bodyIsJson() ? side.data.body : QByteArray());
    }
}

void VEXNetworkMonitorTool::setHeaders(QTableWidget *table, const QMap<QByteArray, QByteArray> &headers)
{
    table->setRowCount(0);
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        const int row = table->rowCount();
        table->insertRow(row);
        auto *name = new QTableWidgetItem(QString::fromUtf8(it.key()));
        name->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(row, 0, name);
        table->setItem(row, 1, new QTableWidgetItem(QString::fromUtf8(it.value())));
    }
    table->setSortingEnabled(sorting);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

void VEXNetworkMonitorTool::setText(QTextEdit *edit, const QByteArray &bytes)
{
    edit->setPlainText(QString::fromUtf8(bytes));
}

void VEXNetworkMonitorTool::setJSON(QTreeWidget *tree, const QByteArray &bytes)
{
    tree->clear();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || document.isEmpty())
        return;
    auto *top =
        new QTreeWidgetItem(tree, {QString(), document.isArray() ? QStringLiteral("Array") : "Object", QString()});
    if (document.isArray())
        setJSON(tree, top, document.array());
    else
        setJSON(tree, top, document.object());
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
}

void VEXNetworkMonitorTool::setJSON(QTreeWidget *tree, QTreeWidgetItem *parent, const QJsonObject &object)
{
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        setJSON(tree, parent, it.key(), it.value());
    parent->setExpanded(true);
}

void VEXNetworkMonitorTool::setJSON(QTreeWidget *tree, QTreeWidgetItem *parent, const QJsonArray &array)
{
    for (const QJsonValue &value : array)
        setJSON(tree, parent, QString(), value);
    parent->setExpanded(true);
}

void VEXNetworkMonitorTool::setJSON(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key,
                                    const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        new QTreeWidgetItem(parent, {key, QStringLiteral("Null"), QStringLiteral("Null")});
        break;
    case QJsonValue::Bool:
        new QTreeWidgetItem(parent, {key, QStringLiteral("Bool"), value.toBool() ? "true" : "false"});
        break;
    case QJsonValue::Double:
        new QTreeWidgetItem(parent, {key, QStringLiteral("Double"), QString::number(value.toDouble(), 'g', 30)});
        break;
    case QJsonValue::String:
        new QTreeWidgetItem(parent, {key, QStringLiteral("String"), value.toString()});
        break;
    case QJsonValue::Array:
        setJSON(tree, new QTreeWidgetItem(parent, {key, QStringLiteral("Array"), QString()}), value.toArray());
        break;
    case QJsonValue::Object:
        setJSON(tree, new QTreeWidgetItem(parent, {key, QStringLiteral("Object"), QString()}), value.toObject());
        break;
    case QJsonValue::Undefined:
        new QTreeWidgetItem(parent, {key, QStringLiteral("Undefined"), QStringLiteral("Undefined")});
        break;
    }
}

void VEXNetworkMonitorTool::clearDetails()
{
    ui->overview->clear();
    ui->requestHeaders->setRowCount(0);
    ui->requestBodyText->clear();
    ui->requestBodyJson->clear();
    ui->replyHeaders->setRowCount(0);
    ui->replyBodyText->clear();
    ui->replyBodyJson->clear();
}

void VEXNetworkMonitorTool::on_filter_textChanged(const QString &text)
{
    m_filter = text;
    ui->requests->setRowCount(0);
    clearDetails();
    for (const RequestPtr &request : m_requests)
        showRow(request);
}

void VEXNetworkMonitorTool::on_clearButton_clicked()
{
    ui->requests->setRowCount(0);
    clearDetails();
    m_requests.clear();
}

void VEXNetworkMonitorTool::on_startStopButton_clicked()
{
    if (m_running)
        stop();
    else
        start(ui->requestID->currentText(), ui->filter->text());
}

void VEXNetworkMonitorTool::on_requestID_currentTextChanged(const QString &text)
{
    if (!m_running)
        return;
    stop();
    start(text, ui->filter->text());
}
