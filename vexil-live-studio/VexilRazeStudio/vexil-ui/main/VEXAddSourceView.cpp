/*
 * Shows the dialog in which a user picks the kind of source to add: two scrolling columns of
 * entries and a panel describing the chosen one. The constructor builds the form, fills the
 * columns, then shows the default description. A click on an entry goes through the button group
 * to sourceItemChanged, which enables OK and has setSourceDesc pick the texts and either a still
 * picture or an animation. Stills are decoded on a worker and handed back to the dialog's thread,
 * while animations share one movie object. The dialog finishes with 1 for OK and 0 for Cancel, and
 * selectSourceId gives the id of the checked entry.
 */
#include "VEXAddSourceView.h"
#include "VEXAddSourceItem.h"
#include "vex-basic-calls.h"
#include "VEXSourceTypeList.h"
#include "main-log.h"

#include <main-window-text.h>
#include <VEXLabels.h>
#include <VEXPlatformApi.h>
#include <scroll-areas.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-ui-css.h>

#include <rir/rir-source-info.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QSvgRenderer>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QtPlugin>

// Animated PNG illustrations play through the program's own reader.
Q_IMPORT_PLUGIN(VEXApngPlugin)

// The module's resources (a static library's are not registered by themselves).
static void initAddSourceResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
    // the unnamed one below.
    Q_INIT_RESOURCE(add_source_view);
}

namespace {
constexpr int kDescWidth = 260;
const char kIllustrations[] = ":/resource/images/add-source-view/";

QString text(const char *key)
{
    return QTStr(key);
}

// The form's own texts, through the translator in the dialog's context.
QString formText(const char *key)
{
    return QCoreApplication::translate("VEXAddSourceView", key);
}

// Off the main thread: a raster picture scaled to three times the label, an SVG
// drawn at four times.
QImage loadStillPicture(const QString &path, const QSize &size, const QString &extension)
{
    // An SVG is drawn straight at the larger size, so it stays sharp: a 100x100 label gets a
    // 400x400 image, which the label scales down. A file that cannot be read gives a null image.
    if (extension.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return {};
        QImage image(size * 4, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised memory, so it must be cleared before the renderer
        // paints over it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        return image;
    }
    QImage image(path);
    if (image.isNull())
        return {};
    // The aspect ratio is ignored because the label has a fixed size of its own: 250x71 becomes
    // 750x213.
    return image.scaled(size * 3, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool hasTavikPlatform()
{
    VEXPlatformApi *platforms = VEXPlatformApi::instance();
    // Without a platform object the answer is no, the same as with no platform of this type.
    return platforms && !platforms->getExistedPlatformsByType(VEXServiceType::Tavik).empty();
}
} // namespace

VEXAddSourceView::VEXAddSourceView(QWidget *parent) : VEXDialogView(parent)
{
    // Comes first, since the pictures set up further down are looked up in these resources.
    initAddSourceResources();
    imageLanguages = {QStringLiteral("en"), QStringLiteral("ko")};
    // English is the fallback for the illustrations; setLangShort replaces it when the current
    // language is in the list above.
    langShort = QStringLiteral("en");
    setObjectName(QStringLiteral("VEXAddSourceViewDialog"));
    vex_set_css(this, {QStringLiteral("VEXAddSourceView")});
    setHasHLine(true);
    setHasMinButton(false);
    setCaptionButtonMargin(10);
    // Escape closes the dialog as Cancel does.
    setEscapeCloseEnabled(true);
    buildForm();

    setWindowTitle(text("sourceMenu.view.title"));
    setResizeEnabled(false);
    initSize(calcSize(QSize(980, 670)));
    resize(initialSize());

    // Keeps decoded frames, so a looping illustration is not decoded again on each round.
    movie.setCacheMode(QMovie::CacheAll);
    // The group spans both columns, so checking an entry in one column clears the checked entry in
    // the other, although they have different parent widgets.
    buttonGroup.setExclusive(true);
    connect(&buttonGroup, &QButtonGroup::buttonClicked, this, &VEXAddSourceView::sourceItemChanged);
    connect(buttonOK, &QPushButton::clicked, this, &VEXAddSourceView::okHandler);
    connect(buttonCancel, &QPushButton::clicked, this, [this] { done(0); });
    // Reaching the end of the left column repaints its whole frame, not just the scrolled part.
    connect(scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= scrollArea->verticalScrollBar()->maximum())
            frameBase->repaint();
    });
    // The pointer is handed over again from the event loop, after the scroll that raised this
    // signal has moved the entries.
    for (QScrollArea *area : {scrollArea, scrollArea2})
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                [this, area] { QTimer::singleShot(0, this, [this, area] { pointAgainAfterScroll(area); }); });
    // Stays disabled until sourceItemChanged runs, so OK cannot be clicked before an entry has
    // been.
    buttonOK->setEnabled(false);

