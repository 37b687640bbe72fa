// Alert texts, buttons and actions of an error record, and its display on the main thread.

#include "error-handler-internal.h"
#include "frontend-internal.h"

#include <VEXAlertView.h>
#include <vex-deployment.h>

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QThread>
#include <QUrl>

#include <memory>
#include <mutex>

using namespace vex::errorhandler;

namespace {
// The lazy capture ends at the nearest closing braces, so "{{a}} and {{b}}" gives the names a and
// b.
const QRegularExpression &placeholderPattern()
{
    static const QRegularExpression re(QStringLiteral("\\{\\{(.+?)\\}\\}"));
    return re;
}

const QRegularExpression &trPattern()
{
    static const QRegularExpression re(QStringLiteral("tr\\(\"(.+?)\"\\)"));
    return re;
}

// The entry's own err.arg wins over context.args: "[a, b]" gives two arguments, plain text gives
// one, and "[]" gives one empty argument.
QStringList argumentsOf(const QJsonObject &entry, const VEXErrorHandler::ExtraData &context)
{
    const QString arg = stringAt(entry, QStringLiteral("err.arg"));
    if (arg.isEmpty())
        return context.args;
    if (arg.startsWith(QLatin1Char('[')) && arg.endsWith(QLatin1Char(']'))) {
        QStringList parts = arg.mid(1, arg.size() - 2).split(QLatin1Char(','));
        for (QString &part : parts)
            part = part.trimmed();
        return parts;
    }
    return {arg};
}

// Asks the matched entry first, then the extra object of each section in search order.
QString inheritValueString(const QString &keyPath, const QJsonObject &root, const QStringList &order,
                           const VEXErrorHandler::RetData &record)
{
    if (root.isEmpty())
        return {};
    QString text = stringAt(record.matchedEntry, keyPath);
    if (text.isEmpty()) {
        for (const QString &section : order) {
            const QJsonValue value = valueAt(root, section + QStringLiteral(".extra.") + keyPath);
            // The first string found ends the search even when it is empty, so a section can blank
            // a text it would otherwise inherit.
            if (value.isString()) {
                text = value.toString();
                break;
            }
        }
    }
    if (!text.isEmpty()) {
        // Values go in before the translation, so a key may hold a placeholder: "help.{{x}}" with
        // x = "a" is looked up as "help.a".
        replaceValString(text, record.extraData.values, false);
        transTrString(text, true);
    }
    if (text.isEmpty())
        vex_warn(false, kModule, __FILE__, __LINE__, 4,
                 "%s %s found alert special text failed errorCode:%lld, key path: %s", "Error handler",
                 order.value(0).toUtf8().constData(),
                 static_cast<long long>(intAt(record.matchedEntry, QStringLiteral("err.vexilCode"), 0)),
                 keyPath.toUtf8().constData());
    return text;
}

// The values for alert text: those from a server reply HTML-escaped.
QMap<QString, QString> alertValues(const VEXErrorHandler::ExtraData &context, bool *escaped)
{
    QMap<QString, QString> values = context.values;
    for (const QString &name : context.replyValueNames) {
        auto it = values.find(name);
        if (it == values.end())
            continue;
        const QString safe = it.value().toHtmlEscaped();
        // Only a value that escaping changes sets the flag: "R&D" becomes "R&amp;D" and needs rich
        // text, while "abc" can stay plain text.
        if (safe != it.value() && escaped)
            *escaped = true;
        it.value() = safe;
    }
    return values;
}

bool isWebUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
} // namespace

namespace vex::errorhandler {
// Asks the handler's own strings first, then Qt's translators. Qt hands back the source text when
// it has no translation, so an unknown key returns unchanged, which getOriginalAlertString relies
// on.
QString translate(const QString &key)
{
    QString text;
    if (VEXErrorHandler::instance()->getTranslateString(key, text))
        return text;
    const QByteArray utf8 = key.toUtf8();
    return QCoreApplication::translate("VEXErrorHandler", utf8.constData());
}

// Turns "a%20b" into "a%%20b"; printLog undoes this before it writes an address or key.
QString doublePercent(QString text)
{
    return text.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

void replaceValString(QString &text, const QMap<QString, QString> &values, bool eraseUnknown)
{
    // Matches are read from an unedited copy, so replacements do not shift the scan, and a
    // placeholder that only a value brings in is left as it stands.
    const QString original = text;
    auto it = placeholderPattern().globalMatch(original);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString name = match.captured(1);
        if (values.contains(name))
            text.replace(match.captured(0), values.value(name));
        else if (eraseUnknown)
            text.remove(match.captured(0));
    }
}

// With whole set, the finished text is looked up as a key once more; a sentence that is no known
// key passes through unchanged.
void transTrString(QString &text, bool whole)
{
    const QString original = text;
    auto it = trPattern().globalMatch(original);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        text.replace(match.captured(0), translate(match.captured(1)));
    }
    if (whole)
        text = translate(text);
}
} // namespace vex::errorhandler

