#include "VEXNetworkHookTool.h"
#include "ui_VEXNetworkHookTool.h"

#include "test-tools-constants.h"

#include <vex-http-client.h>
#include <vex-json.h>

#include <QDir>
#include <QFileDialog>
#include <QJsonObject>
#include <QMetaEnum>
#include <QNetworkReply>

namespace {

using Settings = VEXNetworkHookTool::HookSettings;

// One fake reply, answering at each call from the values of the last "Hook".
class ReplyHook : public vex::http::IReplyHook
{
public:
    ReplyHook(const vex::http::Request &request, std::shared_ptr<VEXNetworkHookTool::CurrentSettings> current)
        : vex::http::IReplyHook(request), m_current(std::move(current))
    {
    }
    ~ReplyHook() override = default;

    int triggerDelay() const override
    {
        const auto s = live();
        return s ? s->delay : 0;
    }
    int statusCode() const override
    {
        const auto s = live();
        return s ? s->statusCode : 200;
    }
    vex::http::Status status() const override
    {
        const auto s = live();
        return s ? vex::http::Status(s->status) : vex::http::Status::Ok;
    }
    QNetworkReply::NetworkError error() const override
    {
        const auto s = live();
        return s ? QNetworkReply::NetworkError(s->error) : QNetworkReply::NoError;
    }
    QVariant header(QNetworkRequest::KnownHeaders header) const override
    {
        const auto s = live();
        return s ? s->header(header) : QVariant();
    }
    bool hasRawHeader(const QByteArray &name) const override
    {
        const auto s = live();
        return s && s->headers.contains(name);
    }
    QByteArray rawHeader(const QByteArray &name) const override
    {
        const auto s = live();
        return s ? s->headers.value(name) : QByteArray();
    }
    vex::http::RawHeaderList replyRawHeaders() const override
    {
        const auto s = live();
        return s ? s->replyRawHeaders() : vex::http::RawHeaderList();
    }
    std::optional<QByteArray> data() const override
    {
        const auto s = live();
        return s ? s->body : std::nullopt;
    }
    std::optional<QString> filePath() const override
    {
        const auto s = live();
        return s ? s->filePath : std::nullopt;
    }

private:
    // The current values while the window lives, else none (the defaults answer).
    std::shared_ptr<const Settings> live() const
    {
        std::shared_ptr<const Settings> s = m_current->load();
        return s && s->windowAlive && s->windowAlive->load() ? s : nullptr;
    }

    std::shared_ptr<VEXNetworkHookTool::CurrentSettings> m_current;
};

QString hookIdOf(const QString &requestId)
{
    return requestId == QLatin1String(vex::testtools::kAllRequests) ? QString() : requestId;
}

} // namespace

QVariant VEXNetworkHookTool::HookSettings::header(QNetworkRequest::KnownHeaders header) const
{
    return header == QNetworkRequest::ContentTypeHeader ? QVariant(contentType) : QVariant();
}

vex::http::RawHeaderList VEXNetworkHookTool::HookSettings::replyRawHeaders() const
{
    vex::http::RawHeaderList list;
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        list.append({it.key(), it.value()});
    list.append({QByteArrayLiteral("Content-Type"), contentType.toUtf8()});
    return list;
}

VEXNetworkHookTool::VEXNetworkHookTool(QWidget *) : VEXToolView(nullptr, Qt::Window), ui(new Ui_VEXNetworkHookTool)
{
    ui->setupUi(content());
    setHasMinButton(true);
    setHasMaxResButton(true);
    const QSize size = calcSize(QSize(1024, 768));
    initSize(size);
    resize(size);
    setWindowTitle(QStringLiteral("Network Hook Tool"));
    ui->unhookButton->setEnabled(false);
    fillCombos();

    connect(ui->hookButton, &QPushButton::clicked, this, &VEXNetworkHookTool::on_hookButton_clicked);
    connect(ui->unhookButton, &QPushButton::clicked, this, &VEXNetworkHookTool::on_unhookButton_clicked);
    connect(ui->browseButton, &QPushButton::clicked, this, &VEXNetworkHookTool::on_browseButton_clicked);
    connect(ui->closeButton, &QPushButton::clicked, this, &VEXNetworkHookTool::on_closeButton_clicked);
}

VEXNetworkHookTool::~VEXNetworkHookTool()
{
    // Replies still held by the client fall back to the defaults; the
    // registration itself stays with the client.
    m_alive->store(false);
    delete ui;
}

