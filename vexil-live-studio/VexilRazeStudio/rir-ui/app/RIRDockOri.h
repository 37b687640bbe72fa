#pragma once
// A plain dock of the main window for pages that plug-ins hand over by id
// (main thread): it warns once when the user closes it, accepts every close and
// hands it to its content (dock-close.h), and marks itself shown ("vis").
#include <QDockWidget>

class RIRDockOri : public QDockWidget
{
    Q_OBJECT
public:
    explicit RIRDockOri(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
