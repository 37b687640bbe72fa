#pragma once
// A source's window that the main window opens: it builds and shows itself from Init.
class ISourceWindow
{
public:
    virtual ~ISourceWindow() = default;
    virtual void Init() = 0;
};

// A source's properties window: at the program's exit it closes restoring the
// settings it opened with.
class IPropertiesWindow : public ISourceWindow
{
public:
    virtual void cancelSavePropertyData() = 0;
    // Builds the properties again from the source, as after a change made elsewhere.
    virtual void reloadProperties() {}
};
