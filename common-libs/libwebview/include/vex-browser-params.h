/*
 * Carries the settings of a browser window from the caller to the code that builds it. A Params is
 * only a handle: its setters fill a ParamsImpl held by shared pointer, and getters share the
 * setters' names, told apart by their arguments. Since constness covers the handle and not the
 * settings, a function given a const Params can still change what every other handle sees; copy()
 * is the way to detach.
 */
#pragma once

// vex::browser::Params: the description of a browser widget or dialog. Copies share one
// implementation; the setters are const and return the same object for chaining.

#include "vex-browser-main.h"

#include <QColor>
#include <QIcon>
#include <QJsonObject>
#include <QMap>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "vex-webview-export.h"

VEX_WEBVIEW_BEGIN_EXPORTS

namespace vex::browser {

class Browser;

using UrlChangedCallback = std::function<void(Browser *, const QString &, const QList<Cookie> &)>;
using LoadEndedCallback = std::function<void(Browser *)>;
using MsgReceivedCallback = std::function<void(Browser *, const QString &, const QJsonObject &)>;
using BrowserDoneCallback = std::function<void(Browser *, int)>;

// An empty optional means "not set", which differs from a stored false, null or empty value. The
// getters return plain values and can't show that difference; code that needs it has to look here
// through impl().
struct ParamsImpl
{
    QString cookieStoragePath;
    QUrl url;
    QIcon icon;
    QString title;
    QColor initBkgColor = Qt::white;
    // A plain pointer: it neither owns the widget nor is cleared when the widget is destroyed.
    std::optional<QWidget *> parent;
    std::optional<QSize> size;
    std::optional<QString> script;
    std::optional<QString> css;
    std::optional<QMap<QString, QString>> headers;
    std::optional<bool> allowPopups;
    std::optional<bool> autoSetTitle;
    std::optional<bool> showAtLoadEnded;
    std::optional<UrlChangedCallback> urlChanged;
    std::optional<LoadEndedCallback> loadEnded;
    std::optional<MsgReceivedCallback> msgReceived;
    std::optional<BrowserDoneCallback> browserDone;
};

class Params
{
public:
    Params();
    // Wraps an existing implementation without cloning it, so the new handle shares its settings
    // with the others.
    Params(const std::shared_ptr<ParamsImpl> &impl);
    Params(const Params &) = default;
    Params &operator=(const Params &) = default;
    ~Params() = default;

    // A new, unshared implementation with the same settings.
    Params copy() const;
    const std::shared_ptr<ParamsImpl> &impl() const { return m_impl; }

    QString cookieStoragePath() const;
    QUrl url() const;
    QIcon icon() const;
    QString title() const;
    QColor initBkgColor() const;
    QWidget *parent() const;
    QSize size() const;
    QString script() const;
    QString css() const;
    QMap<QString, QString> headers() const;
    bool allowPopups() const;
    bool autoSetTitle() const;
    bool showAtLoadEnded() const;

    const Params &cookieStoragePath(const QString &path) const;
    const Params &url(const QString &url) const;
    const Params &url(const QUrl &url) const;
    const Params &hmacUrl(const QString &url, const QByteArray &key) const;
    const Params &hmacUrl(const QUrl &url, const QByteArray &key) const;
    const Params &icon(const QIcon &icon) const;
    const Params &title(const QString &title) const;
    const Params &initBkgColor(const QColor &color) const;
    const Params &parent(QWidget *parent) const;
    const Params &size(const QSize &size) const;
    const Params &script(const QString &script) const;
    const Params &css(const QString &css) const;
    const Params &headers(const QMap<QString, QString> &headers) const;
    const Params &allowPopups(bool allow) const;
    const Params &autoSetTitle(bool autoSet) const;
    const Params &showAtLoadEnded(bool show) const;
    const Params &urlChanged(const UrlChangedCallback &callback) const;
    const Params &loadEnded(const LoadEndedCallback &callback) const;
    const Params &msgReceived(const MsgReceivedCallback &callback) const;
    const Params &browserDone(const BrowserDoneCallback &callback) const;

private:
    std::shared_ptr<ParamsImpl> m_impl;
};

} // namespace vex::browser

// Pops the visibility pushed above. Without it, declarations in headers included afterwards would
// be exported as well.
VEX_WEBVIEW_END_EXPORTS
