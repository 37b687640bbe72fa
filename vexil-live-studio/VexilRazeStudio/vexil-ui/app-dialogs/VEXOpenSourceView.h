#pragma once
// The open-source licences dialog: the policy library's licence page, or without
// one a page listing the licences of what the running program is made of
// (vex-open-source.h), in an embedded browser page under a title, closed by "Confirm".
#include <VEXDialogView.h>

#include <memory>

class QLabel;
class QPushButton;
class QTemporaryDir;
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
    // The local page shown (empty when it could not be written).
    QString pagePath() const { return m_pagePath; }
    bool hasPage() const { return m_page != nullptr; }

private slots:
    void on_confirmButton_clicked();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_pagePath;
    QLabel *m_title = nullptr;
    QWidget *m_cefBackView = nullptr;
    QPushButton *m_confirmButton = nullptr;
    vex::browser::BrowserWidget *m_page = nullptr;
};
