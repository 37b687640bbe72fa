#pragma once
// The support pages of the last fetch with each page's selected flag (main
// thread; one for the process).
#include "VEXOCB2bBrowserSettingData.h"

#include <QList>
#include <QObject>
#include <QStringList>

class VEXOCB2bBroSettingsManager : public QObject
{
    Q_OBJECT
public:
    static VEXOCB2bBroSettingsManager *instance();

    QList<VEXOCB2bBrowserSettingData> getDatas() const { return datas; }
    QList<VEXOCB2bBrowserSettingData> getDatas(bool selected) const;
    QStringList getTitles(bool selected) const;
    void initDatas(const QList<VEXOCB2bBrowserSettingData> &pages) { datas = pages; }
    // The first page of equal name and address takes the flag.
    void setSelected(const VEXOCB2bBrowserSettingData &page, bool selected);
    // Each page's own flag, in list order: the last change of a page wins.
    void setSelected(const QList<VEXOCB2bBrowserSettingData> &pages);
    bool getSelected(const VEXOCB2bBrowserSettingData &page) const;

private:
    VEXOCB2bBroSettingsManager() = default;

    QList<VEXOCB2bBrowserSettingData> datas;
};
