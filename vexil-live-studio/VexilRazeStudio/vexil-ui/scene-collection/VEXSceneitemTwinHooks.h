#pragma once
// Keeps the main window's items and their vertical twins in step while dual
// output is on: it lends the twin map to the source list and the previews,
// runs the twin pass when the main view shows, after a source was created
// and after the source list reordered items, and refreshes the rows' twin
// icons when twins are made. Main thread only.
#include <rir/rir.hpp>

#include <QObject>
#include <QPointer>

class RIRBasic;
class SourceTree;

class VEXSceneitemTwinHooks : public QObject
{
    Q_OBJECT
public:
    VEXSceneitemTwinHooks(RIRBasic *main, QObject *parent);
    ~VEXSceneitemTwinHooks() override;

    // The main view was shown: reference scenes are bound, then the
    // current scene gets the twins it lacks.
    static void MainViewShown();
    // Every row of the window's source list shows its twin's visibility.
    static void RefreshTwinIcons(RIRBasic *main);

private:
    static void SourceCreateFinished(void *data, calldata_t *params);
    void RunTwinPass();

    QPointer<QObject> main;
    QPointer<SourceTree> sources;
    RIRSignal sourceCreated;
};
