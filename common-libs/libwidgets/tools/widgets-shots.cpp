// Shows a dialog and every alert variant and writes a PNG of each:
//   vex-widgets-shots [output-folder]
// Run under a display (xvfb-run -a). Default folder: <build>/screenshots.
#include "VEXAlertView.h"
#include "VEXCheckBox.h"
#include "VEXDialogButtonBox.h"
#include "VEXDialogView.h"
#include "VEXLabels.h"
#include "VEXRadioButton.h"
#include "VEXUiApp.h"
#include "vex-ui-language.h"

#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Set once in main() before the first picture; save() expects the folder to exist.
QString g_folder;
// File name, without suffix, for the next alert. The run hook reads it, so it has to be set before
// each alert is started.
QString g_nextName;
// Together with g_failed this decides the exit code at the end of main().
int g_written = 0;
int g_failed = 0;

// A picture that cannot be written is counted and reported but does not stop the run, so the
// remaining ones are still taken.
void save(QWidget *widget, const QString &name)
{
    const QString path = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (widget->grab().save(path)) {
        ++g_written;
        std::printf("%s\n", qPrintable(path));
    } else {
        ++g_failed;
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    }
}

// Each alert is photographed once it has been shown and laid out, then closed.
void shootAlerts(int delayMs)
{
    // The hook stays in place for later alerts until it is replaced. It copies the name at once,
    // because the timer fires later, and uses the view as context, so the shot is dropped if the
    // view is destroyed first.
    VEXAlertView::setRunHook([delayMs](VEXAlertView *view) {
        const QString name = g_nextName;
        QTimer::singleShot(delayMs, view, [view, name]() {
            save(view, name);
            // Closes the alert with Cancel as its result, whichever buttons it offers, so nobody
            // has to click and main() can go on to the next one.
            view->done(QDialogButtonBox::Cancel);
        });
    });
}

// VEX_BUNDLE_DIR wins when it is set; unset and empty are treated alike and lead to the data
// folder next to the program's own folder.
QString dataFolder()
{
    const QString bundle = qEnvironmentVariable("VEX_BUNDLE_DIR");
    if (!bundle.isEmpty())
        return bundle + QStringLiteral("/data");
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../data");
}

} // namespace

