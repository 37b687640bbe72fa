#pragma once
// The picker form's cosmetic rules (main thread): list content margins that
// follow the list's vertical scroll bar, the store name elided to its row,
// and the search bars' focus mark for the style sheet.
#include <QString>

class QLabel;
class QLayout;
class QScrollBar;
class QWidget;

namespace vudizara_picker {

constexpr int kListLeftMargin = 24;
constexpr int kKeywordLeftMargin = 29;
constexpr int kListRightMargin = 29;
constexpr int kListBottomMargin = 20;

// The list's content margins: (24 for product lists, 29 for the keyword
// list; 0; 29, less the bar's width while the bar shows; 20).
void processScrollContentMarginRight(const QScrollBar *bar, QLayout *layout, bool barVisible, bool isProductList);

// The name elided at its end to width with the label's font.
QString elidedStoreName(const QLabel *label, const QString &name, int width);

// "hasFocus" on the bar and every child, re-polished.
void setSearchBarFocus(QWidget *bar, bool focused);

} // namespace vudizara_picker
