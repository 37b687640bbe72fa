#pragma once
// The open-source licences dialog: the policy library's licence page in an
// embedded browser page under a title, closed by "Confirm".
#include <VEXDialogView.h>

class QLabel;
class QPushButton;
class QWidget;

namespace vex::browser {
class BrowserWidget;
}

class VEXOpenSourceView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXOpenSourceView(QWidget *parent = nullptr);
    ~VEXOpenSourceView() override;

    void loadURL(const QString &url);
    // The local licence page shown (empty when none is known).
    QString pagePath() const { return m_pagePath; }
    bool hasPage() const { return m_page != nullptr; }

private slots:
    void on_confirmButton_clicked();

private:
    QString m_pagePath;
    QLabel *m_title = nullptr;
    QWidget *m_cefBackView = nullptr;
    QPushButton *m_confirmButton = nullptr;
    vex::browser::BrowserWidget *m_page = nullptr;
};