    initSourceItems();
    for (auto [area, layout] : {std::pair{scrollArea, baseLayout}, std::pair{scrollArea2, vexilLayout}})
        layout->setContentsMargins(11, 0, area->verticalScrollBar()->isVisible() ? 4 : 13, 0);

    // No entry is chosen yet, so the default text and picture appear. That picture's file name has
    // no language part, which lets setLangShort follow afterwards.
    setSourceDesc(nullptr);
    setLangShort();
    connect(buttonTip, &QToolButton::clicked, this, &VEXAddSourceView::openSourceLink);
    // One link serves the tip button, which sourceItemChanged shows just for the entry with the
    // "spout2" icon key. Locales other than ko-KR get the English page.
    const QString guide = vex_deployment_value(QStringLiteral("hosts.userGuide"));
    sourceLink = guide + (vex_vexil_get_locale() == QLatin1String("ko-KR") ? QStringLiteral("/ko/source/spout2")
                                                                           : QStringLiteral("/en/source/spout2"));
    buttonTip->hide();
}

VEXAddSourceView::~VEXAddSourceView() = default;

// Both columns come from here; the title label, scroll area and entry layout go back through the
// reference parameters, so the caller can fill them later.
QFrame *VEXAddSourceView::buildColumn(const char *frame, const char *title, const char *area, const char *content,
                                      const char *layout, QLabel *&titleLabel, QScrollArea *&scroll,
                                      QVBoxLayout *&entries)
{
    // Has no parent yet: it gets one when buildForm joins its layout of columns to the form.
    auto *column = new QFrame;
    column->setObjectName(QLatin1String(frame));
    column->setFrameShape(QFrame::StyledPanel);
    column->setFrameShadow(QFrame::Raised);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setSpacing(0);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(15, 0, 0, 0);
    titleLabel = new QLabel(column);
    titleLabel->setObjectName(QLatin1String(title));
    titleRow->addWidget(titleLabel);
    columnLayout->addLayout(titleRow);
    scroll = new VScrollArea(column);
    scroll->setObjectName(QLatin1String(area));
    scroll->setFrameShape(QFrame::NoFrame);
    // The inner widget follows the width of the scroll area, so a long name has to wrap rather
    // than scroll sideways.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto *inner = new QWidget;
    inner->setObjectName(QLatin1String(content));
    entries = new QVBoxLayout(inner);
    entries->setObjectName(QLatin1String(layout));
    entries->setSpacing(0);
    entries->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(inner);
    columnLayout->addWidget(scroll);
    return column;
}