int main(int argc, char **argv)
{
    VEXUiApp app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // With the program in /b/tools/bin and no argument, the pictures go to /b/screenshots.
    g_folder = args.size() > 1
                   ? QDir(args.at(1)).absolutePath()
                   : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots")).absolutePath();
    if (!QDir().mkpath(g_folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(g_folder));
        return 1;
    }
    // Done before the first dialog is built, so that texts looked up during construction are
    // already available. The fallback is the same language as the one asked for.
    vex_load_language(dataFolder() + QStringLiteral("/locale"), QStringLiteral("en-US"), QStringLiteral("en-US"));

    // A product dialog with a form.
    {
        // The block ends the dialog's life before the first alert appears.
        VEXDialogView dialog;
        dialog.setWindowTitle(QStringLiteral("Stream settings"));
        dialog.initSize(QSize(460, 300));
        // The form goes into the content widget, not onto the dialog itself.
        auto *layout = new QVBoxLayout(dialog.content());
        layout->setContentsMargins(24, 20, 24, 20);
        layout->setSpacing(12);
        auto *form = new QFormLayout;
        auto *name = new VEXFormLabel;
        name->setText(QStringLiteral("Server"));
        form->addRow(name, new QLineEdit(QStringLiteral("rtmp://127.0.0.1/live")));
        auto *title = new VEXElideLabel(QStringLiteral("A channel title that is far too long to fit into this row"));
        form->addRow(new QLabel(QStringLiteral("Title")), title);
        layout->addLayout(form);
        auto *check = new VEXCheckBox(QStringLiteral("Record while streaming"));
        check->setChecked(true);
        layout->addWidget(check);
        layout->addWidget(new VEXCheckBox(QStringLiteral("Start minimised")));
        auto *radios = new QWidget;
        auto *radioLayout = new QHBoxLayout(radios);
        radioLayout->setContentsMargins(0, 0, 0, 0);
        // Both buttons get the same parent, which is how Qt groups auto-exclusive buttons.
        auto *h = new VEXRadioButton(QStringLiteral("Horizontal"), radios);
        auto *v = new VEXRadioButton(QStringLiteral("Vertical"), radios);
        h->setChecked(true);
        radioLayout->addWidget(h);
        radioLayout->addWidget(v);
        radioLayout->addStretch();
        layout->addWidget(radios);
        layout->addStretch();
        auto *buttons = new VEXDialogButtonBox;
        buttons->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        buttons->setCenterButtons(true);
        layout->addWidget(buttons);
        dialog.show();
        // Started before exec(), which blocks until the dialog closes. After 400 ms the callback
        // takes the picture, and done(0) then makes exec() return.
        QTimer::singleShot(400, &dialog, [&dialog]() {
            save(&dialog, QStringLiteral("dialog-view"));
            dialog.done(0);
        });
        dialog.exec();
    }

    // Has to come before the first alert: without the hook, nothing would photograph the alert or
    // close it.
    shootAlerts(400);
    g_nextName = QStringLiteral("alert-information");
    VEXAlertView::information(nullptr, QStringLiteral("Notice"),
                              QStringLiteral("The recording was saved to your videos folder."), QDialogButtonBox::Ok);
    g_nextName = QStringLiteral("alert-question");
    VEXAlertView::question(nullptr, QStringLiteral("Stop streaming"),
                           QStringLiteral("Do you want to stop streaming now?"),
                           QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
    g_nextName = QStringLiteral("alert-warning-checkbox");
    VEXAlertView::warning(nullptr, QStringLiteral("Warning"),
                          QStringLiteral("The selected encoder is busy. The stream may drop frames."),
                          QStringLiteral("Do not show again"), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    g_nextName = QStringLiteral("alert-critical-untitled");
    // Passes an empty title to show the alert without one.
    VEXAlertView::critical(nullptr, QString(), QStringLiteral("The output could not be started."),
                           QDialogButtonBox::Retry | QDialogButtonBox::Ignore | QDialogButtonBox::Cancel);
    g_nextName = QStringLiteral("alert-name");
    VEXAlertView::question(QStringLiteral("Delete"), QStringLiteral("Are you sure you want to delete the scene"),
                           QStringLiteral("Scene with a rather long name that will not fit into the alert"), nullptr,
                           QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    g_nextName = QStringLiteral("alert-error-message");
    VEXAlertView::errorMessage(nullptr, QStringLiteral("Error"),
                               QStringLiteral("The server refused the request <b>(401)</b>."), QStringLiteral("40107"),
                               QStringLiteral("u-1234567"), {}, QDialogButtonBox::Ok);
    // The count-down alert gets a longer wait, so that it has been running for over a second when
    // the picture is taken.
    shootAlerts(1300);
    g_nextName = QStringLiteral("alert-countdown");
    VEXAlertView::questionWithCountdownView(
        nullptr, QStringLiteral("Go live"), QStringLiteral("Your stream starts when the count-down ends."),
        QStringLiteral("Do not ask again"),
        {{QDialogButtonBox::Ok, QStringLiteral("Go live now")}, {QDialogButtonBox::Cancel, QStringLiteral("Cancel")}},
        QDialogButtonBox::Ok, 5000);
    // Replaces the hook again to return to the short wait.
    shootAlerts(400);
    g_nextName = QStringLiteral("alert-dual-output");
    bool second = false;
    VEXAlertView::dualOutputApplyResolutionWarn(
        nullptr, QStringLiteral("Resolution"), QStringLiteral("Apply the new resolution to"),
        {{QDialogButtonBox::Ok, QStringLiteral("Apply")}, {QDialogButtonBox::Cancel, QStringLiteral("Cancel")}},
        QStringLiteral("The horizontal output only"), QStringLiteral("Both outputs"), second);
    // An empty hook ends the automatic pictures and closing.
    VEXAlertView::setRunHook({});

    std::printf("%d pictures written to %s\n", g_written, qPrintable(g_folder));
    // Nine is the dialog plus eight alerts. An alert that never reached the hook would not raise
    // g_failed, so the total is checked too; it must change whenever a picture is added or
    // removed.
    return g_failed == 0 && g_written == 9 ? 0 : 1;
}
