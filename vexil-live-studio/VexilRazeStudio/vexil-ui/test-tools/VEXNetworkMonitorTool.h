#pragma once
// The network monitor window (main thread): lists the HTTP client's finished
// exchanges of one request id and shows one in detail. The records are built
// on the client's threads, once, with every credential already masked as the
// request log masks it, so no secret reaches the window.
#include "VEXToolView.h"

#include <vex-http-reply.h>
#include <vex-http-request.h>

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <memory>

class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class Ui_VEXNetworkMonitorTool;

class VEXNetworkMonitorTool : public VEXToolView<VEXNetworkMonitorTool, VEXCloseWay::Hide>
{
    Q_OBJECT
public:
    // The content side of one message.
    struct Data
    {
        QString contentType;
        QMap<QByteArray, QByteArray> headers; // a repeated name keeps its last value
        QByteArray body;

        bool bodyIsText() const;
        bool bodyIsJson() const;
    };

    // One captured exchange; never changed after capture.
    struct Request
    {
        QUrl url;
        QString method;
        QString id;
        QString host;
        QString path;
        QString status;
        QDateTime startTime;
        QDateTime endTime;
        int statusCode = 0;
        int error = 0;
        qint64 fileSize = 0;
        QString errors;
        QString filePath;
        Data requestData;
        Data replyData;

        // The record of a finished exchange, credentials masked.
        static std::shared_ptr<const Request> capture(const vex::http::Request &request, const vex::http::Reply &reply);
    };
    using RequestPtr = std::shared_ptr<const Request>;

    explicit VEXNetworkMonitorTool(QWidget *parent = nullptr);
    ~VEXNetworkMonitorTool() override;

    void start(const QString &requestId, const QString &filter);
    void stop();
    bool running() const { return m_running; }
    void addRow(const RequestPtr &request);
    void showRow(const RequestPtr &request);
    const QList<RequestPtr> &requests() const { return m_requests; }

    static void setHeaders(QTableWidget *table, const QMap<QByteArray, QByteArray> &headers);
    static void setText(QTextEdit *edit, const QByteArray &bytes);
    static void setJSON(QTreeWidget *tree, const QByteArray &bytes);
    static void setJSON(QTreeWidget *tree, QTreeWidgetItem *parent, const QJsonObject &object);
    static void setJSON(QTreeWidget *tree, QTreeWidgetItem *parent, const QJsonArray &array);
    static void setJSON(QTreeWidget *tree, QTreeWidgetItem *parent, const QString &key, const QJsonValue &value);

private:
    void on_clearButton_clicked();
    void on_startStopButton_clicked();
    void on_requests_currentCellChanged(int currentRow, int currentColumn, int previousRow, int previousColumn);
    void on_filter_textChanged(const QString &text);
    void on_requestID_currentTextChanged(const QString &text);
    void onScrolled(int value);
    void clearDetails();
    QString monitorKey() const;

    Ui_VEXNetworkMonitorTool *ui = nullptr;
    QString m_requestId;
    QString m_filter;
    QList<RequestPtr> m_requests;
    bool m_running = false;
    bool m_followBottom = true;
    bool m_scrollGuard = true;
};
