/*
 * Answers which support pages are selected by scanning one list held in memory. initDatas replaces
 * that list with its flags, and setSelected then changes flags only, so a page that is not listed
 * is ignored and not added.
 */
#include "VEXOCB2bBroSettingsManager.h"

namespace {
bool samePage(const VEXOCB2bBrowserSettingData &a, const VEXOCB2bBrowserSettingData &b)
{
    // The flag takes no part, as callers pass pages whose flag may differ from the stored one.
    return a.name == b.name && a.url == b.url;
}
} // namespace

VEXOCB2bBroSettingsManager *VEXOCB2bBroSettingsManager::instance()
{
    static VEXOCB2bBroSettingsManager manager;
    return &manager;
}

QList<VEXOCB2bBrowserSettingData> VEXOCB2bBroSettingsManager::getDatas(bool selected) const
{
    QList<VEXOCB2bBrowserSettingData> pages;
    for (const VEXOCB2bBrowserSettingData &page : datas) {
        if (page.selected == selected)
            pages.append(page);
    }
    return pages;
}

QStringList VEXOCB2bBroSettingsManager::getTitles(bool selected) const
{
    QStringList titles;
    for (const VEXOCB2bBrowserSettingData &page : getDatas(selected))
        titles.append(page.name);
    return titles;
}

void VEXOCB2bBroSettingsManager::setSelected(const VEXOCB2bBrowserSettingData &page, bool selected)
{
    for (VEXOCB2bBrowserSettingData &entry : datas) {
        if (samePage(entry, page)) {
            entry.selected = selected;
            return;
        }
    }
}

void VEXOCB2bBroSettingsManager::setSelected(const QList<VEXOCB2bBrowserSettingData> &pages)
{
    for (const VEXOCB2bBrowserSettingData &page : pages)
        setSelected(page, page.selected);
}

bool VEXOCB2bBroSettingsManager::getSelected(const VEXOCB2bBrowserSettingData &page) const
{
    for (const VEXOCB2bBrowserSettingData &entry : datas) {
        if (samePage(entry, page))
            return entry.selected;
    }
    // An unknown page counts as unselected, although a newly made page record starts as selected.
    return false;
}