void VEXAddSourceView::buildForm()
{
    auto *form = new QWidget(content());
    form->setObjectName(QStringLiteral("VEXAddSourceView"));
    auto *contentLayout = new QVBoxLayout(content());
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->addWidget(form);

    auto *verticalLayout = new QVBoxLayout(form);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(5);
    columns->setContentsMargins(5, 5, 5, 5);
    frameBase = buildColumn("frame_baseSource", "label_baseTitle", "scrollArea", "content_baseSource",
                            "verticalLayout_baseSource", labelBaseTitle, scrollArea, baseLayout);
    QFrame *frameVexil = buildColumn("frame_vexilSource", "label_vexilTitle", "scrollArea_2", "content_vexilSource",
                                     "verticalLayout_vexilSource", labelVexilTitle, scrollArea2, vexilLayout);
    labelBaseTitle->setText(formText("sourceMenu.base.title"));
    labelVexilTitle->setText(formText("sourceMenu.vexil.title"));

    auto *frameDesc = new QFrame;
    frameDesc->setObjectName(QStringLiteral("frame_desc"));
    frameDesc->setFrameShape(QFrame::StyledPanel);
    frameDesc->setFrameShadow(QFrame::Raised);
    descLayout = new QVBoxLayout(frameDesc);
    descLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    descLayout->setSpacing(11);
    // These are starting margins; setSourceDesc replaces the bottom one to suit the height of each
    // picture.
    descLayout->setContentsMargins(20, 80, 20, 150);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(10);
    labelDescTitle = new QLabel(frameDesc);
    labelDescTitle->setObjectName(QStringLiteral("label_descTitle"));
    labelDescTitle->setWordWrap(true);
    labelDescTitle->setAlignment(Qt::AlignCenter);
    labelDescTitle->setScaledContents(true);
    labelDescContent = new QLabel(frameDesc);
    labelDescContent->setObjectName(QStringLiteral("label_descContent"));
    labelDescContent->setWordWrap(true);
    labelDescContent->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    labelDescContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    buttonTip = new QToolButton(frameDesc);
    buttonTip->setObjectName(QStringLiteral("buttonTip"));
    buttonTip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    buttonTip->setText(formText("source.link"));
    texts->addWidget(labelDescTitle, 0, Qt::AlignHCenter);
    texts->addWidget(labelDescContent, 0, Qt::AlignHCenter);
    texts->addWidget(buttonTip, 0, Qt::AlignHCenter);
    descLayout->addLayout(texts);
    descLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    labelDescPic = new QLabel(frameDesc);
    labelDescPic->setObjectName(QStringLiteral("label_descPic"));
    // The picture arrives several times larger than the label, so the label must scale it to its
    // own fixed size.
    labelDescPic->setScaledContents(true);
    labelDescGif = new VEXApngLabel(frameDesc);
    labelDescGif->setObjectName(QStringLiteral("label_descGif"));
    labelDescGif->setScaledContents(true);
    // The still and the animated label occupy neighbouring places in the layout; setSourceDesc
    // hides one when it shows the other.
    descLayout->addWidget(labelDescPic, 0, Qt::AlignCenter);
    descLayout->addWidget(labelDescGif, 0, Qt::AlignCenter);

    columns->addWidget(frameBase, 1);
    columns->addWidget(frameVexil, 1);
    columns->addWidget(frameDesc, 1);
    verticalLayout->addLayout(columns);

    auto *buttonBox = new QFrame(form);
    buttonBox->setObjectName(QStringLiteral("frame_buttonBox"));
    buttonBox->setFrameShape(QFrame::NoFrame);
    auto *buttons = new QHBoxLayout(buttonBox);
    buttons->setSpacing(10);
    buttons->setContentsMargins(0, 0, 30, 0);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonOK = new QPushButton(formText("OK"), buttonBox);
    buttonOK->setObjectName(QStringLiteral("buttonOK"));
    buttonOK->setProperty("useFor", QStringLiteral("Ok"));
    buttonCancel = new QPushButton(formText("cancel"), buttonBox);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttonCancel->setProperty("useFor", QStringLiteral("Cancel"));
    buttons->addWidget(buttonOK);
    buttons->addWidget(buttonCancel);
    // The row holds the spacer at 0, OK at 1 and Cancel at 2. Putting Cancel back at 1 places it
    // left of OK, while the tab order still follows creation.
    buttons->removeWidget(buttonCancel);
    buttons->insertWidget(1, buttonCancel);
    verticalLayout->addWidget(buttonBox);
}

