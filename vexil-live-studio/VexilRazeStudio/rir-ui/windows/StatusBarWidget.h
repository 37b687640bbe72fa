#pragma once
// The permanent content of the main window's status bar (main thread): the
// message, delay, dropped-frame, network, stream, record, CPU and frame-rate
// labels of its form.
#include <QWidget>

#include <memory>

namespace Ui {
class StatusBarWidget;
}

class StatusBarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StatusBarWidget(QWidget *parent = nullptr);
    ~StatusBarWidget() override;

    std::unique_ptr<Ui::StatusBarWidget> ui;
};
