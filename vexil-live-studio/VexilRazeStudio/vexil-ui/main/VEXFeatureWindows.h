#pragma once
// The side bar's feature windows that the product window owns (main thread),
// each in its least form: the business platform's browser-dock settings as a
// side-bar dialog, and the drawing-pen tool area in the central widget.
#include <VEXSideBarDialogView.h>

#include <QFrame>

class QCheckBox;
class QLabel;
class QVBoxLayout;

// The business platform's pages as browser docks: one row per dock with a
// check box that shows or hides it when the user applies.
class VEXOCB2bBrowserSettings : public VEXSideBarDialogView
{
    Q_OBJECT
public:
    VEXOCB2bBrowserSettings(DialogInfo info, QWidget *parent = nullptr);

    // Lists the main window's business docks again.
    void refreshUI();
    QList<QCheckBox *> rows() const { return m_rows; }

public slots:
    void onOkButtonClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QVBoxLayout *m_list = nullptr;
    QLabel *m_empty = nullptr;
    QList<QCheckBox *> m_rows;
};
