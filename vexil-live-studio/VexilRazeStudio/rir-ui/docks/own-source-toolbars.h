#pragma once
// The context-bar toolbars of the product's own sources (main thread): the region capture
// (stores a chosen screen region), the timer (its start and cancel buttons, kept in step
// with the timer through its private data and its notifications) and the chat template
// (a button that opens the main window's resize window).
#include "SourceToolbar.h"

#include <rir/calldata.h>

class QPushButton;

class RegionCaptureToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    RegionCaptureToolbar(QWidget *parent, RIRSource source);

public slots:
    void OnSelectRegionClicked();
    // Stores the region as the source's "region_select"; an invalid region stores nothing.
    void ApplyRegion(const QRect &region);

public:
    // Starts the region tool (OnSelectRegionClicked).
    QPushButton *SelectButton() const { return selectButton; }

private:
    QPushButton *selectButton = nullptr;
};

class TimerSourceToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    TimerSourceToolbar(QWidget *parent, RIRSource source);
    ~TimerSourceToolbar() override;

    void updateBtnState();
    static void updatePropertiesButtonState(void *data, calldata_t *params);
    QPushButton *StartButton() const { return startButton; }
    QPushButton *CancelButton() const { return cancelButton; }

public slots:
    void OnStartClicked();
    void OnStopClicked();

private:
    void SendMethod(const char *method);

    QPushButton *startButton = nullptr;
    QPushButton *cancelButton = nullptr;
};

class ChatTemplateSourceToolbar : public SourceToolbar
{
    Q_OBJECT
public:
    ChatTemplateSourceToolbar(QWidget *parent, RIRSource source);
};
