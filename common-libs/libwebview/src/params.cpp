// Browser parameters: a shared implementation behind fluent const setters.
#include "vex-browser-params.h"

#include <vex-http-request.h>

namespace vex::browser {

// The values live in a ParamsImpl held by shared pointer. The dialog and widget take that same
// object, so a change made by one of them can be read through the caller's Params.
Params::Params() : m_impl(std::make_shared<ParamsImpl>())
{
    m_impl->size = QSize(800, 600);
}

Params::Params(const std::shared_ptr<ParamsImpl> &impl) : m_impl(impl) {}

// Detaches: the new Params has its own ParamsImpl, and later setters on one do not touch the
// other. The parent is copied as a pointer, so both still name the same widget.
Params Params::copy() const
{
    return Params(std::make_shared<ParamsImpl>(*m_impl));
}

QString Params::cookieStoragePath() const
{
    return m_impl->cookieStoragePath;
}
QUrl Params::url() const
{
    return m_impl->url;
}
QIcon Params::icon() const
{
    return m_impl->icon;
}
QString Params::title() const
{
    return m_impl->title;
}
QColor Params::initBkgColor() const
{
    return m_impl->initBkgColor;
}
// Null stands for no parent; the setter stores it as an empty slot.
QWidget *Params::parent() const
{
    return m_impl->parent.value_or(nullptr);
}
// The constructor fills the slot with the same 800 by 600, so the fallback counts just for a
// ParamsImpl whose slot is empty.
QSize Params::size() const
{
    return m_impl->size.value_or(QSize(800, 600));
}
QString Params::script() const
{
    return m_impl->script.value_or(QString());
}
QString Params::css() const
{
    return m_impl->css.value_or(QString());
}
QMap<QString, QString> Params::headers() const
{
    return m_impl->headers.value_or(QMap<QString, QString>());
}
// An unset slot reads as allowed. Code that must tell unset from an explicit choice, such as the
// dialog, looks at the slot itself.
bool Params::allowPopups() const
{
    return m_impl->allowPopups.value_or(true);
}
bool Params::autoSetTitle() const
{
    return m_impl->autoSetTitle.value_or(true);
}
bool Params::showAtLoadEnded() const
{
    return m_impl->showAtLoadEnded.value_or(false);
}

// The setters can be const because they change the shared ParamsImpl, not the pointer to it. They
// return this object for chaining, so on a temporary the reference is good just until the end of
// the full expression; store the result as a Params value.
const Params &Params::cookieStoragePath(const QString &path) const
{
    m_impl->cookieStoragePath = path;
    return *this;
}

const Params &Params::url(const QString &url) const
{
    // Tolerant parsing repairs common slips in typed text, for example a space becomes %20.
    m_impl->url = QUrl(url, QUrl::TolerantMode);
    return *this;
}

const Params &Params::url(const QUrl &url) const
{
    m_impl->url = url;
    return *this;
}

const Params &Params::hmacUrl(const QString &url, const QByteArray &key) const
{
    return hmacUrl(QUrl(url, QUrl::TolerantMode), key);
}

const Params &Params::hmacUrl(const QUrl &url, const QByteArray &key) const
{
    // Just the finished URL is kept; the key is not stored, so a later change of the URL needs a
    // new call.
    m_impl->url = vex::http::buildHmacUrl(url, key);
    return *this;
}

const Params &Params::icon(const QIcon &icon) const
{
    m_impl->icon = icon;
    return *this;
}

const Params &Params::title(const QString &title) const
{
    m_impl->title = title;
    return *this;
}

const Params &Params::initBkgColor(const QColor &color) const
{
    m_impl->initBkgColor = color;
    return *this;
}

const Params &Params::parent(QWidget *parent) const
{
    // A null parent empties the slot instead of storing a null pointer in it.
    if (parent)
        m_impl->parent = parent;
    else
        m_impl->parent.reset();
    return *this;
}

const Params &Params::size(const QSize &size) const
{
    m_impl->size = size;
    return *this;
}

namespace {

// Keeps one rule for optional values: a slot is either empty or holds something usable. Passing an
// empty value takes back an earlier one, so script("x") followed by script("") leaves no script.
template <typename T> void setOrReset(std::optional<T> &slot, const T &value, bool set)
{
    if (set)
        slot = value;
    else
        slot.reset();
}

} // namespace

const Params &Params::script(const QString &script) const
{
    setOrReset(m_impl->script, script, !script.isEmpty());
    return *this;
}

const Params &Params::css(const QString &css) const
{
    setOrReset(m_impl->css, css, !css.isEmpty());
    return *this;
}

const Params &Params::headers(const QMap<QString, QString> &headers) const
{
    setOrReset(m_impl->headers, headers, !headers.isEmpty());
    return *this;
}

const Params &Params::allowPopups(bool allow) const
{
    // Stored even when false, because an unset slot means something else: the dialog turns unset
    // into true but leaves false alone.
    m_impl->allowPopups = allow;
    return *this;
}

const Params &Params::autoSetTitle(bool autoSet) const
{
    m_impl->autoSetTitle = autoSet;
    return *this;
}

const Params &Params::showAtLoadEnded(bool show) const
{
    // False empties the slot, which the getter reads as false again.
    setOrReset(m_impl->showAtLoadEnded, true, show);
    return *this;
}

const Params &Params::urlChanged(const UrlChangedCallback &callback) const
{
    // An empty function clears the slot, as it does for the other callbacks. The widget therefore
    // tests the slot alone before it calls what is inside.
    setOrReset(m_impl->urlChanged, callback, bool(callback));
    return *this;
}

const Params &Params::loadEnded(const LoadEndedCallback &callback) const
{
    setOrReset(m_impl->loadEnded, callback, bool(callback));
    return *this;
}

const Params &Params::msgReceived(const MsgReceivedCallback &callback) const
{
    setOrReset(m_impl->msgReceived, callback, bool(callback));
    return *this;
}

const Params &Params::browserDone(const BrowserDoneCallback &callback) const
{
    setOrReset(m_impl->browserDone, callback, bool(callback));
    return *this;
}

} // namespace vex::browser
