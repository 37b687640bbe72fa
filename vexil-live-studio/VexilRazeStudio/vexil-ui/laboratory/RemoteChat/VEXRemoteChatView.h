#pragma once
// The remote chat window (main thread): a side-bar dialog with the guide page of
// the feature's package in an embedded browser. It deletes itself when closed.
#include <VEXSideBarDialogView.h>

class Ui_VEXRemoteChatView;

namespace vex::browser {
class BrowserWidget;
}

class VEXRemoteChatView : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    VEXRemoteChatView(DialogInfo info, QWidget *parent = nullptr);
    ~VEXRemoteChatView() override;

    void setURL(const QString &url);
    // The embedded browser, null before setURL or without the browser module.
    vex::browser::BrowserWidget *browser() const { return m_browser; }

private:
    Ui_VEXRemoteChatView *ui = nullptr;
    vex::browser::BrowserWidget *m_browser = nullptr;
};