// Returns the message and the key to record for it. A translation equal to its key counts as
// missing; then the text at textPath serves as both, and failing that the bare key. An
// untranslated "A.B" with the text "Failed" gives "Failed" twice.
std::pair<QString, QString> VEXErrorHandler::getOriginalAlertString(const QJsonObject &entry, const QString &keyPath,
                                                                    const QString &textPath)
{
    const QString key = stringAt(entry, keyPath);
    const QString translated = translate(key);
    if (!key.isEmpty() && translated != key)
        return {translated, key};
    const QString text = stringAt(entry, textPath);
    if (!text.isEmpty())
        return {text, text};
    return {key, key};
}

// Adds the context's append lines to the message, then fills the whole through transAndDealValStr.
// An empty message stays empty and gets no lines. Duplicate lines are removed in the caller's own
// context.
QString VEXErrorHandler::dealOriginalAlertString(const QString &message, const QJsonObject &entry, ExtraData &context)
{
    if (message.isEmpty())
        return message;
    context.appendList.removeDuplicates();
    bool escaped = false;
    const QMap<QString, QString> values = alertValues(context, &escaped);
    QStringList used;
    for (const QString &line : context.appendList) {
        // A line without placeholders is always added. One with placeholders needs a value for at
        // least one of them, so "Reason: {{reason}}" is dropped when no reason is known.
        if (!placeholderPattern().match(line).hasMatch()) {
            used.append(line);
            continue;
        }
        QString filled = line;
        bool replaced = false;
        auto it = placeholderPattern().globalMatch(line);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            if (values.contains(match.captured(1))) {
                filled.replace(match.captured(0), values.value(match.captured(1)));
                replaced = true;
            }
        }
        if (replaced)
            used.append(filled);
    }
    QString text = message;
    if (!used.isEmpty())
        text += QLatin1Char('\n') + used.join(context.appendJoin);
    // Escaped values read right only as rich text; without the qt tag the user could see "&amp;"
    // in place of "&".
    if (escaped && !used.isEmpty() && !Qt::mightBeRichText(text))
        text = QStringLiteral("<qt>%1</qt>").arg(text);
    return transAndDealValStr(text, entry, context);
}

QString &VEXErrorHandler::transAndDealValStr(QString &text, const QJsonObject &entry, const ExtraData &context)
{
    // Arguments go in before the named values, so a "%1" inside a value filled below is not taken
    // for an argument marker. A text without "%1" gets no arguments, even if it holds "%2".
    if (text.contains(QStringLiteral("%1"))) {
        const QStringList args = argumentsOf(entry, context);
        for (int i = 1; i <= args.size(); ++i) {
            // With arguments a and b, "%1 of %2" becomes "a of %2" and then "a of b". The test
            // skips surplus arguments.
            if (text.contains(QLatin1Char('%') + QString::number(i)))
                text = text.arg(args.at(i - 1));
        }
    }
    bool escaped = false;
    replaceValString(text, alertValues(context, &escaped), false);
    transTrString(text, false);
    if (escaped && !Qt::mightBeRichText(text))
        text = QStringLiteral("<qt>%1</qt>").arg(text);
    // Rich text shows a line break as a space, so breaks become br tags. This follows the
    // wrapping, which may just have made the text rich.
    if (Qt::mightBeRichText(text))
        text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return text;
}

