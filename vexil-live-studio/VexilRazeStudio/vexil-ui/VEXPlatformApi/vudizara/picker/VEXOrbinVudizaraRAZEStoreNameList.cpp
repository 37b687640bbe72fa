/*
 * Shows the stores in a scrolling pop-up and reports the one picked. The static popup is the way
 * in: it works as a toggle through storesNameListVisible, builds the list, styles it, and then
 * measures and places it below the anchor. A pick runs from a label's signal through storeSelected
 * to the picker's callback, after which the list closes and deletes itself. The flag outlives each
 * list, so the destructor and the next popup call decide together whether a click opens a new one.
 */
#include "VEXOrbinVudizaraRAZEStoreNameList.h"

#include "VEXOrbinVudizaraRAZEMercavoLabel.h"

#include <VEXCopyLabel.h>
#include <scroll-areas.h>
#include <vex-ui-css.h>
#include <vex-ui-geometry.h>

#include <QCursor>
#include <QEvent>
#include <QScrollBar>
#include <QVBoxLayout>

bool VEXOrbinVudizaraRAZEStoreNameList::storesNameListVisible = false;

namespace {

constexpr int kRowHeight = 40;
constexpr int kMaxRows = 5;
constexpr int kMinWidth = 180;
constexpr int kMaxWidth = 380;

} // namespace

VEXOrbinVudizaraRAZEStoreNameList::VEXOrbinVudizaraRAZEStoreNameList(double scale, QWidget *anchor, QWidget *picker,
                                                                     const QList<MercavoInfo> &stores,
                                                                     const QString &currentStoreId)
    : QFrame(picker, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_anchor(anchor)
{
    // The list owns its own end: once closed it is deleted, so a pointer returned by popup must
    // not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    auto *area = new VScrollArea(this);
    // The custom bar must be in place before verticalScrollBar is read below, or the event filter
    // would sit on the bar it replaces.
    area->setVerticalScrollBar(new VEXCommonScrollBar(area));
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vex_scroll_area_clips_to_bounds(area, true);
    area->setObjectName(QStringLiteral("scrollArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    layout->addWidget(area);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollAreaContent"));
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    for (const MercavoInfo &store : stores) {
        auto *label = new VEXOrbinVudizaraRAZEMercavoLabel(scale, store.storeId, store.storeName,
                                                           store.storeId == currentStoreId, content);
        contentLayout->addWidget(label);
        // Reports first and closes second. Closing deletes the list later, from the event loop, so
        // the label that is still emitting survives this call.
        connect(label, &VEXOrbinVudizaraRAZEMercavoLabel::storeSelected, this,
                [this](const QString &id, const QString &name) {
                    emit storeSelected(id, name);
                    close();
                });
        m_lastLabel = label;
        // With no matching id m_selectedLabel stays null, and resizeEvent then leaves the scroll
        // position alone.
        if (store.storeId == currentStoreId)
            m_selectedLabel = label;
    }
    area->setWidget(content);
    m_scrollArea = area;
    m_scrollBar = area->verticalScrollBar();
    m_scrollBar->installEventFilter(this);
}

VEXOrbinVudizaraRAZEStoreNameList::~VEXOrbinVudizaraRAZEStoreNameList()
{
    // A close by a press on the anchor leaves the flag set, so that the anchor's click does not reopen it.
    if (!m_anchor || !QRect(m_anchor->mapToGlobal(QPoint(0, 0)), m_anchor->size()).contains(QCursor::pos()))
        storesNameListVisible = false;
}

VEXOrbinVudizaraRAZEStoreNameList *VEXOrbinVudizaraRAZEStoreNameList::popup(QWidget *anchor, QWidget *picker,
                                                                            const QList<MercavoInfo> &stores,
                                                                            const QString &currentStoreId,
                                                                            const PickCallback &callback)
{
    if (storesNameListVisible) {
        storesNameListVisible = false;
        return nullptr;
    }
    storesNameListVisible = true;
    auto *list = new VEXOrbinVudizaraRAZEStoreNameList(1.0, anchor, picker, stores, currentStoreId);
    // The picker is the context object, so the callback is dropped if the picker is destroyed.
    connect(list, &VEXOrbinVudizaraRAZEStoreNameList::storeSelected, picker, callback);
    // Styles go on before measuring, since a style sheet can change the label font used for the
    // width.
    vex_flush_style_recursive(list, -1);
    const QPoint position = anchor->mapToGlobal(QPoint(0, anchor->height() + 10));
    // The widest name plus 40 pixels, held between 180 and 380: a name of 100 gives 140 and so
    // 180, one of 250 gives 290, one of 400 gives 380.
    int width = 1;
    const QFontMetrics metrics(list->m_lastLabel ? list->m_lastLabel->font() : list->font());
    for (const MercavoInfo &store : stores)
        width = qMax(width, metrics.horizontalAdvance(store.storeName) + 40);
    width = qBound(kMinWidth, width, kMaxWidth);
    // The 16 are the layout's top and bottom margins of 8. Two stores give 2 * 40 + 16 = 96; eight
    // are capped at five rows, 216, and the rest is reached by scrolling.
    const int height = int(qMin<qsizetype>(stores.size(), kMaxRows)) * kRowHeight + 16;
    list->setFixedSize(width, height);
    list->move(position);
    list->show();
    return list;
}

bool VEXOrbinVudizaraRAZEStoreNameList::eventFilter(QObject *watched, QEvent *event)
{
    // Widens the list by the bar's width when the bar appears, so the names keep the room measured
    // for them in popup.
    if (watched == m_scrollBar && event->type() == QEvent::Show)
        setFixedWidth(width() + m_scrollBar->width());
    return QFrame::eventFilter(watched, event);
}

void VEXOrbinVudizaraRAZEStoreNameList::resizeEvent(QResizeEvent *event)
{
    // Scrolling to the current store waits until here because the visible area has no useful size
    // in the constructor.
    QFrame::resizeEvent(event);
    if (m_selectedLabel)
        m_scrollArea->ensureWidgetVisible(m_selectedLabel, 50, 50);
}
