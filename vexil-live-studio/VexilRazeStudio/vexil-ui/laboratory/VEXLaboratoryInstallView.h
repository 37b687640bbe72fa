#pragma once
// The modal view that installs one lab: an install and a cancel button, a spinner while the
// package downloads and unpacks, and a result code for the laboratory dialog
// (1000 installed, 1001 download failed, 1002 another failure, a package that
// failed its check included, 0 closed by the user).
#include <VEXCancel.h>
#include <VEXDialogView.h>

class QFrame;
class QLabel;
class QPushButton;
class VEXLoadingEvent;

class VEXLaboratoryInstallView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXLaboratoryInstallView(const QString &labId, QWidget *parent = nullptr);
    ~VEXLaboratoryInstallView() override;

    void startInstall();
    void showLoading();
    void hideLoading();

    bool isLoading() const { return m_loading; }
    QFrame *installButton() const { return m_confirmBackView; }
    QPushButton *loadingButton() const { return m_loadingBtn; }
    QLabel *installLabel() const { return m_installLabel; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    VEXCancel &cancelToken() { return m_cancel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_labId;
    QLabel *m_titleLabel = nullptr;
    QFrame *m_confirmBackView = nullptr;
    QPushButton *m_loadingBtn = nullptr;
    QLabel *m_installLabel = nullptr;
    QPushButton *m_cancelButton = nullptr;
    VEXLoadingEvent *m_loadingEvent = nullptr;
    VEXCancel m_cancel;
    bool m_cancelled = false;
    bool m_loading = false;
    int m_resultCode = 0;
};
