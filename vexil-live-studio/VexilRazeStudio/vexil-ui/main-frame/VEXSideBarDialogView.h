#pragma once
// The base of the side bar's feature windows (main thread): a dialog that keeps
// its geometry and whether it is open in the feature's section of the global
// configuration, and docks beside the main frame the first time it opens.
#include <VEXDialogView.h>

#include <vex-frontend-paths.h>

class VEXSideBarDialogView : public VEXDialogView
{
    Q_OBJECT
public:
    VEXSideBarDialogView(DialogInfo info, QWidget *parent = nullptr,
                         VEXToplevelWidget::CreateWinId createWinId = VEXToplevelWidget::NoCreateWinId);
    ~VEXSideBarDialogView() override;

    QString getConfigId() const;
    WindowConfigEnum::FeatureId featureId() const { return WindowConfigEnum::FeatureId(m_info.featureId); }
    bool neverShown() const { return m_neverShown; }
    void onRestoreGeometry() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void writeShowMode();

    DialogInfo m_info;
    bool m_neverShown = true;
};
