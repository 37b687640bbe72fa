// Shows the combo boxes, dock, buttons, labels, edits, loading views, QR image
// and copy label in the product's style and writes one PNG of them.
// Usage: vex-controls-gallery [output folder]

#include "VEXCombinedLabel.h"
#include "VEXComboBox.h"
#include "VEXCopyLabel.h"
#include "VEXDock.h"
#include "VEXEdits.h"
#include "VEXIconButton.h"
#include "VEXLoadingView.h"
#include "VEXMenuPushButton.h"
#include "VEXPushButtons.h"
#include "VEXUiApp.h"
#include "vex-ui-qr.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Ends in a slash, because the file names below are appended to it as they are.
const QString k_images = QStringLiteral(":/libwidget/resource/images/");

// The new box takes over the caption and the body: adding them to its layout makes them its
// children. The box itself has no parent until the caller puts it in the grid.
QWidget *section(const QString &title, QWidget *body)
{
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new QLabel(title);
    // A style sheet set on the label itself outranks the one on the window, so captions stay grey
    // although the window turns QLabel text white.
    caption->setStyleSheet(QStringLiteral("color: #bababa; font-weight: bold;"));
    layout->addWidget(caption);
    layout->addWidget(body);
    return box;
}

// Lines the widgets up from left to right in the order given; they become children of the returned
// holder, so each widget can be passed to one row only.
QWidget *row(std::initializer_list<QWidget *> widgets)
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // The stretch takes up the spare width, which keeps the widgets together on the left instead
    // of spread over the column.
    layout->addStretch();
    return holder;
}

} // namespace

