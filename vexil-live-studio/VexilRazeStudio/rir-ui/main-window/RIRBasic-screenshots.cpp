// The main window's screenshot operations, forwarded to its RIRBasicScreenshots,
// and the menu entries that choose what to capture.
#include "RIRBasic.h"
#include "RIRBasicScreenshots.h"

#include <source-list-host.h>

#include <liblog.h>

QString RIRBasic::GetLastScreenshot() const
{
    return screenshots->Last();
}

void RIRBasic::SetLastScreenshot(const QString &path)
{
    screenshots->SetLast(path);
}

bool RIRBasic::ScreenshotInProgress() const
{
    return screenshots->InProgress();
}

void RIRBasic::Screenshot(RIRSource source, bool vertical)
{
    screenshots->Take(source, vertical);
}

void RIRBasic::ScreenshotSelectedSource()
{
    rir_sceneitem_t *item = GetCurrentSceneItem();
    RIRSceneItem chosen(item);
    if (item && getIsVerticalPreviewFromAction()) {
        RIRSceneItem twin = vex::sourcelist::VerticalTwin(item);
        if (twin && rir_sceneitem_selected(twin))
            chosen = twin;
    }
    if (!chosen) {
        blog(LOG_INFO, "Could not take a source screenshot: no source selected");
        return;
    }
    Screenshot(RIRSource(rir_sceneitem_get_source(chosen)), false);
}

void RIRBasic::ScreenshotProgram()
{
    Screenshot(PreviewProgramMode() ? ProgramSceneSource() : RIRSource(), false);
}

void RIRBasic::ScreenshotScene()
{
    Screenshot(GetCurrentSceneSource(), getIsVerticalPreviewFromAction());
}
