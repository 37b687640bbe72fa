/*
 * Builds the clickable keyword rows of the search history, recycles them through their pool, and
 * registers the function that fills the picker's row pools in advance. A row reaches its user
 * through alloc and returns through dealloc and giveBack, which strips it of its connections,
 * parent and id before the pool takes it. The full keyword stays in m_keyword while the label
 * shows a copy cut to fit, computed again when the label is resized. Clicks leave the row as one
 * of two signals that carry the row itself.
 */
#include "VEXOrbinVudizaraRAZESearchKeywordItemView.h"
#include "VEXOrbinVudizaraRAZEProductItemView.h"
#include "VEXRazeInfoOrbinVudizaraRAZEProductItemView.h"

#include <VEXOrbinVudizaraRAZEDataManager.h>

#include <vex-ui-css.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using Pool = VEXOrbinVudizaraRAZEItemViewCache<VEXOrbinVudizaraRAZESearchKeywordItemView>;

namespace {

// The rows the data manager makes in advance when it is first made.
void fillRowPools()
{
    VEXRazeInfoOrbinVudizaraRAZEProductItemView::addBatchCache(100, false);
    VEXOrbinVudizaraRAZEProductItemView::addBatchCache(20, false);
    VEXOrbinVudizaraRAZESearchKeywordItemView::addBatchCache(15, false);
}

// Initialized for its side effect: the comma expression hands fillRowPools to the data manager
// during static initialization, then yields true. The constant exists to make that call happen and
// is not read, hence maybe_unused.
[[maybe_unused]] const bool g_rowPoolsNamed = (VEXOrbinVudizaraRAZEDataManager::setRowPoolsFiller(fillRowPools), true);

} // namespace

VEXOrbinVudizaraRAZESearchKeywordItemView::VEXOrbinVudizaraRAZESearchKeywordItemView(QWidget *parent)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VEXOrbinVudizaraRAZESearchKeywordItemView"));
    setWindowTitle(QStringLiteral("Form"));
    resize(400, 300);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(13);
    layout->setContentsMargins(0, 0, 0, 0);
    textLabel = new QLabel(this);
    textLabel->setObjectName(QStringLiteral("textLabel"));
    textLabel->setScaledContents(true);
    layout->addWidget(textLabel, 1);
    removeButton = new QPushButton(this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    layout->addWidget(removeButton);
    // An auto-default button in a dialog can be pressed by the Enter key, which here would start a
    // search or remove a keyword.
    setDefault(false);
    setAutoDefault(false);
    setFocusPolicy(Qt::NoFocus);
    // The label's own resize is watched, as the layout gives it whatever width the remove button
    // and the spacing leave.
    textLabel->installEventFilter(this);
    removeButton->setDefault(false);
    removeButton->setAutoDefault(false);
    // The remove button takes its own mouse clicks, so pressing it does not also click the row and
    // start a search.
    connect(removeButton, &QPushButton::clicked, this, [this] { emit removeButtonClicked(this); });
    connect(this, &QPushButton::clicked, this, [this] { emit searchButtonClicked(this); });
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::setInfo(const QString &keyword)
{
    m_keyword = keyword;
    textLabel->setText(keyword);
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::elide()
{
    // Cuts from m_keyword, not from the text on show, so a label that grows wider gets back the
    // letters it lost earlier.
    textLabel->setText(textLabel->fontMetrics().elidedText(m_keyword, Qt::ElideRight, textLabel->width()));
}

bool VEXOrbinVudizaraRAZESearchKeywordItemView::event(QEvent *event)
{
    // Flushed recursively so that style rules for the label and the remove button can follow the
    // row's hover state too.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        vex_flush_style_recursive(this, "hovered", event->type() == QEvent::HoverEnter, -1);
    return QPushButton::event(event);
}

bool VEXOrbinVudizaraRAZESearchKeywordItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == textLabel && event->type() == QEvent::Resize)
        elide();
    return QPushButton::eventFilter(watched, event);
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::giveBack()
{
    // A row taken with the plain alloc has empty handles here, on which disconnect does nothing.
    // Without this step a reused row would still report to its former user.
    disconnect(removeConnection);
    disconnect(searchConnection);
    removeConnection = {};
    searchConnection = {};
    hide();
    // Without a parent the row is no longer destroyed along with the widget that showed it.
    setParent(nullptr);
    itemId = -1;
    Pool::instance().giveBack(this);
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::addBatchCache(int count, bool topUp)
{
    Pool::instance().addBatchCache(count, topUp);
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::cleaupCache()
{
    Pool::instance().cleaupCache();
}

qsizetype VEXOrbinVudizaraRAZESearchKeywordItemView::freeCount()
{
    return Pool::instance().freeCount();
}

VEXOrbinVudizaraRAZESearchKeywordItemView *VEXOrbinVudizaraRAZESearchKeywordItemView::alloc(QWidget *parent,
                                                                                            const QString &keyword)
{
    return Pool::instance().alloc(parent, keyword);
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::dealloc(VEXOrbinVudizaraRAZESearchKeywordItemView *row)
{
    if (row)
        row->giveBack();
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::dealloc(QList<VEXOrbinVudizaraRAZESearchKeywordItemView *> &rows,
                                                        QVBoxLayout *layout)
{
    // Empties the caller's list as it goes, so no pointer to a returned row stays behind in it.
    // The layout may be null.
    while (!rows.isEmpty()) {
        VEXOrbinVudizaraRAZESearchKeywordItemView *row = rows.takeFirst();
        if (layout)
            layout->removeWidget(row);
        row->giveBack();
    }
}

void VEXOrbinVudizaraRAZESearchKeywordItemView::updateSearchKeyword(
    const QList<VEXOrbinVudizaraRAZESearchKeywordItemView *> &rows)
{
    for (VEXOrbinVudizaraRAZESearchKeywordItemView *row : rows)
        row->elide();
}
