#pragma once
// One notice of the product's server: its title, its content page in an
// embedded browser page, OK and learn more. The learn-more target is read from
// the detail page's "detail-link" meta tag while the dialog is built.
#include <VEXDialogView.h>

class QLabel;
class QPushButton;
class QWidget;

namespace vex::browser {
class BrowserWidget;
}

namespace vex::notice {
// The first detail-link meta tag's content; nullopt without one.
std::optional<QString> detailUrl(const QString &html);
// Only web addresses are opened from a notice.
bool isOpenableTarget(const QString &url);
constexpr int kDetailTimeoutMs = 10000;
} // namespace vex::notice

class VEXNoticeView : public VEXDialogView
{
    Q_OBJECT
public:
    VEXNoticeView(const QString &contentUrl, const QString &title, const QString &detailLink,
                  QWidget *parent = nullptr);
    ~VEXNoticeView() override;

    QString learnMoreUrl() const { return learnMore; }
    bool hasPage() const { return page != nullptr; }

private slots:
    void on_confirmButton_clicked();
    void on_learnMoreButton_clicked();

private:
    void initUI();
    void getLearnMoreUrlFromHtml(const QString &url);
    void getDetailUrl(const QString &html);

    QString contentUrl;
    QString detailLink;
    QString title;
    QString learnMore;
    vex::browser::BrowserWidget *page = nullptr;
    QLabel *topLabel = nullptr;
    QWidget *middleWidget = nullptr;
    QPushButton *learnMoreButton = nullptr;
    QPushButton *confirmButton = nullptr;
};
