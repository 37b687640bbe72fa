/*
 * Packs the latest crash, block or disappearance report into one JSON record, posts it to the
 * configured collector and cleans up the files afterwards. Control enters at vex::send_dump, which
 * reads the report, fills the record and hands the text to mac_send_data. That call blocks in a
 * local event loop until the collector answers or the time limit ends. Only an accepted upload or
 * an empty report leads to removal; after a failed upload the report stays on disk. Removal
 * resolves real paths first, because the dump path comes from outside and decides what is deleted.
 */
#include "crash-internal.h"

#include <vex-deployment.h>
#include <vex-path.h>

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <chrono>

using namespace vex;

namespace {

// A type outside 1 to 3 gives an empty name, which makes send_dump leave the DumpType field out of
// the record.
std::string dump_type_name(int dump_type)
{
    switch (dump_type) {
    case 1:
        return "UIBlock";
    case 2:
        return "Crash";
    case 3:
        return "Disappear";
    default:
        return {};
    }
}

// Strips all trailing slashes before the suffix is added, so "host//" becomes "host/_store". A
// missing setting, or one made only of slashes, gives an empty string, which mac_send_data takes
// as no host.
QString endpoint()
{
    QString base = vex_deployment_value(QStringLiteral("hosts.crashUpload"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base.isEmpty() ? QString() : base + QStringLiteral("/_store");
}

} // namespace

// Turns Qt's asynchronous request into a blocking call. The nested loop keeps delivering the
// calling thread's other events, so their handlers can run before this returns. A non-null error
// is overwritten in every case and is empty on success.
bool mac_send_data(const std::string &body, std::string *error)
{
    const QString url = endpoint();
    if (url.isEmpty()) {
        if (error)
            *error = "no upload host configured";
        return false;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(UPLOAD_TIMEOUT_MS);
    QNetworkReply *reply = manager.post(request, QByteArray::fromStdString(body));
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    bool timedOut = false;
    // The flag is set before abort, since abort makes the reply emit finished, which quits the
    // loop. The result is then reported as a timeout and not as a cancelled request.
    QObject::connect(&limit, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    limit.start(UPLOAD_TIMEOUT_MS);
    // A reply that has already finished will not emit finished again, so entering the loop then
    // would wait for the time limit for nothing.
    if (!reply->isFinished())
        loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    bool ok = false;
    std::string reason;
    // The collector's answer text decides, whatever its status code.
    if (timedOut) {
        reason = "no answer within " + std::to_string(UPLOAD_TIMEOUT_MS / 1000) + " s";
    } else if (QString::fromUtf8(answer).contains(QStringLiteral("Success"))) {
        ok = true;
    } else if (status < 200 || status > 299) {
        // Without any HTTP answer the attribute is absent and the status reads 0, so the network
        // error text is used in place of a number.
        reason = status ? "status " + std::to_string(status) : crash::to_std(reply->errorString());
    } else {
        reason = "answer without Success";
    }
    delete reply;
    if (error)
        *error = reason;
    return ok;
}

// Deletes the dump and then the process's whole Reports folder, not just one report. The return
// value speaks for the Reports folder alone: it must still exist at that point and be removed
// completely.
bool mac_remove_crash_logs(const ProcessInfo &info, const std::string &report_file)
{
    Q_UNUSED(report_file);
    // The canonical path resolves links and is empty when the folder does not exist, so the prefix
    // comparison below works on real locations.
    const QString folder = QFileInfo(crash::to_qstring(report_folder(info))).canonicalFilePath();
    if (!info.dump_path.empty()) {
        // The dump's folder goes with everything in it, but only a folder inside the process's report
        // folder: the dump path comes from the watched process and must not name any other folder.
        const QString dumpFolder = QFileInfo(crash::to_qstring(info.dump_path)).absoluteDir().canonicalPath();
        // The added slash keeps a sibling such as "app-old" from matching "app". The emptiness
        // test is needed too, because an empty folder plus a slash would be a prefix of every
        // absolute path.
        if (!folder.isEmpty() && dumpFolder.startsWith(folder + QLatin1Char('/')))
            QDir(dumpFolder).removeRecursively();
        else if (crash::dump_path_allowed(info))
            vex_remove_file(crash::to_qstring(info.dump_path));
    }
    // Without this return, an empty folder would turn the path below into "/Reports" at the root
    // of the file system.
    if (folder.isEmpty())
        return false;
    QDir reports(folder + QStringLiteral("/Reports"));
    return reports.exists() && reports.removeRecursively();
}

namespace {
void remove_report(const ProcessInfo &info, const std::string &report_file)
{
    crash::log(mac_remove_crash_logs(info, report_file) ? "Remove dump file success." : "Remove dump file failed.");
}
} // namespace

void vex::remove_dump_file(const ProcessInfo &info)
{
    remove_report(info, info.dump_path.empty() ? crash::latest_report_file(info) : info.dump_path);
}

// Returns true only when the collector accepted the record. crash_module and event_name are also
// outputs: they are replaced for dumps that were not analysed and for test dumps, and the caller
// sees the new values.
bool vex::send_dump(const ProcessInfo &info, std::string &crash_module, std::string &event_name,
                    const std::string &classification_key, const std::string &label, const std::string &location,
                    const std::string &stack_hash)
{
    std::string report_text;
    std::string report_location;
    std::string stack_text;
    ModuleSet modules;
    std::string report_file;
    mac_get_latest_dump_data(info, report_text, report_location, stack_text, modules, &report_file);
    if (!location.empty())
        report_location = location;
    if (report_text.empty()) {
        crash::log("Size of dump file is 0");
        remove_report(info, report_file);
        return false;
    }
    const std::string kind = crash::kind_word(info.dump_type);
    if (!info.analysed)
        crash_module = "Not analyzed";
    if (info.test_dump)
        event_name = "Test" + kind;

    QJsonObject record;
    auto put = [&](const char *key, const std::string &value) {
        record.insert(QString::fromUtf8(key), crash::to_qstring(value));
    };
    auto putIfAny = [&](const char *key, const std::string &value) {
        if (!value.empty())
            put(key, value);
    };
    put("projectName", info.project_name);
    put("projectVersion", info.vexil_version);
    put("abnormalProcess", info.process_name);
    put("processName", info.process_name);
    put("processId", info.vexil_pid);
    put("body", label);
    put("OSType", info.os_type);
    put("logLevel", "FATAL");
    putIfAny("DumpType", dump_type_name(info.dump_type));
    put("logSource", "CrashDump");
    put("Platform", get_os_version());
    put("logType", "sylo2-app");
    // The report is sent as Base64 so that its bytes pass through the JSON text unchanged.
    record.insert("DmpData", QString::fromLatin1(QByteArray::fromStdString(report_text).toBase64()));
    put("DmpFormat", "bin");
    put("DmpSymbol", "Required");
    put("DeviceModel", get_device_model());
    put("DumpLocation", report_location);
    putIfAny("SetupSession", StaticValue::info.setup_session);
    putIfAny("vexilSession", info.vexil_session);
    putIfAny("vexilSubSession", StaticValue::info.vexil_sub_session);
    if (info.dump_type == 1) {
        const int64_t now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        // Adds the time since the block was noticed to the timeout that had already run out. With
        // a timeout of 10 s and 3.7 s since then, the whole-number division gives 13.
        // block_time_ns has to come from the same steady clock, or the difference means nothing.
        const int64_t blocked = static_cast<int64_t>(info.block_timeout_s) + (now - info.block_time_ns) / 1000000000;
        put("UIBlockExit", "Blocked duration is " + std::to_string(blocked) + " seconds");
    } else {
        // The field name itself is chosen by the caller through classification_key, so it must not
        // equal one of the fixed names, whose value would be replaced.
        put(classification_key.c_str(), crash_module);
    }
    put("CrashType", event_name);
    put("LogFrom", info.log_from);
    putIfAny("videoAdapter", info.vexil_video_adapter);
    putIfAny("cpuName", info.cpu_name);
    putIfAny("UserID", info.vexil_user_id);
    putIfAny("DumpStackTraceHashkey", stack_hash);
    put("PTSLogType", "event");

    std::string error;
    const bool sent = mac_send_data(QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString(), &error);
    crash::log(sent ? "Send dump to sylo success." : "Send dump to sylo failed.");
    if (!sent)
        crash::log(" Upload failure : " + error);
    if (sent)
        remove_report(info, report_file);
    return sent;
}
