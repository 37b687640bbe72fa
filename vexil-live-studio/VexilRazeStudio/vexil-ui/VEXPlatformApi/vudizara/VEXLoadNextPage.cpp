/*
 * Listens to the area's vertical scroll bar from construction to destruction and reports nearness
 * to its end through one signal, latched by m_fired.
 */
#include "VEXLoadNextPage.h"

#include <QScrollArea>
#include <QScrollBar>

VEXLoadNextPage::VEXLoadNextPage(QScrollArea *scrollArea)
    : QObject(scrollArea), m_scrollBar(scrollArea->verticalScrollBar())
{
    m_connection = connect(m_scrollBar, &QScrollBar::valueChanged, this, &VEXLoadNextPage::onScrollBarValueChanged);
}

VEXLoadNextPage::~VEXLoadNextPage()
{
    disconnect(m_connection);
}

VEXLoadNextPage *VEXLoadNextPage::newLoadNextPage(VEXLoadNextPage *&pointer, QScrollArea *scrollArea)
{
    pointer = new VEXLoadNextPage(scrollArea);
    return pointer;
}

void VEXLoadNextPage::deleteLoadNextPage(VEXLoadNextPage *&pointer)
{
    if (!pointer)
        return;
    delete pointer;
    pointer = nullptr;
}

void VEXLoadNextPage::onScrollBarValueChanged(int value)
{
    if (m_fired)
        return;
    // With a maximum of 500 this holds from value 485 on.
    if (value >= m_scrollBar->maximum() - m_threshold) {
        // Set before the emit, so a slot that moves the scroll bar cannot fire it again.
        m_fired = true;
        emit loadNextPage();
    }
}
