#pragma once
// The login window, created on first use. Not built yet: it is an empty window
// that only parents the account dialogs and guards their requests.
#include <QWidget>

class VEXLoginMainView : public QWidget
{
    Q_OBJECT
public:
    static VEXLoginMainView *instance();
    ~VEXLoginMainView() override;

private:
    VEXLoginMainView();
};
