#include "vex-twitch-stand-in.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QUrlQuery>

#include <optional>

namespace vex::test {

struct TwitchStandIn::State
{
    QMutex mutex;
    QString base;
    std::optional<Reply> streamKeyReply;
    std::optional<Reply> videosReply;
    bool pageBinds = true;
    bool saveSucceeds = true;
    QStringList savedTitles;
};

namespace {

Reply unauthorized()
{
    return Reply::json(R"({"error":"Unauthorized","status":401,"message":"Invalid OAuth token"})", 401);
}

Reply html(const QByteArray &body)
{
    return Reply::text(body).header("Content-Type", "text/html; charset=utf-8");
}

// The stream manager's edit page as far as the product's script reads it: the
// title group (its message the grandparent's last child's last child), the
// go-live group, the buttons and the snackbar list.
QByteArray streamManagerPage(bool binds)
{
    const QByteArray buttons = binds ? R"HTML(
    <div class="edit-stream-info-buttons">
      <button id="save" style="background-color: rgb(145, 71, 255); color: #fff">Done</button>
      <button id="cancel" style="background-color: rgb(83, 83, 95); color: #fff">Cancel</button>
    </div>)HTML"
                                     : QByteArray();
    return R"HTML(<!DOCTYPE html>
<html><head><title>Edit Stream Info</title></head>
<body style="margin: 0; font-family: sans-serif; color: #efeff1">
  <div class="edit-stream-info-popout" style="padding: 20px; background: #18181b">
    <div class="edit-broadcast-scrollable">
      <div class="title-section">
        <div><div id="edit-broadcast-title-formgroup"><label>Title</label>
          <input id="title" value="Building a studio" style="width: 600px"></div></div>
        <div><span class="message" style="color: rgb(173, 173, 184)">Shown to viewers</span></div>
      </div>
      <div class="go-live-section">
        <div><div id="edit-broadcast-go-live-formgroup"><label>Go live notification</label>
          <input id="notification" value="Live now" style="width: 600px"></div></div>
        <div><span class="message" style="color: rgb(173, 173, 184)">Sent to followers</span></div>
      </div>
      <div><label>Category</label> <input id="category" value="Science &amp; Technology"></div>
    </div>)HTML" +
           buttons + R"HTML(
    <div class="snackbar-list__items"></div>
  </div>
<script>
(function () {
  var save = document.getElementById('save');
  if (!save)
    return;
  var purple = 'rgb(145, 71, 255)';
  save.addEventListener('click', function () {
    var title = document.getElementById('title').value;
    var old = document.getElementById('edit-broadcast-title-formgroup-error');
    if (old)
      old.remove();
    if (!title) {
      var error = document.createElement('div');
      error.id = 'edit-broadcast-title-formgroup-error';
      error.textContent = 'A title is required';
      document.getElementById('edit-broadcast-title-formgroup').appendChild(error);
      return;
    }
    save.style.backgroundColor = 'rgb(58, 58, 61)';
    fetch('/stand-in/stream-info', { method: 'POST', headers: { 'Content-Type': 'application/json' },
                                     body: JSON.stringify({ title: title }) })
      .then(function (r) { return r.json(); })
      .then(function (answer) {
        save.style.backgroundColor = purple;
        var bar = document.createElement('div');
        bar.className = 'tw-snackbar';
        bar.style.backgroundColor = answer.saved ? 'rgb(0, 245, 147)' : 'rgb(235, 4, 0)';
        bar.textContent = answer.saved ? 'Saved' : 'Not saved';
        var list = document.querySelector('.snackbar-list__items');
        list.innerHTML = '';
        list.appendChild(bar);
      });
  });
})();
</script>
</body></html>)HTML";
}

} // namespace

TwitchStandIn::TwitchStandIn() : m_state(std::make_shared<State>()) {}

TwitchStandIn::~TwitchStandIn()
{
    stop();
}

QString TwitchStandIn::streamKey()
{
    return QStringLiteral("live_141981764_standin");
}

