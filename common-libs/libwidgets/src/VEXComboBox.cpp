/*
 * Shows a combo box whose popup rows are covered by label widgets that carry their state as
 * properties for styling. Before each popup the box gives every row without a label a new one, and
 * a filter on the popup window sizes and elides the labels when that window shows. The list view
 * then passes selection, scroll and data changes on to the labels, while each label tracks its own
 * hover state. The editable variant first matches the typed text to a row and then takes the same
 * path.
 */
#include "VEXComboBox.h"

#include "vex-ui-css.h"
#include "vex-ui-step.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QStylePainter>
#include <QWheelEvent>

namespace {

// Places the row labels when the popup window shows.
class VEXComboBoxListViewResize : public QObject
{
public:
    VEXComboBoxListViewResize(VEXComboBoxListView *view, QObject *parent) : QObject(parent), m_view(view) {}
    ~VEXComboBoxListViewResize() override = default;

protected:
    // Runs on the popup window's Show event because the popup has its final width by then. The
    // event is passed on, so showing continues as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && m_view && m_view->model()) {
            const int popupWidth = m_view->window()->width();
            for (int row = 0; row < m_view->model()->rowCount(); ++row) {
                const QModelIndex index = m_view->model()->index(row, m_view->modelColumn());
                // Rows without a label of this type are skipped, so other index widgets keep their
                // own geometry.
                auto *label = qobject_cast<VEXComboBoxListViewLabel *>(m_view->indexWidget(index));
                if (!label)
                    continue;
                QRect rect = m_view->visualRect(index);
                // The label spans the view's contents, while eliding below works from the width of
                // the whole popup window.
                rect.setWidth(m_view->contentsRect().width());
                label->setGeometry(rect);
                label->updateText(popupWidth);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    VEXComboBoxListView *m_view;
};

} // namespace

VEXComboBox::VEXComboBox(QWidget *parent) : QComboBox(parent)
{
    // Remembers the application-wide animation setting, since showPopup switches it off and
    // hidePopup has to put it back.
    m_animateComboWasEnabled = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    auto *view = new VEXComboBoxListView(this);
    view->setObjectName(QStringLiteral("VEXComboBoxListView"));
    auto *resize = new VEXComboBoxListViewResize(view, this);
    setView(view);
    // setView moves the view into the popup container, so window() gives the popup only after that
    // call. Asked earlier, it would give the window that holds the combo box, and the flags below
    // would land there.
    QWidget *popup = view->window();
    popup->setWindowFlags(popup->windowFlags() | Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    popup->setAttribute(Qt::WA_TranslucentBackground);
    popup->installEventFilter(resize);
    setMaxVisibleItems(5);
    // setStyle does not take ownership: the box keeps its style object.
    if (QStyle *windows = QStyleFactory::create(QStringLiteral("Windows"))) {
        windows->setParent(this);
        setStyle(windows);
    }
    vex_control_uistep_custom(this, QStringLiteral("currentIndexChanged"), QStringLiteral("Click"),
                              [this]() { return QVariant(currentText()); });
}

VEXComboBox::~VEXComboBox() = default;

QSize VEXComboBox::sizeHint() const
{
    // A zero width hint keeps long items from widening the box; the layout decides the width and
    // paintEvent elides what does not fit.
    QSize size = QComboBox::sizeHint();
    size.setWidth(0);
    return size;
}

QSize VEXComboBox::minimumSizeHint() const
{
    QSize size = QComboBox::minimumSizeHint();
    size.setWidth(0);
    return size;
}

void VEXComboBox::wheelEvent(QWheelEvent *event)
{
    // Ignoring the event keeps the selection unchanged and lets the wheel reach the parent, such
    // as a scroll area around the box.
    event->ignore();
}

// Draws the frame first and the label second, so the text in the option can be shortened or
// replaced in between. The tool tip carries the full text while the drawn text differs from it.
void VEXComboBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(palette().color(QPalette::Text));

    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);

