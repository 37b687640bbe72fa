/*
 * Sets list margins, shortens a store name and stamps the focus property on a search bar. Nothing
 * is remembered between calls, so a change of scroll bar, width or focus needs a new call.
 */
#include "picker-form-rules.h"

#include <vex-ui-css.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QScrollBar>

#include <algorithm>

namespace vudizara_picker {

void processScrollContentMarginRight(const QScrollBar *bar, QLayout *layout, bool barVisible, bool isProductList)
{
    if (!layout)
        return;
    // With a bar 8 wide, the right margin is 29 - 8 = 21.
    const int right = barVisible && bar ? kListRightMargin - bar->width() : kListRightMargin;
    layout->setContentsMargins(isProductList ? kListLeftMargin : kKeywordLeftMargin, 0, right, kListBottomMargin);
}

QString elidedStoreName(const QLabel *label, const QString &name, int width)
{
    // A negative width counts as 0.
    return QFontMetrics(label->font()).elidedText(name, Qt::ElideRight, std::max(0, width));
}

void setSearchBarFocus(QWidget *bar, bool focused)
{
    if (!bar)
        return;
    bar->setProperty("hasFocus", focused);
    for (QWidget *child : bar->findChildren<QWidget *>())
        child->setProperty("hasFocus", focused);
    vex_flush_style_recursive(bar, -1);
}

} // namespace vudizara_picker
