#include "vex-ui-text.h"

#include "VEXToplevelView.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

QString vex_get_orignal_text(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

QSize vex_calculate_size_for_width(const QString &text, const QFont &font, int width)
{
    const QString plain = vex_get_orignal_text(text);
    const qreal leading = QFontMetrics(font).leading();
    QTextLayout layout(plain, font);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height + leading));
        height += leading + line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return QSize(qRound(widest), qRound(height));
}

QString vex_get_elided_text(const QString &text, const QFont &font, const QSize &size, bool singleLine)
{
    const QString plain = vex_get_orignal_text(text);
    const QFontMetrics metrics(font);
    if (singleLine)
        return metrics.elidedText(plain, Qt::ElideRight, size.width());

    const int leading = metrics.leading();
    QTextLayout layout(plain, font);
    int total = 0;
    bool fits = true;
    int keptChars = 0;
    int lastLineLength = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(size.width());
        total += leading + qRound(line.height());
        if (total > size.height()) {
            fits = false;
            break;
        }
        lastLineLength = line.textLength();
        keptChars += lastLineLength;
    }
    layout.endLayout();
    if (fits)
        return text;

    keptChars -= lastLineLength;
    if (keptChars <= 0)
        return metrics.elidedText(plain, Qt::ElideRight, size.width());
    return plain.left(keptChars) + metrics.elidedText(plain.mid(keptChars), Qt::ElideRight, size.width());
}

namespace {

constexpr const char *k_originalText = "$elided_text_orignal_text";
constexpr const char *k_showTooltip = "$elided_text_show_tooltip";

void applyElision(QLabel *label, const QString &text, const QSize &size, bool showTooltip)
{
    const QString elided = vex_get_elided_text(text, label->font(), size, !label->wordWrap());
    label->setText(elided);
    if (showTooltip && elided != text)
        label->setToolTip(text);
}

} // namespace

void vex_elided_text(QLabel *label, const QString &text, bool showTooltip)
{
    if (!label)
        return;
    VEXResizeWatcher *watcher = label->findChild<VEXResizeWatcher *>();
    if (!watcher) {
        watcher = new VEXResizeWatcher(label);
        QObject::connect(watcher, &VEXResizeWatcher::signalSizeChanged, label, [label, watcher](QSize size, QWidget *) {
            applyElision(label, watcher->property(k_originalText).toString(), size,
                         watcher->property(k_showTooltip).toBool());
        });
    }
    watcher->setProperty(k_originalText, text);
    watcher->setProperty(k_showTooltip, showTooltip);
    applyElision(label, text, label->size(), showTooltip);
}

void vex_elided_text(QLabel *label, bool showTooltip)
{
    if (label)
        vex_elided_text(label, label->text(), showTooltip);
}
