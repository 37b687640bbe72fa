#pragma once
// The shopping-live service's notice on the automatic extraction of product
// sections, in an embedded browser page (main thread, modal). The page is
// made shortly after the view, once; without the browser module the view
// shows only its title and OK button.
#include <VEXDialogView.h>

#include <QPointer>
#include <QTimer>

#include <memory>

class QCefWidget;
class Ui_VEXEndTipView;

class VEXEndTipView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXEndTipView(QWidget *parent);
    ~VEXEndTipView() override;

    QWidget *page() const;

public slots:
    void done(int result) override;
    void accept() override;

private slots:
    void onTimeOut();

private:
    QTimer *timer = nullptr;
    QCefWidget *browser = nullptr;
    std::unique_ptr<Ui_VEXEndTipView> ui;
};
