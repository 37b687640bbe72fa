// Studio mode's operations of the window, kept for their callers: RIRBasicStudioMode holds
// the state and takes the steps.
#include "RIRBasic.h"
#include "RIRBasicStudioMode.h"

// Forwards the window's studio-mode calls to studioMode, which must exist before the first of them
// since the pointer is used unchecked. Toggle, enable and disable all go through
// SetPreviewProgramMode, so there is one way into a change of mode.
bool RIRBasic::PreviewProgramMode() const
{
    return studioMode->Active();
}

RIRSource RIRBasic::PreviewSceneSource() const
{
    return studioMode->PreviewScene();
}

RIRSource RIRBasic::ProgramSceneSource() const
{
    return studioMode->ProgramScene();
}

RIRSource RIRBasic::LastProgramSceneSource() const
{
    return studioMode->LastProgramScene();
}

RIRSource RIRBasic::FadeToBlackSource() const
{
    return studioMode->FadeToBlack();
}

RIRQTDisplay *RIRBasic::ProgramDisplay() const
{
    return studioMode->Display();
}

void RIRBasic::CreateProgramDisplay()
{
    studioMode->CreateDisplay();
}

void RIRBasic::ResizeProgram(uint32_t cx, uint32_t cy)
{
    studioMode->Resize(cx, cy);
}

QRect RIRBasic::ProgramRect() const
{
    return studioMode->Rect();
}

float RIRBasic::ProgramScale() const
{
    return studioMode->Scale();
}

void RIRBasic::UpdateSudioModeState(bool enabled)
{
    studioMode->UpdateState(enabled);
}

void RIRBasic::UpdatePreviewProgramIndicators()
{
    studioMode->UpdateIndicators();
}

void RIRBasic::TogglePreviewProgramMode()
{
    // Asks for the opposite of the state read at this moment; the result of the change is dropped,
    // as it is in the enable and disable calls.
    SetPreviewProgramMode(!studioMode->Active());
}

void RIRBasic::EnablePreviewProgram()
{
    SetPreviewProgramMode(true);
}

void RIRBasic::DisablePreviewProgram()
{
    SetPreviewProgramMode(false);
}

// Hands back the answer of studioMode's Set, for callers that need to know the outcome.
bool RIRBasic::SetPreviewProgramMode(bool enabled)
{
    return studioMode->Set(enabled);
}
