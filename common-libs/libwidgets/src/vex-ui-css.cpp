/*
 * Loads style sheets from Qt resources by name and applies them to one widget or to the whole
 * application. The names in use, and the raw sheets for the application, are kept as dynamic
 * properties, so the add functions can extend the lists and rebuild the full sheet through the set
 * functions. The flush functions make Qt evaluate the style again after a property has changed.
 */
#include "vex-ui-css.h"

#include <QApplication>
#include <QFile>
#include <QStyle>
#include <QWidget>

namespace {

const QStringList g_css_prefixs = {QStringLiteral(":/resource/css/%1.css"), QStringLiteral(":/css/%1.css")};

constexpr const char *k_cssNames = "$.QWidget.cssNames";
constexpr const char *k_csses = "$.QWidget.csses";

bool readText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

QString vex_load_css(const QStringList &names)
{
    QString result;
    for (const QString &name : names) {
        QString text;
        if (name.startsWith(QLatin1String(":/"))) {
            if (readText(name, &text))
                result += text;
            continue;
        }
        // A plain name is tried under each prefix and the first file that opens wins: "button"
        // means :/resource/css/button.css, then :/css/button.css. A name found nowhere adds
        // nothing and raises no error.
        for (const QString &prefix : g_css_prefixs) {
            if (readText(prefix.arg(name), &text)) {
                result += text;
                break;
            }
        }
    }
    return result;
}

void vex_set_css(QWidget *widget, const QStringList &names)
{
    if (!widget)
        return;
    widget->setProperty(k_cssNames, names);
    const QString text = vex_load_css(names);
    // Qt only stores a changed sheet while neither the widget nor any child is polished yet, and
    // goes on using the old sheet it has already parsed for them, so the change would never show.
    // Polished first, the change re-polishes them.
    if (!widget->styleSheet().isEmpty() && widget->styleSheet() != text &&
        !widget->testAttribute(Qt::WA_WState_Polished))
        widget->ensurePolished();
    widget->setStyleSheet(text);
}

void vex_add_css(QWidget *widget, const QStringList &names)
{
    if (!widget)
        return;
    QStringList all = widget->property(k_cssNames).toStringList();
    // Duplicates are kept, so a name added twice has its text loaded twice.
    all += names;
    vex_set_css(widget, all);
}

void vex_set_global_css(const QStringList &names, const QStringList &csses)
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    app->setProperty(k_csses, csses);
    app->setProperty(k_cssNames, names);
    // The files come after the raw sheets, so on equal specificity their rules win.
    app->setStyleSheet(csses.join(QLatin1Char(' ')) + vex_load_css(names));
}

void vex_add_global_css(const QStringList &names, const QStringList &csses)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QStringList allNames = app->property(k_cssNames).toStringList();
    QStringList allCsses = app->property(k_csses).toStringList();
    allNames += names;
    allCsses += csses;
    vex_set_global_css(allNames, allCsses);
}

void vex_flush_style(QWidget *widget)
{
    if (!widget)
        return;
    QStyle *style = widget->style();
    // Qt does not match property selectors again when a dynamic property changes; unpolishing and
    // polishing forces it to.
    style->unpolish(widget);
    style->polish(widget);
}

void vex_flush_style(QWidget *widget, const char *property, const QVariant &value)
{
    if (!widget)
        return;
    widget->setProperty(property, value);
    vex_flush_style(widget);
}

void vex_flush_style_if_visible(QWidget *widget, const char *property, const QVariant &value)
{
    // For a hidden widget the property is not even stored, so the caller must set it again once
    // the widget is shown.
    if (!widget || !widget->isVisible())
        return;
    vex_flush_style(widget, property, value);
}

// Depth 0 restyles the widget and its direct children, depth 1 adds the grandchildren, and so on.
// A negative depth does not meet the zero case on its way down, so it covers the whole subtree.
void vex_flush_style_recursive(QWidget *widget, int depth)
{
    if (!widget)
        return;
    vex_flush_style(widget);
    for (QObject *child : widget->children()) {
        if (!child->isWidgetType())
            continue;
        auto *w = static_cast<QWidget *>(child);
        if (depth == 0)
            vex_flush_style(w);
        else
            vex_flush_style_recursive(w, depth - 1);
    }
}

void vex_flush_style_recursive(QWidget *widget, const char *property, const QVariant &value, int depth)
{
    if (!widget)
        return;
    // Only the top widget gets the property; the descendants are just restyled, which serves
    // selectors that test an ancestor.
    widget->setProperty(property, value);
    vex_flush_style_recursive(widget, depth);
}