    const QString fullText = option.currentText;
    if (!isEditable()) {
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        const QFontMetrics metrics(option.fontMetrics);
        if (metrics.horizontalAdvance(fullText) > field.width())
            option.currentText = metrics.elidedText(fullText, Qt::ElideRight, field.width());
    }
    // Without a current item the placeholder replaces whatever text the option held, and it is
    // drawn without eliding.
    if (currentIndex() == -1)
        option.currentText = placeholderText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);

    // The two dynamic properties hold the last full and drawn texts, so the tool tip is set only
    // when one of them changes and not on each repaint.
    const QString shown = option.currentText;
    if (shown == fullText) {
        if (!property("$orignalText").toString().isEmpty() || !property("$elidedText").toString().isEmpty()) {
            setProperty("$orignalText", QString());
            setProperty("$elidedText", QString());
            setToolTip(QString());
        }
    } else if (property("$orignalText").toString() != fullText || property("$elidedText").toString() != shown) {
        setProperty("$orignalText", fullText);
        setProperty("$elidedText", shown);
        setToolTip(fullText);
    }
}

// Prepares the row labels, then shows the popup. Labels have to exist before the base call because
// the Show filter places them during it.
void VEXComboBox::showPopup()
{
    auto *listView = qobject_cast<VEXComboBoxListView *>(view());
    QAbstractItemModel *itemModel = model();
    const int column = modelColumn();
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        const QModelIndex index = itemModel->index(row, column);
        // Labels from an earlier popup are reused; the view owns them once setIndexWidget has
        // taken them.
        if (!view()->indexWidget(index)) {
            auto *label = new VEXComboBoxListViewLabel(listView, index.data(Qt::DisplayRole).toString());
            view()->setIndexWidget(index, label);
            if (view()->currentIndex() == index)
                label->setProperty("isCurrent", true);
        }
    }
    // A popup can close under the pointer without the label getting a leave event, so leftover
    // hover marks are cleared before the next show.
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        QWidget *widget = view()->indexWidget(itemModel->index(row, column));
        if (widget && widget->property("isHover").toBool()) {
            widget->setProperty("isHover", false);
            vex_flush_style(widget);
        }
    }

    // This setting affects every combo box of the application, so it stays off only until
    // hidePopup restores the saved value.
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QComboBox::showPopup();
    emit popupShown(true);

    // The labels got their geometry during the show, so a style that depends on itemPosition can
    // be right only from here on.
    for (int row = 0; row < itemModel->rowCount(); ++row) {
        if (QWidget *widget = view()->indexWidget(itemModel->index(row, column)))
            vex_flush_style(widget);
    }
}

void VEXComboBox::hidePopup()
{
    QComboBox::hidePopup();
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, m_animateComboWasEnabled);
    emit popupShown(false);
}

VEXEditableComboBox::VEXEditableComboBox(QWidget *parent) : VEXComboBox(parent) {}

// Aligns the current index with the typed text before the popup opens, so that the matching row,
// if there is one, is marked. With an item "Abc", typing "abc" finds nothing, as the match is
// exact and case-sensitive.
void VEXEditableComboBox::showPopup()
{
    QLineEdit *edit = lineEdit();
    if (isEditable() && edit) {
        const QString text = edit->text();
        // Both objects are muted, so listeners do not take this alignment for a choice by the
        // user. The earlier blocking states are kept and restored, in case a caller had already
        // blocked them.
        const bool boxBlocked = blockSignals(true);
        const bool editBlocked = edit->blockSignals(true);
        const int found = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found < 0) {
            setCurrentIndex(-1);
            // Setting the index to -1 clears the line edit, so the typed text has to be put back
            // afterwards.
            edit->setText(text);
        } else {
            setCurrentIndex(found);
        }
        edit->blockSignals(editBlocked);
        blockSignals(boxBlocked);
    }
    VEXComboBox::showPopup();
}

VEXComboBoxListView::VEXComboBoxListView(QWidget *parent) : QListView(parent)
{
    installEventFilter(this);
}

VEXComboBoxListView::~VEXComboBoxListView() = default;

bool VEXComboBoxListView::scrollBarShow() const
{
    const QScrollBar *bar = verticalScrollBar();
    return bar && bar->isVisible();
}

bool VEXComboBoxListView::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses other than Return and Enter that get here are swallowed, which keeps the list's
    // own keyboard navigation and search from running.
    if (watched == this && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return true;
    }
    return QListView::eventFilter(watched, event);
}

// Mouse and keyboard handling in the view leaves the selection alone. The isCurrent mark therefore
// moves only when code selects a row explicitly.
QItemSelectionModel::SelectionFlags VEXComboBoxListView::selectionCommand(const QModelIndex &, const QEvent *) const
{
    return QItemSelectionModel::NoUpdate;
}

