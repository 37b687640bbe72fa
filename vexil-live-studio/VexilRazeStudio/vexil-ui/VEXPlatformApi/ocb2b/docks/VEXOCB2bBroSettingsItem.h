#pragma once
// One row of the business browser-dock settings: the page's check button, its
// name and address, and a button that opens the page in the desktop's browser.
#include "VEXOCB2bBrowserSettingData.h"

#include <QFrame>

class QPushButton;
class VEXLabel;

class VEXOCB2bBroSettingsItem : public QFrame
{
    Q_OBJECT
public:
    VEXOCB2bBroSettingsItem(const VEXOCB2bBrowserSettingData &page, QWidget *parent = nullptr);

    VEXOCB2bBrowserSettingData getData() const { return data; }
    // Checks or unchecks the row; a change is told through itemSelected.
    void setChecked(bool checked);
    bool isChecked() const;

signals:
    void itemSelected(bool select);

private:
    void initUI();

    VEXOCB2bBrowserSettingData data;
    QPushButton *selectedBtn = nullptr;
    VEXLabel *realNameLabel = nullptr;
    VEXLabel *realUrlLabel = nullptr;
    QPushButton *linkBtn = nullptr;
};
