#pragma once
// The share dialog of one channel's broadcast (main thread): its avatar and
// name, a button to the share link, the link with its copy button and the
// Facebook and Twitter share pages. Not modal; it closes itself as soon as it
// stops being the active window. Links open only as web addresses.
#include <VEXDialogView.h>

#include <QMap>
#include <QVariant>

#include <memory>

namespace Ui {
class ShareSourceItem;
}

class VEXShareSourceItem : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXShareSourceItem(QWidget *parent);
    ~VEXShareSourceItem() override;

    void initInfo(const QMap<QString, QVariant> &record);

    // Opens a share link, http or https only; false when it was refused or
    // the system handler failed.
    static bool openShareLink(const QString &link);

signals:
    void UrlCopied();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void onCopyPressed();
    void openUrl() const;
    void on_CloseBtn_clicked();

private:
    void updatePixmap();

    QMap<QString, QVariant> info;
    std::unique_ptr<Ui::ShareSourceItem> ui;
};

// Opens the share dialog of a channel that has a share link.
void vex_show_share_source_item(const QVariantMap &record, QWidget *parent);