void VEXComboBoxListView::flushRowWidgets()
{
    if (!model())
        return;
    for (int row = 0; row < model()->rowCount(); ++row) {
        if (QWidget *widget = indexWidget(model()->index(row, modelColumn())))
            vex_flush_style(widget);
    }
}

void VEXComboBoxListView::verticalScrollbarValueChanged(int value)
{
    QListView::verticalScrollbarValueChanged(value);
    // Scrolling changes which labels stand at the top and bottom edge, so their position-dependent
    // style is evaluated again.
    flushRowWidgets();
}

void VEXComboBoxListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QListView::selectionChanged(selected, deselected);
    // One row at a time is expected here, so the first index of each side is enough to move the
    // mark.
    if (!selected.indexes().isEmpty()) {
        if (QWidget *widget = indexWidget(selected.indexes().first()))
            vex_flush_style(widget, "isCurrent", true);
    }
    if (!deselected.indexes().isEmpty()) {
        if (QWidget *widget = indexWidget(deselected.indexes().first()))
            vex_flush_style(widget, "isCurrent", false);
    }
}

// Copies new text and item flags into the labels of the changed rows, since the labels hold their
// own text and do not read the model.
void VEXComboBoxListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                      const QList<int> &roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (!model() || !topLeft.isValid() || !bottomRight.isValid())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model()->index(row, topLeft.column());
        auto *label = qobject_cast<VEXComboBoxListViewLabel *>(indexWidget(index));
        if (!label)
            continue;
        label->setFullText(index.data(Qt::DisplayRole).toString());
        // A width below 1 means there is no usable width to elide to, so the full text is set
        // until the popup shows.
        if (label->textWidth() < 1)
            label->setText(label->fullText());
        else
            label->updateText(label->textWidth());
        if (model()->flags(index) != Qt::NoItemFlags) {
            label->setProperty("enable", true);
        } else {
            // A row without any item flags is shown as disabled and also loses its current mark.
            label->setProperty("enable", false);
            label->setProperty("isCurrent", false);
        }
        vex_flush_style(label);
    }
}

VEXComboBoxListViewLabel::VEXComboBoxListViewLabel(VEXComboBoxListView *view, QString text)
    : QLabel(text), m_fullText(text), m_view(view)
{
    setMouseTracking(true);
    setObjectName(QStringLiteral("itemLabel"));
    setProperty("isCurrent", false);
    setProperty("isHover", false);
    // The popup need not be the active window, and Qt would otherwise hold back tool tips there.
    setAttribute(Qt::WA_AlwaysShowToolTips);
}

VEXComboBoxListViewLabel::~VEXComboBoxListViewLabel() = default;

void VEXComboBoxListViewLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    vex_flush_style(this, "isHover", true);
}

void VEXComboBoxListViewLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    vex_flush_style(this, "isHover", false);
}

void VEXComboBoxListViewLabel::updateText(int width)
{
    // The undiminished width is stored, so that dataChanged can pass it in again and the scroll
    // bar is deducted afresh. With 200 and a visible bar 10 wide, the text gets 200 - 26 - 10 =
    // 164.
    m_width = width;
    int available = width - 26;
    if (m_view && m_view->verticalScrollBar() && m_view->verticalScrollBar()->isVisible())
        available -= m_view->verticalScrollBar()->width();
    const QString shown = fontMetrics().elidedText(m_fullText, Qt::ElideRight, available);
    setText(shown);
    setToolTip(shown != m_fullText ? m_fullText : QString());
}

// Returns 0 for the top visible row, 1 for the bottom one, 2 for a row that is both, and 3
// otherwise or without a view. It tests the label's centre against label-sized areas at both ends
// of the view. In a view 100 high with rows of 20, a label at y 80 has its centre at 89, inside
// the bottom area of 80 to 99, which gives 1.
int VEXComboBoxListViewLabel::itemPosition() const
{
    if (!m_view)
        return 3;
    const QPoint centre = mapToGlobal(rect().center());
    const QPoint viewTop = m_view->mapToGlobal(QPoint(0, 0));
    const QRect top(viewTop, size());
    const QRect bottom(m_view->mapToGlobal(QPoint(0, m_view->height() - height())), size());
    const bool inTop = top.contains(centre);
    const bool inBottom = bottom.contains(centre);
    if (inTop && inBottom)
        return 2;
    if (inTop)
        return 0;
    if (inBottom)
        return 1;
    return 3;
}