// The buttons are JSON text inside a string, not a nested array. Text that does not parse, or is
// no array, gives an empty list, and the alert gets a single Ok.
QJsonArray VEXErrorHandler::getButtonsObj(const QJsonObject &entry)
{
    const QString text = stringAt(entry, QStringLiteral("err.buttons"));
    if (text.isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    return doc.isArray() ? doc.array() : QJsonArray();
}

// Fills the buttons and their actions and returns the style that showAlertInMain compares with
// Normal. For the link and code types it also appends to record.alertMsg, so a second call on the
// same record would append again.
int VEXErrorHandler::getButtonAndMsgDatas(ButtonMap &actions, ButtonMap &buttons, RetData &record)
{
    int style = 0;
    QString helpText;
    QString helpLink;
    const auto standardButtons = QMetaEnum::fromType<QDialogButtonBox::StandardButtons>();
    if (record.alertType == Error || record.alertType == Normal) {
        style = record.alertType;
        for (const QJsonValue &value : getButtonsObj(record.matchedEntry)) {
            const QJsonObject element = value.toObject();
            const QString name = element.value("button").toString();
            bool ok = false;
            const int button = name.isEmpty() ? 0 : standardButtons.keyToValue(name.toUtf8().constData(), &ok);
            // An empty name leaves ok false and so counts as undefined too. One bad element drops
            // the whole button list, and Ok takes its place.
            if (!ok || button == QDialogButtonBox::NoButton) {
                vex_error(false, kModule, __FILE__, __LINE__, 2, "%s buttons btn is undefined, errorCode: %i",
                          "Error handler", static_cast<int>(record.vexilCode));
                buttons.clear();
                break;
            }
            const auto standard = static_cast<QDialogButtonBox::StandardButton>(button);
            QString text = element.contains("tr") ? translate(element.value("tr").toString()) : QString();
            if (text.isEmpty())
                text = translate(name);
            buttons.insert(standard, text);
            actions.insert(standard, element.value("action").toString());
        }
    } else {
        const QJsonObject root = instance()->getRootObj();
        const QStringList order = getInheritList(root, record.extraData.apiKey);
        auto text = [&](const char *path) {
            return inheritValueString(QString::fromLatin1(path), root, order, record);
        };
        auto addThirdLink = [&](const QString &linkText, const QString &link) {
            if (linkText.isEmpty() || link.isEmpty())
                return;
            record.alertMsg += QStringLiteral("<br><br><a href='%1' style='color:#effc35; text-decoration:none'>")
                                   .arg(link.toHtmlEscaped()) +
                               linkText + QStringLiteral("</a>");
            // mightBeRichText looks for a tag only before the first line break, so a message of
            // several lines could pass for plain text despite its link.
            if (!Qt::mightBeRichText(record.alertMsg))
                record.alertMsg = QStringLiteral("<qt>%1</qt>").arg(record.alertMsg);
        };
        switch (record.alertType) {
        case Error_Blog:
            helpText = text("alert.error.blogText");
            helpLink = text("alert.error.blogLink");
            break;
        case Error_Link:
            addThirdLink(text("alert.error.thirdLinkText"), text("alert.error.thirdLink"));
            break;
        case Error_Blog_Link:
            helpText = text("alert.error.blogText");
            helpLink = text("alert.error.blogLink");
            addThirdLink(text("alert.error.thirdLinkText"), text("alert.error.thirdLink"));
            break;
        default:
            style = Normal;
            record.alertMsg += text("alert.normal.codeText");
            if (record.alertType == Normal_Code_Blog) {
                helpText = text("alert.normal.blogText");
                helpLink = text("alert.normal.blogLink");
            } else if (record.alertType == Normal_Code_Link) {
                helpText = text("alert.normal.thirdLinkText");
                helpLink = text("alert.normal.thirdLink");
            }
            break;
        }
        // The message is processed again because the parts added above have not yet had their
        // arguments filled or their line breaks converted.
        transAndDealValStr(record.alertMsg, record.matchedEntry, record.extraData);
        buttons.insert(QDialogButtonBox::Ok, translate(QStringLiteral("Ok")));
        if (!helpText.isEmpty()) {
            buttons.insert(QDialogButtonBox::Help, helpText);
            // An empty helpLink leaves the bare "open.", which getButtonOpenUrl turns down, so the
            // button opens nothing.
            actions.insert(QDialogButtonBox::Help, QStringLiteral("open.") + helpLink);
        }
    }
    if (buttons.isEmpty())
        buttons.insert(QDialogButtonBox::Ok, translate(QStringLiteral("Ok")));
    return style;
}

// Resolves "open.key" to an address: values are put into the key, the key is translated, then the
// deployment setting is tried. A web address in place of the key works too, as translate returns
// unknown text unchanged.
QString VEXErrorHandler::getButtonOpenUrl(const QString &action, const QMap<QString, QString> &values)
{
    static const QString prefix = QStringLiteral("open.");
    if (!action.startsWith(prefix) || action.size() == prefix.size())
        return {};
    QString key = action.mid(prefix.size());
    replaceValString(key, values, false);
    QString url = translate(key);
    // A help page that no locale data holds is a deployment setting under the same key.
    if (!isWebUrl(url)) {
        const QString page =
            vex_deployment_settings().value(QStringLiteral("helpPages")).toObject().value(key).toString();
        if (!page.isEmpty())
            url = page;
    }
    // Whatever its source, the result must be an http or https address with a host, since the
    // desktop's URL handler would take other schemes too.
    if (!isWebUrl(url)) {
        vex_warn(false, kModule, __FILE__, __LINE__, 1, "%s buttons action is no web address", "Error handler");
        return {};
    }
    return url;
}

bool VEXErrorHandler::dealAlertAction(const QString &action, const QMap<QString, QString> &values)
{
    const QString url = getButtonOpenUrl(action, values);
    if (url.isEmpty())
        return false;
    vex_info(false, kModule, __FILE__, __LINE__, 2, "%s buttons open url:%s", "Error handler",
             url.toUtf8().constData());
    return QDesktopServices::openUrl(QUrl(url));
}

// Shows widgets, so it must run on the application's main thread; directShowAlert sees to that. A
// suppressed or unmatched record shows nothing and keeps its clickedButton.
void VEXErrorHandler::showAlertInMain(RetData &record, QWidget *parent)
{
    if (record.suppressed || !record.isMatched)
        return;
    ButtonMap actions;
    ButtonMap buttons;
    // Has to run before alertMsg is used below, as it may extend that text.
    const int style = getButtonAndMsgDatas(actions, buttons, record);
    const QString title = translate(stringAt(record.matchedEntry, QStringLiteral("err.title"), "Alert.Title"));
    QDialogButtonBox::StandardButton pressed;
    if (style == Normal)
        pressed = VEXAlertView::warning(parent, title, record.alertMsg, buttons);
    else
        pressed = vex_alert_error_message(parent, title, record.alertMsg, QString::number(record.vexilCode), buttons);
    record.clickedButton = pressed;
    dealAlertAction(actions.value(pressed), record.extraData.values);
}

// May be called from any thread and waits until the alert is closed or the program quits. Without
// an application object nothing is shown and the record's present button is returned.
int VEXErrorHandler::directShowAlert(RetData &record, QWidget *parent)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return record.clickedButton;
    if (QThread::currentThread() == app->thread()) {
        showAlertInMain(record, parent);
        return record.clickedButton;
    }
    // The queued show works on a copy it shares with this call: once the call has
    // returned (the program quits) the show is cancelled, and a show already under
    // way writes into its copy, never into the caller's record.
    struct PendingShow
    {
        std::mutex mutex;
        RetData record;
        QEventLoop *loop = nullptr;
        bool cancelled = false;
        bool shown = false;
    };
    // The queued call and this one each hold a reference, so the state outlives whichever ends
    // first.
    const auto pending = std::make_shared<PendingShow>();
    pending->record = record;
    QEventLoop loop;
    pending->loop = &loop;
    // If the parent is deleted while the show is queued, this reads null and the alert gets no
    // parent.
    QPointer<QWidget> parentPtr(parent);
    // Queued, so that the quit is delivered inside exec. A direct quit arriving before exec would
    // be lost and leave this thread waiting.
    QObject::connect(app, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        app,
        [pending, parentPtr]() {
            {
                // The lock covers only the test. Held during the show, it would keep a cancelling
                // caller waiting until the alert was closed.
                std::lock_guard lock(pending->mutex);
                if (pending->cancelled)
                    return;
            }
            showAlertInMain(pending->record, parentPtr.data());
            std::lock_guard lock(pending->mutex);
            pending->shown = true;
            // The loop lives on the caller's stack. The caller clears this pointer under the same
            // lock before it returns, so a non-null pointer still has its loop.
            if (pending->loop)
                QMetaObject::invokeMethod(pending->loop, &QEventLoop::quit, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    loop.exec();
    std::lock_guard lock(pending->mutex);
    pending->cancelled = true;
    pending->loop = nullptr;
    // Copied only after a finished show; one still open may be writing to its copy, so the
    // caller's record then stays as it was.
    if (pending->shown)
        record = pending->record;
    return record.clickedButton;
}

// Returns the record with the clicked button in it, and blocks while the alert is open.
VEXErrorHandler::RetData VEXErrorHandler::showAlert(const NetworkData &reply, const QString &apiKey,
                                                    const QString &customErrName, const ExtraData &extra,
                                                    QWidget *parent)
{
    RetData record = getAlertString(reply, apiKey, customErrName, extra);
    directShowAlert(record, parent);
    return record;
}

VEXErrorHandler::RetData VEXErrorHandler::showAlertByVexilCode(ErrCode code, const QString &apiKey,
                                                               const QString &customErrName, const ExtraData &extra,
                                                               QWidget *parent)
{
    RetData record = getAlertStringByVexilCode(code, apiKey, customErrName, extra);
    directShowAlert(record, parent);
    return record;
}

// The name comes before apiKey here, unlike in the other show methods; both are strings, so
// swapped arguments still compile.
VEXErrorHandler::RetData VEXErrorHandler::showAlertByCustomErrName(const QString &customErrName, const QString &apiKey,
                                                                   const ExtraData &extra, QWidget *parent)
{
    RetData record = getAlertStringByCustomErrName(customErrName, apiKey, extra);
    directShowAlert(record, parent);
    return record;
}

VEXErrorHandler::RetData VEXErrorHandler::showAlertByErrCode(const QString &errCode, const QString &apiKey,
                                                             const QString &customErrName, const ExtraData &extra,
                                                             QWidget *parent)
{
    RetData record = getAlertStringByErrCode(errCode, apiKey, customErrName, extra);
    directShowAlert(record, parent);
    return record;
}