int main(int argc, char **argv)
{
    VEXUiApp app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // A relative argument is resolved against the working directory, the default against the
    // program's own folder. With the program in /b/tools/bin, the default becomes /b/screenshots.
    const QString folder =
        args.size() > 1
            ? QDir(args.at(1)).absolutePath()
            : QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../../screenshots")).absolutePath();
    // mkpath creates missing parent folders as well and also succeeds when the folder is already
    // there, so repeated runs work.
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(folder));
        return 1;
    }

    // Lives on the stack after the application object, so it is destroyed first and takes the
    // widgets added to its grid with it.
    QWidget window;
    window.setObjectName(QStringLiteral("gallery"));
    window.setAttribute(Qt::WA_StyledBackground);
    // The id selector limits the dark background to the window itself, while the QLabel rule
    // reaches down to the labels inside it.
    window.setStyleSheet(QStringLiteral("#gallery { background-color: #111111; } QLabel { color: #ffffff; }"));
    // The sections use two columns: four rows on the left, and on the right the dock beside rows 0
    // to 2 with the QR image and loading view in row 3.
    auto *grid = new QGridLayout(&window);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(16);

    // Combo boxes, one elided and one editable.
    auto *combo = new VEXComboBox;
    combo->addItems(
        {QStringLiteral("1920 x 1080 (recommended for most streaming platforms)"), QStringLiteral("1280 x 720")});
    // Narrower than the first entry, which is the current one after filling an empty box, so its
    // text has to be elided.
    combo->setFixedWidth(240);
    auto *editable = new VEXEditableComboBox;
    editable->setEditable(true);
    editable->addItems({QStringLiteral("Main scene"), QStringLiteral("Break")});
    editable->setFixedWidth(180);
    auto *disabled = new VEXComboBox;
    disabled->addItem(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    disabled->setFixedWidth(140);
    grid->addWidget(section(QStringLiteral("Combo boxes"), row({combo, editable, disabled})), 0, 0);

    // Edits and spin boxes.
    auto *search = new VEXSearchLineEdit;
    search->setPlaceholderText(QStringLiteral("Search sources"));
    search->setFixedWidth(220);
    auto *edit = new VEXLineEdit;
    edit->setPlaceholderText(QStringLiteral("Stream title"));
    edit->setFixedWidth(160);
    auto *spin = new VEXSpinBox;
    spin->setRange(0, 120);
    spin->setValue(60);
    auto *doubleSpin = new VEXDoubleSpinBox;
    doubleSpin->setValue(1.5);
    grid->addWidget(section(QStringLiteral("Edits"), row({search, edit, spin, doubleSpin})), 1, 0);

    // Buttons.
    auto *on = new VEXSwitchButton;
    on->setFixedSize(44, 26);
    // One switch is turned on and the other is left as created, so the row can show both looks.
    on->setChecked(true);
    auto *off = new VEXSwitchButton;
    off->setFixedSize(44, 26);
    auto *icon = new VEXIconButton;
    icon->setFixedSize(26, 26);
    icon->setIconOffNormal(k_images + QStringLiteral("icon-more-default.svg"));
    auto *menuButton = new VEXMenuPushButton;
    menuButton->SetText(QStringLiteral("Scene collection"));
    menuButton->GetPopupMenu()->addAction(QStringLiteral("New"));
    menuButton->setFixedSize(170, 30);
    auto *loadingButton = new VEXLoadingButton(QStringLiteral("Go live"));
    loadingButton->setLoadingText(QStringLiteral("Connecting"));
    loadingButton->setFixedSize(150, 36);
    loadingButton->setLoading(true);
    // The 24 pixel square fits into the button's height of 36 with 12 pixels to spare.
    loadingButton->view()->setSuggestedGeometry(QRect(0, 0, 24, 24));
    auto *elided = new VEXPushButton;
    // The fixed width is deliberately too small for the caption below, to show how the button
    // shortens it.
    elided->setFixedWidth(110);
    elided->setText(QStringLiteral("A very long button caption"));
    auto *imageText = new VEXImageTextButton;
    imageText->setFixedSize(120, 36);
    imageText->setLabelText(QStringLiteral("Record"), true, true);
    grid->addWidget(
        section(QStringLiteral("Buttons"), row({on, off, icon, menuButton, loadingButton, elided, imageText})), 2, 0);

    // Labels.
    auto *combined = new VEXCombinedLabel;
    // The channel name and the extra text share these 260 pixels, so the picture shows how the
    // label divides too little room between them.
    combined->setFixedSize(260, 24);
    combined->SetShowText(QStringLiteral("My channel with a rather long name"));
    combined->SetAdditionalVisible(true);
    combined->SetAdditionalText(QStringLiteral("(LIVE)"));
    auto *scrolling = new VEXScrollingLabel;
    scrolling->setFixedSize(160, 24);
    scrolling->SetText(QStringLiteral("Scrolling ticker text that does not fit"));
    auto *copy = new VEXCopyLabel(QStringLiteral("user-4d2f-93a1"));
    grid->addWidget(section(QStringLiteral("Labels"), row({combined, scrolling, copy})), 3, 0);

    // A dock with title buttons and a floating-style frame.
    auto *dock = new VEXDock;
    dock->setWindowTitle(QStringLiteral("Scenes"));
    // The dock is the parent of both actions and deletes them with itself.
    auto *refresh = new QAction(QStringLiteral("Refresh"), dock);
    refresh->setObjectName(QStringLiteral("refreshAction"));
    dock->titleWidget()->setButtonActions({refresh});
    dock->titleWidget()->setAdvButtonActions({new QAction(QStringLiteral("Lock"), dock)});
    dock->titleWidget()->setHasCloseButton(true);
    dock->titleWidget()->setCloseButtonVisible(true);
    auto *dockBody = new QLabel(QStringLiteral("Scene 1\nScene 2\nScene 3"));
    dock->setWidget(dockBody);
    dock->setFixedSize(300, 200);
    // Starts in row 0 of the right column and spans three rows and one column, so the tall dock
    // does not stretch a single row on the left.
    grid->addWidget(section(QStringLiteral("Dock"), dock), 0, 1, 3, 1);

    // QR image and a loading view.
    auto *qr = new QLabel;
    // The content is sample connection data: the port is a JSON number, the other two values are
    // strings. The null pixmap passes no picture to go with the code.
    const QImage code = vex_generate_qr_image(
        QJsonObject{{"addresses", "127.0.0.1"}, {"port", 41234}, {"type", "remote"}}, 160, 10, QPixmap());
    qr->setPixmap(QPixmap::fromImage(code));
    auto *spinnerHolder = new QWidget;
    // The holder has no layout to give it a size, so it needs a fixed one; 60 pixels leave 20 more
    // than the 40 of the loading view.
    spinnerHolder->setFixedSize(60, 60);
    VEXLoadingView::newLoadingView(spinnerHolder, -1, k_images + QStringLiteral("loading/loading-%1.svg"),
                                   QSize(40, 40));
    grid->addWidget(section(QStringLiteral("QR image and loading view"), row({qr, spinnerHolder})), 3, 1);

    window.show();
    // Stays 1 unless the picture is saved, so closing the window before the timer fires also
    // counts as a failure.
    int result = 1;
    // The timer can fire only once app.exec() runs, which gives the window 600 ms to be laid out
    // and painted. Capturing by reference works because main() stays inside exec() while the
    // locals are in use.
    QTimer::singleShot(600, &window, [&]() {
        const QString path = folder + QStringLiteral("/controls-gallery.png");
        // grab() renders the window with its children, and save() picks the PNG format from the
        // file suffix and returns false when writing fails.
        if (window.grab().save(path)) {
            std::printf("%s\n", qPrintable(path));
            result = 0;
        } else {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        }
        // Reached after success and failure alike; without it the program would keep running until
        // someone closed the window.
        QCoreApplication::quit();
    });
    app.exec();
    return result;
}