void VEXAddSourceView::initSourceItems()
{
    // The two screen kinds start as false; those that the type list call leaves true are offered
    // as pinned entries.
    QMap<QString, bool> watched{{QStringLiteral("display_capture"), false},
                                {QStringLiteral("vexil_region_source"), false}};
    QList<QStringList> groups;
    QStringList others;
    vex_basic_source_type_list(groups, others, watched);

    // The compatibility ids of a kind share its name; the kind is offered once, the
    // pinned screen kinds first.
    QSet<QString> offered;
    // Keeps the names already offered. An empty name counts as refused, so a kind without a
    // display name gets no entry.
    auto firstOfKind = [&offered](const QString &name) {
        if (name.isEmpty() || offered.contains(name))
            return false;
        offered.insert(name);
        return true;
    };
    // Pinned kinds claim their names before the groups and the others are read, so a later id with
    // the same name is dropped in their favour.
    QList<QPair<QString, QString>> pinned;
    for (auto it = watched.cbegin(); it != watched.cend(); ++it) {
        const QString name = QString::fromUtf8(rir_source_get_display_name(it.key().toUtf8().constData()));
        if (it.value() && firstOfKind(name))
            pinned.append({it.key(), name});
    }
    for (const QStringList &group : groups)
        for (const QString &id : group) {
            // The sponsor kind needs an existing platform account of its type, otherwise it is
            // left out before its name is claimed.
            if (id == QLatin1String("vexil_tavik_sponsor") && !hasTavikPlatform())
                continue;
            const QString name = id == QLatin1String("scene")
                                     ? text("Basic.Scene")
                                     : QString::fromUtf8(vex_source_get_display_name(id.toUtf8().constData()));
            if (firstOfKind(name))
                buttonGroup.addButton(new VEXAddSourceItem(id, name));
        }
    for (const QString &id : others) {
        const QString name = QString::fromUtf8(rir_source_get_display_name(id.toUtf8().constData()));
        if (firstOfKind(name))
            buttonGroup.addButton(new VEXAddSourceItem(id, name));
    }
    // Added without the name check, so the group entry is present whatever the lists hold.
    buttonGroup.addButton(new VEXAddSourceItem(QStringLiteral("group"), text("Group")));
    // Entries added without an id get negative ones from Qt, so 5 and 6 cannot clash with them.
    // The map is sorted by key: with both kinds present, display_capture gets 5 and
    // vexil_region_source gets 6.
    int pinnedId = 5;
    for (const auto &[id, name] : pinned)
        buttonGroup.addButton(new VEXAddSourceItem(id, name), pinnedId++);

    // buttons() returns a list by value, so removing and deleting an entry inside the loop does
    // not disturb the iteration.
    for (QAbstractButton *button : buttonGroup.buttons()) {
        auto *item = static_cast<VEXAddSourceItem *>(button);
        const QString id = item->itemId();
        // The legacy chat kind only loads old collections.
        if (id == QLatin1String("vexil_chat_source")) {
            buttonGroup.removeButton(item);
            delete item;
            continue;
        }
        // An id containing "vexil" goes to the right column, except the region source, which
        // belongs with the general screen kinds on the left despite its id.
        const bool product = id.contains(QLatin1String("vexil")) && id != QLatin1String("display_capture") &&
                             id != QLatin1String("vexil_region_source");
        (product ? vexilLayout : baseLayout)->addWidget(item);
        item->setScrollArea(product ? scrollArea2 : scrollArea);
    }
    // Going from 6 down to 5 keeps their order: 6 is put at index 5, then 5 takes that index and
    // pushes 6 to the next. A shorter column takes them at its end.
    for (int pinned : {6, 5})
        if (QAbstractButton *item = buttonGroup.button(pinned)) {
            baseLayout->removeWidget(item);
            baseLayout->insertWidget(qMin(5, baseLayout->count()), item);
        }
    // The stretching spacers go in last, so they stay under the entries and push them to the top
    // of each column.
    vexilLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::MinimumExpanding));
    baseLayout->addItem(new QSpacerItem(0, 15, QSizePolicy::Expanding, QSizePolicy::MinimumExpanding));
}

