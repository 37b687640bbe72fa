#pragma once
// The modal summary shown when a live, a rehearsal or a recording ends (main
// thread): after a live one row per channel that took part with the counts
// its platform reported, and where the recording is saved.
#include <VEXDialogView.h>
#include <vex-raze-types.h>

#include <functional>
#include <memory>

class QVBoxLayout;
class Ui_VEXRazeEndDialog;

class VEXRazeEndDialog : public VEXDialogView
{
    Q_OBJECT
public:
    VEXRazeEndDialog(VEXEndPageType type, QWidget *parent);
    ~VEXRazeEndDialog() override;

    VEXEndPageType pageType() const { return type; }

    // Called with every dialog just before it runs modally (tests drive it).
    using RunHook = std::function<void(VEXRazeEndDialog *)>;
    static void setRunHook(RunHook hook);
    static RunHook runHook();
    int exec() override;

public slots:
    void okButtonClicked();
    void openFileSavePath();
    void openTipView();

private:
    void setupFirstUI();
    void setupScrollData();
    void updateOnDPIChanged(int count, bool more);
    void applyHeight(int base);
    QString getRecordPath() const;

    std::unique_ptr<Ui_VEXRazeEndDialog> ui;
    QVBoxLayout *channelLayout = nullptr;
    VEXEndPageType type;
};
