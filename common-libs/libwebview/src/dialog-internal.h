#pragma once

// The browser dialog: a top-level window around one browser widget that ends with the code of
// the browser's done protocol, or 0 when the user closes it. Main thread only.

#include "browser-calls-internal.h"

#include <QPointer>

namespace vex::browser {

class BrowserWidgetImpl;

class BrowserDialogImpl : public BrowserDialog
{
public:
    explicit BrowserDialogImpl(const Params &params);
    ~BrowserDialogImpl() override;

    VEX_BROWSER_CALLS_OVERRIDE

    BrowserWidgetImpl *browserWidget() const { return m_widget; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::shared_ptr<ParamsImpl> m_params;
    QPointer<BrowserWidgetImpl> m_widget;
    bool m_doneCalled = false;
    bool m_closing = false;
};

} // namespace vex::browser
