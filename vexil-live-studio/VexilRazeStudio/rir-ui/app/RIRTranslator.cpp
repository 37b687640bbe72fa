/*
 * Looks a text up in the error handler's texts, then through the application's TranslateString,
 * and, only when no RIRApp exists, through Str. The first hit wins, and the source text itself is
 * the last resort.
 */
#include "RIRTranslator.h"

#include "RIRApp.h"

#include <VEXErrorHandler.h>

QString RIRTranslator::translate(const char *, const char *sourceText, const char *, int) const
{
    if (!sourceText)
        return {};
    QString key = QString::fromUtf8(sourceText);
    // Spaces leave only the lookup key; the fallback at the end returns the source text with its
    // spaces.
    key.remove(QLatin1Char(' '));

    QString text;
    if (VEXErrorHandler::instance()->getTranslateString(key, text))
        return text;

    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const QByteArray utf8 = key.toUtf8();
    const char *out = nullptr;
    if (app && app->TranslateString(utf8.constData(), &out) && out) {
        text = QString::fromUtf8(out);
        if (key == QLatin1String("Dialog.About.Button.Forums"))
            text.replace(QLatin1String("VEXIL"), QLatin1String("RIR"));
        return text;
    }
    if (app)
        vex_report_missing_text(key);
    // Without the studio's application object (a tool or a window test) the texts Str is given.
    if (!app) {
        const char *found = Str(utf8.constData());
        // Getting the same pointer back counts as no text found.
        if (found != utf8.constData())
            return QString::fromUtf8(found);
    }
    return QString::fromUtf8(sourceText);
}