void VEXNetworkHookTool::fillCombos()
{
    ui->requestID->addItem(QLatin1String(vex::testtools::kAllRequests));
    ui->requestID->addItems(vex::http::requestIds());
    ui->requestID->setCurrentText(QLatin1String(vex::testtools::kAllRequests));

    const struct
    {
        const char *name;
        int value;
    } statuses[] = {{"Ok", 1}, {"Failed", 2}, {"Timeout", 3}, {"Aborted", 4}};
    for (const auto &status : statuses)
        ui->status->addItem(QLatin1String(status.name), status.value);

    const QMetaEnum errors = QMetaEnum::fromType<QNetworkReply::NetworkError>();
    QList<QPair<int, QString>> byValue;
    for (int i = 0; i < errors.keyCount(); ++i)
        byValue.append({errors.value(i), QLatin1String(errors.key(i))});
    std::sort(byValue.begin(), byValue.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &[value, name] : byValue)
        ui->qtError->addItem(name, value);

    ui->contentType->addItems({"application/json", "application/json;charset=UTF-8", "application/javascript",
                               "application/zip", "text/plain", "text/html", "image/png", "image/gif", "image/jpeg",
                               "image/bmp", "image/webp", "image/tiff", "audio/mpeg"});
    ui->status->setCurrentIndex(0);
    ui->qtError->setCurrentIndex(0);
    ui->contentType->setCurrentIndex(0);
}

QVariant VEXNetworkHookTool::getKnownHeader(QNetworkRequest::KnownHeaders header) const
{
    return m_settings ? m_settings->header(header) : QVariant();
}

vex::http::RawHeaderList VEXNetworkHookTool::replyRawHeaders() const
{
    return m_settings ? m_settings->replyRawHeaders() : vex::http::RawHeaderList();
}

std::shared_ptr<const VEXNetworkHookTool::HookSettings> VEXNetworkHookTool::readForm() const
{
    auto settings = std::make_shared<HookSettings>();
    settings->requestId = ui->requestID->currentText();
    settings->pathFilter = ui->path->text();
    settings->delay = ui->delay->value();
    settings->statusCode = ui->statusCode->value();
    settings->status = ui->status->currentData().toInt();
    settings->error = ui->qtError->currentData().toInt();
    settings->contentType = ui->contentType->currentText();

    settings->headers.insert(QByteArrayLiteral("Content-Type"), settings->contentType.toUtf8());
    QJsonObject others;
    if (vex_parse_json(others, ui->otherHeaders->toPlainText().toUtf8())) {
        for (auto it = others.constBegin(); it != others.constEnd(); ++it) {
            const QByteArray name = it.key().toUtf8();
            if (!settings->headers.contains(name))
                settings->headers.insert(name, it.value().toString().toUtf8());
        }
    }

    const QString text = ui->text->toPlainText();
    if (!text.isEmpty())
        settings->body = text.toUtf8();
    const QString file = ui->filePath->text();
    if (!file.isEmpty())
        settings->filePath = file;
    settings->windowAlive = m_alive;
    return settings;
}

void VEXNetworkHookTool::on_hookButton_clicked()
{
    on_unhookButton_clicked();
    ui->hookButton->setEnabled(false);
    ui->unhookButton->setEnabled(true);

    m_settings = readForm();
    const QString hookId = hookIdOf(m_settings->requestId);
    // The hooks read the current values at each call; this press swaps them whole.
    m_current->store(m_settings);
    std::shared_ptr<CurrentSettings> current = m_current;
    vex::http::hook(hookId, [current](const vex::http::Request &request) -> std::shared_ptr<vex::http::IReplyHook> {
        const std::shared_ptr<const HookSettings> settings = current->load();
        if (!settings || !settings->windowAlive->load())
            return nullptr;
        if (!settings->pathFilter.isEmpty() &&
            !request.originalUrl().path(QUrl::FullyDecoded).contains(settings->pathFilter, Qt::CaseSensitive))
            return nullptr;
        return std::make_shared<ReplyHook>(request, current);
    });
    m_installedHookId = hookId;
}

void VEXNetworkHookTool::on_unhookButton_clicked()
{
    ui->hookButton->setEnabled(true);
    ui->unhookButton->setEnabled(false);
    // The installed id is kept apart from the form: a hook installed under the
    // empty id is removed as well.
    if (!m_installedHookId)
        return;
    vex::http::unhook(*m_installedHookId);
    m_installedHookId.reset();
}

void VEXNetworkHookTool::on_browseButton_clicked()
{
    const QString start = m_settings && m_settings->filePath ? *m_settings->filePath : QString();
    ui->filePath->setText(QFileDialog::getOpenFileName(this, QStringLiteral("Select File"), start));
}

void VEXNetworkHookTool::on_closeButton_clicked()
{
    hide();
}
