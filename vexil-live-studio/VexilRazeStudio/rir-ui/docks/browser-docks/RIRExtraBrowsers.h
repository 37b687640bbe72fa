#pragma once
// The custom browser docks dialog (main thread, at most one, deleted on
// close): the user adds, renames, re-targets and deletes docks in a table;
// Apply, or closing the dialog, hands the edits to the main window.
#include <VEXDialogView.h>

#include <memory>

class ExtraBrowsersDelegate;
class ExtraBrowsersModel;
class IExtraBrowserDocks;
class Ui_RIRExtraBrowsers;

class RIRExtraBrowsers : public VEXDialogView
{
    Q_OBJECT
public:
    // The dialog keeps the main window's lists for as long as it lives.
    RIRExtraBrowsers(QWidget *parent, std::unique_ptr<IExtraBrowserDocks> docks);
    ~RIRExtraBrowsers() override;

    Ui_RIRExtraBrowsers *Ui() const { return ui.get(); }
    ExtraBrowsersModel *Model() const { return model; }

public slots:
    void on_apply_clicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<Ui_RIRExtraBrowsers> ui;
    std::unique_ptr<IExtraBrowserDocks> docks;
    ExtraBrowsersModel *model = nullptr;
    std::unique_ptr<ExtraBrowsersDelegate> titleDelegate;
    std::unique_ptr<ExtraBrowsersDelegate> urlDelegate;
};
