#pragma once
// The about dialog (main thread): version, links, and one of three
// documents: the top patrons (fetched once per run by the main window), the
// authors file and the licence file of the data folder.
#include <QDialog>

#include <memory>

namespace Ui {
class RIRAbout;
}
class RIRMainWindow;

class RIRAbout : public QDialog
{
    Q_OBJECT
public:
    explicit RIRAbout(QWidget *parent = nullptr);
    ~RIRAbout() override;

    // The patron list as HTML from a JSON array of {name, link, amount}.
    static QString PatronHtml(const QByteArray &json);

private slots:
    void ShowAbout();
    void ShowAuthors();
    void ShowLicense();

private:
    void ShowDataFile(const char *name, const QString &publishedUrl);
    RIRMainWindow *mainWindow() const;

    std::unique_ptr<Ui::RIRAbout> ui;
};

// Web addresses of the frontend project: "About"/"Website" of the global
// configuration, or the deployment's "hosts.rirAboutWebsite".
QString vex_about_website();