QString TwitchStandIn::videoUrl() const
{
    return baseUrl() + QStringLiteral("/videos/2718");
}

QByteArray TwitchStandIn::streamManagerPath(const QString &login)
{
    return "/popout/u/" + login.toUtf8() + "/stream-manager/edit-stream-info";
}

bool TwitchStandIn::start(QString *error)
{
    if (!m_platforms.start(error))
        return false;
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->base = m_platforms.baseUrl();
    }
    const std::shared_ptr<State> state = m_state;
    PlatformApiStandIn *platforms = &m_platforms;
    auto authorized = [platforms](const RecordedRequest &request) {
        const QByteArray authorization = request.header("Authorization");
        return request.header("Client-ID") == PlatformApiStandIn::twitchClientId().toUtf8() &&
               authorization.toLower().startsWith("bearer ") &&
               platforms->isTwitchAccessToken(QString::fromUtf8(authorization.mid(7)));
    };
    server().route("GET", "/helix/streams/key", [state, authorized](const RecordedRequest &request) {
        {
            QMutexLocker lock(&state->mutex);
            if (state->streamKeyReply)
                return *state->streamKeyReply;
        }
        if (!authorized(request))
            return unauthorized();
        if (request.queryValue(QStringLiteral("broadcaster_id")) != PlatformApiStandIn::twitchUserId())
            return Reply::json(R"({"error":"Forbidden","status":403,"message":"not the broadcaster"})", 403);
        const QJsonObject key{{QStringLiteral("stream_key"), streamKey()}};
        return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonArray{key}}}).toJson());
    });
    server().route("GET", "/helix/videos", [state, authorized](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        if (state->videosReply)
            return *state->videosReply;
        if (!authorized(request))
            return unauthorized();
        const QJsonObject video{{QStringLiteral("id"), QStringLiteral("2718")},
                                {QStringLiteral("user_id"), request.queryValue(QStringLiteral("user_id"))},
                                {QStringLiteral("url"), state->base + QStringLiteral("/videos/2718")}};
        return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("data"), QJsonArray{video}}}).toJson());
    });
    server().routePrefix("GET", "/popout/u/", [state](const RecordedRequest &request) {
        if (!request.path.endsWith("/stream-manager/edit-stream-info"))
            return Reply::withStatus(404, "not found");
        QMutexLocker lock(&state->mutex);
        return html(streamManagerPage(state->pageBinds));
    });
    server().route("POST", "/stand-in/stream-info", [state](const RecordedRequest &request) {
        const QString title = QJsonDocument::fromJson(request.body).object().value(QStringLiteral("title")).toString();
        QMutexLocker lock(&state->mutex);
        if (state->saveSucceeds)
            state->savedTitles.append(title);
        return Reply::json(state->saveSucceeds ? R"({"saved":true})" : R"({"saved":false})");
    });
    return true;
}

void TwitchStandIn::stop()
{
    m_platforms.stop();
}

bool TwitchStandIn::pointDeploymentAt(const QString &deploymentFile, const QString &globalIngest, QString *error) const
{
    if (!m_platforms.pointDeploymentAt(deploymentFile, error))
        return false;
    QFile source(deploymentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
    source.close();
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    hosts.insert(QStringLiteral("twitchDashboard"), m_platforms.baseUrl());
    if (!globalIngest.isEmpty())
        hosts.insert(QStringLiteral("twitchGlobalIngest"), globalIngest);
    deployment.insert(QStringLiteral("hosts"), hosts);
    QSaveFile target(deploymentFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(deployment).toJson()) < 0 ||
        !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void TwitchStandIn::setStreamKeyReply(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->streamKeyReply = reply;
}

void TwitchStandIn::setVideosReply(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->videosReply = reply;
}

void TwitchStandIn::setPageBinds(bool binds)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->pageBinds = binds;
}

void TwitchStandIn::setSaveSucceeds(bool succeeds)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->saveSucceeds = succeeds;
}

QStringList TwitchStandIn::savedTitles() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->savedTitles;
}

} // namespace vex::test