// A scroll moves the entries under a still pointer, and the entry it was over kept its hover
// frame until the pointer moved: the pointer's place is given to the window again.
void VEXAddSourceView::pointAgainAfterScroll(QScrollArea *area)
{
    // There is no window handle until the native window exists. Nothing is sent then, nor while
    // the dialog is hidden or the pointer lies outside the viewport of the area that scrolled.
    QWindow *window = windowHandle();
    QWidget *viewport = area->viewport();
    const QPoint global = QCursor::pos();
    if (!window || !isVisible() || !viewport->rect().contains(viewport->mapFromGlobal(global)))
        return;
    // Carries the buttons and modifiers held at this moment, so a scroll during a drag is not
    // reported as a move with no button down. sendEvent delivers at once, so the event can live on
    // the stack.
    QMouseEvent move(QEvent::MouseMove, window->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(window, &move);
}

QString VEXAddSourceView::selectSourceId() const
{
    // The group holds nothing but VEXAddSourceItem objects, which makes the cast valid. With no
    // entry checked the result is an empty string.
    auto *item = static_cast<VEXAddSourceItem *>(buttonGroup.checkedButton());
    return item ? item->itemId() : QString();
}

void VEXAddSourceView::sourceItemChanged(QAbstractButton *button)
{
    buttonOK->setEnabled(true);
    auto *item = static_cast<VEXAddSourceItem *>(button);
    // Scrolls a partly hidden entry into view, with 50 pixels of room around it where the column
    // allows.
    if (QScrollArea *area = item->getScrollArea())
        area->ensureWidgetVisible(item, 50, 50);
    buttonTip->setVisible(item->itemIconKey() == QLatin1String("spout2"));
    setSourceDesc(button);
}

void VEXAddSourceView::setSourceDesc(QAbstractButton *button)
{
    // The movie is shared by all animated entries, so it is halted before its file changes and
    // stays halted when a still picture follows.
    movie.stop();
    QString key = QStringLiteral("default");
    QString title = text("sourceMenu.default.item.title");
    // 0 selects the still label and 1 the animated one; with another value both labels and the
    // margins stay as they were. A null button keeps 0 and the "default" key.
    int displayType = 0;
    QString descKey = key;
    if (auto *item = static_cast<VEXAddSourceItem *>(button)) {
        displayType = getSourceDisplayType(item->itemId());
        key = item->itemIconKey();
        title = item->itemDisplayName();
        descKey = key;
        // Two kinds share the monitor icon but need different texts: display_capture reads
        // "sourceMenu.monitorFull.item.desc" and the region source
        // "sourceMenu.monitorPart.item.desc". The key itself is unchanged, so both use the same
        // picture name.
        if (key == QLatin1String("monitor")) {
            if (item->itemId() == QLatin1String("display_capture"))
                descKey = key + QStringLiteral("Full");
            else if (item->itemId() == QLatin1String("vexil_region_source"))
                descKey = key + QStringLiteral("Part");
        }
    }
    labelDescTitle->setText(title);
    labelDescContent->setText(QTStr(QStringLiteral("sourceMenu.%1.item.desc").arg(descKey).toUtf8().constData()));
    // Both texts must be set before this, as the height is worked out from the label's text.
    calculateDescHeight(labelDescTitle);
    calculateDescHeight(labelDescContent);

    QMargins margins = descLayout->contentsMargins();
    if (displayType == 1) {
        labelDescGif->show();
        labelDescPic->hide();
        QString extension = QStringLiteral("png");
        QByteArray format = "APNG";
        QSize size(280, 140);
        // The bottom margin goes with the picture height: a 140 high picture has 150 below it, the
        // 220 high one just 102.
        int bottom = 150;
        if (key == QLatin1String("giphy")) {
            extension = QStringLiteral("gif"), format = "GIF", size = QSize(140, 126), bottom = 157;
        } else if (key == QLatin1String("viewercount")) {
            size = QSize(152, 220), bottom = 102;
        } else if (key == QLatin1String("taviksponsor")) {
            extension = QStringLiteral("gif"), format = "GIF", size = QSize(224, 126);
        }
        labelDescGif->setFixedSize(size);
        margins.setBottom(bottom);
        // A picture for the language is tried first, for example "giphy_ko.gif", then the common
        // "giphy.gif".
        QString file = QStringLiteral("%1%2_%3.%4").arg(QLatin1String(kIllustrations), key, langShort, extension);
        if (!QFile::exists(file))
            file = QStringLiteral("%1%2.%3").arg(QLatin1String(kIllustrations), key, extension);
        labelDescGif->setMovie(&movie);
        movie.setFileName(file);
        // Without a reader for the format the picture's first frame shows.
        movie.setFormat(QMovie::supportedFormats().contains(format.toLower()) ? format : QByteArray());
        movie.start();
    } else if (displayType == 0) {
        labelDescGif->hide();
        labelDescPic->show();
        QString extension = QStringLiteral("svg");
        QSize size(100, 100);
        int bottom = 170;
        if (key.compare(QLatin1String("bgm"), Qt::CaseInsensitive) == 0) {
            extension = QStringLiteral("png"), size = QSize(250, 71), bottom = 184;
        } else if (key.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0) {
            extension = QStringLiteral("png");
        }
        labelDescPic->setFixedSize(size);
        margins.setBottom(bottom);
        // For the key "bgm" the file is "ic-addsource-bgm.png", shown at 250x71; a key without a
        // special case takes an SVG at 100x100.
        showStillPicture(QStringLiteral("%1ic-addsource-%2.%3").arg(QLatin1String(kIllustrations), key, extension),
                         size, extension);
    }
    descLayout->setContentsMargins(margins);
}

void VEXAddSourceView::showStillPicture(const QString &path, const QSize &size, const QString &extension)
{
    // Decoded on a worker into an image; the pixmap is made on the dialog's thread.
    const quint64 id = vex_get_qobject_id(this);
    VEXAddSourceView *dialog = this;
    // The worker holds a plain pointer, which does not keep the dialog alive, so the id is checked
    // before decoding and again after it, when the dialog may have been closed.
    vex_async_invoke([dialog, id, path, size, extension] {
        if (!vex_check_qobject_id(dialog, id))
            return;
        const QImage image = loadStillPicture(path, size, extension);
        if (!vex_check_qobject_id(dialog, id))
            return;
        // This second step runs on the dialog's thread, since a QPixmap and a label belong to the
        // GUI thread. The id is checked once more because the dialog can go away while the call
        // waits in the queue.
        vex_async_invoke(dialog, [dialog, id, image] {
            if (vex_check_qobject_id(dialog, id))
                dialog->labelDescPic->setPixmap(QPixmap::fromImage(image));
        });
    });
}

void VEXAddSourceView::calculateDescHeight(QLabel *label)
{
    // Measured from the event loop, once pending style and text changes are in. The label is the
    // timer's context, so the call is dropped if the label is destroyed first.
    QTimer::singleShot(0, label, [label] {
        // The zero height does not limit the result: word wrapping at 260 wide lets the rectangle
        // grow to as many lines as the text needs.
        const QRect rect =
            QFontMetrics(label->font()).boundingRect(QRect(0, 0, kDescWidth, 0), Qt::TextWordWrap, label->text());
        label->setFixedSize(kDescWidth, rect.height());
        label->adjustSize();
    });
}

void VEXAddSourceView::setLangShort()
{
    const QString language = vex_get_current_language_short_str();
    // A language without illustrations leaves the earlier value, so file names are built with
    // "en".
    if (imageLanguages.contains(language))
        langShort = language;
}

void VEXAddSourceView::openSourceLink()
{
    QDesktopServices::openUrl(QUrl(sourceLink));
}

void VEXAddSourceView::okHandler()
{
    // The sponsor kind has one more step before the dialog may close; if that call returns false,
    // the dialog stays open with the choice intact.
    if (selectSourceId() == QLatin1String("vexil_tavik_sponsor") && !vex_basic_tavik_source_url(this))
        return;
    done(1);
}
