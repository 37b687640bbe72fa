#pragma once
// The summary shown when a broadcast or a recording ends (main thread). Not
// built yet: the per-channel rows with their statistics, the share buttons
// and the record path; the dialog shows its page's title and a close button.
#include <QDialog>

#include <functional>

class VEXRazeEndDialog : public QDialog
{
    Q_OBJECT
public:
    // pageType: 1 record, 2 rehearsal, 3 live.
    VEXRazeEndDialog(int pageType, QWidget *parent);
    int pageType() const { return type; }

    // Called with every dialog just before it runs modally (tests drive it).
    using RunHook = std::function<void(VEXRazeEndDialog *)>;
    static void setRunHook(RunHook hook);
    int exec() override;

private:
    int type = 0;
};
