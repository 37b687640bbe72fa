// The context-bar toolbars of browser, game capture, image, colour and text sources.
#include "SourceToolbar.h"

#include "scene-dock-main.h"

#include <VEXColorDialogView.h>
#include <VEXComboBox.h>
#include <VEXFontDialogView.h>
#include <properties-view.hpp>
#include <qt-wrappers.h>
#include <vex-ui-css.h>

#include <rir/rir-data.h>
#include <rir/rir-module.h>

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

using vex::scenedock::Text;

namespace {

// Applies the shell shared by the toolbars in this file and hands back an empty, margin-free row.
// The layout is created with the toolbar as parent, so Qt installs and owns it; constructors just
// append widgets in left-to-right order.
QHBoxLayout *FormLayout(QWidget *toolbar, const char *name, QSize size, int spacing)
{
    // A name that was set earlier wins; the given one is a fallback.
    if (toolbar->objectName().isEmpty())
        toolbar->setObjectName(QString::fromLatin1(name));
    toolbar->resize(size);
    toolbar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    toolbar->setMinimumHeight(22);
    toolbar->setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(toolbar);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// Returns the pointer it was given, so a widget can be created, named and stored in one
// expression. The names matter beyond debugging: the image toolbar's style sheet selects its field
// by "#path".
template <typename T> T *Named(T *widget, const char *name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Looks a label up in Qt's translator first. QCoreApplication::translate returns the key itself
// when it finds nothing, so an unchanged result is taken as a miss and the key goes to Text
// instead. A translation that happens to equal its key takes the same route.
QString FormText(const char *context, const char *key)
{
    const QString translated = QCoreApplication::translate(context, key);
    return translated == QLatin1String(key) ? Text(key) : translated;
}

// Compares only the first 15 characters, the full length of "text_ft2_source", so an id with a
// suffix such as "text_ft2_source_v2" matches too. A null id counts as no match.
bool IsFt2(rir_source_t *source)
{
    const char *id = rir_source_get_id(source);
    return id && strncmp(id, "text_ft2_source", 15) == 0;
}

// Gives an empty string when the property set, the property or its description is missing, so
// callers can pass the result straight on as a dialog title.
QString PropertyDescription(rir_properties_t *props, const char *name)
{
    rir_property_t *p = props ? rir_properties_get(props, name) : nullptr;
    const char *text = p ? rir_property_description(p) : nullptr;
    return QString::fromUtf8(text ? text : "");
}

} // namespace

// Unpacks a colour stored with red in the lowest byte, then green, blue and alpha. For example
// 0xFF0080FF gives red 255, green 128, blue 0, alpha 255. Bits above the lower 32 are dropped, and
// 0 becomes fully transparent black.
QColor ColorFromSetting(long long value)
{
    const uint32_t v = uint32_t(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF), int((v >> 24) & 0xFF));
}

// The inverse of ColorFromSetting; both must keep the same byte order or colours change on each
// round trip. Each channel is widened to unsigned before its shift, because an alpha of 255 moved
// up 24 bits does not fit a signed int.
uint32_t ColorToSetting(const QColor &color)
{
    return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16 |
           uint32_t(color.alpha()) << 24;
}

// Needs nothing from the source while building, so it has no early return; the click handler looks
// the source up when it is needed.
BrowserToolbar::BrowserToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    QHBoxLayout *layout = FormLayout(this, "BrowserSourceToolbar", QSize(628, 22), 5);
    refresh = Named(new QPushButton(this), "refresh");
    refresh->setIconSize(QSize(30, 30));
    refresh->setFlat(true);
    refresh->setProperty("themeID2", QStringLiteral("contextBarButton"));
    refresh->setText(QString());
    refresh->setProperty("themeID", QString());
    layout->addWidget(refresh);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(refresh, &QPushButton::clicked, this, &BrowserToolbar::on_refresh_clicked);
}

// Presses the source's own "refreshnocache" property button instead of changing a setting, which
// is why no undo state is recorded here.
void BrowserToolbar::on_refresh_clicked()
{
    // The source is fetched anew on each click, since the toolbar can outlive the moment it was
    // built for. The handlers of the other toolbars do the same and leave quietly when there is
    // none.
    RIRSource source = GetSource();
    if (!source)
        return;
    rir_property_t *p = rir_properties_get(props, "refreshnocache");
    if (p)
        rir_property_button_clicked(p, source.Get());
}

// Builds the widgets first and fills them only if both the capture module and a source exist.
// Otherwise the fixed English labels stay and the lists get no entries.
GameCaptureToolbar::GameCaptureToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    QHBoxLayout *layout = FormLayout(this, "GameCaptureToolbar", QSize(650, 24), 11);
    modeLabel = Named(new QLabel(QStringLiteral("Mode"), this), "modeLabel");
    modeLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    modeLabel->setMinimumHeight(22);
    mode = Named(new VEXComboBox(this), "mode");
    mode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mode->setMinimumSize(120, 22);
    mode->setMaximumWidth(400);
    modeLabel->setBuddy(mode);
    windowLabel = Named(new QLabel(QStringLiteral("Window"), this), "windowLabel");
    windowLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    windowLabel->setMinimumHeight(22);
    window = Named(new VEXComboBox(this), "window");
    window->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    window->setMinimumSize(120, 22);
    window->setMaximumWidth(600);
    // Keeps a long window title from widening the list, and with it the whole toolbar.
    window->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    windowLabel->setBuddy(window);
    layout->addWidget(modeLabel);
    layout->addWidget(mode, 4);
    layout->addWidget(windowLabel);
    layout->addWidget(window, 5);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Both slots are connected before the lists are filled, so the fills below have to block
    // signals.
    connect(mode, &QComboBox::currentIndexChanged, this, &GameCaptureToolbar::on_mode_currentIndexChanged);
    connect(window, &QComboBox::currentIndexChanged, this, &GameCaptureToolbar::on_window_currentIndexChanged);

    rir_module_t *module = rir_get_module("win-capture");
    if (!module || !source)
        return;
    modeLabel->setText(QString::fromUtf8(rir_module_get_locale_text(module, "Mode")));
    windowLabel->setText(QString::fromUtf8(rir_module_get_locale_text(module, "WindowCapture.Window")));
    // The two strings read next are raw pointers obtained from this object, so it has to stay in
    // scope until both lists are filled.
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    const char *currentMode = rir_data_get_string(settings.Get(), "capture_mode");
    const char *currentWindow = rir_data_get_string(settings.Get(), "window");
    {
        // Without the blocker, selecting the current entry would run the mode slot, which would
        // write the setting back to the source and record an undo step nobody asked for.
        const QSignalBlocker blocker(mode);
        mode->setCurrentIndex(
            FillPropertyCombo(mode, rir_properties_get(props, "capture_mode"), currentMode ? currentMode : "", false));
    }
    {
        const QSignalBlocker blocker(window);
        rir_property_t *p = rir_properties_get(props, "window");
        const int index = FillPropertyCombo(window, p, currentWindow ? currentWindow : "", false);
        window->setCurrentIndex(index);
        // An index of -1 means no entry was selected. It is tested first because converting it to
        // size_t would give a huge index. The same number addresses the property's list and the
        // combo box, so the two must keep the same order.
        if (index != -1 && rir_property_list_item_disabled(p, size_t(index)))
            SetComboItemEnabled(window, index, false);
    }
    // Has to be called by hand, as the blocked mode slot did not get to do it.
    UpdateWindowVisibility();
}

// Shows the window label and list only in "window" mode. It tests the entry's stored value, not
// its visible text, so translated labels don't affect it; with no current entry the value is empty
// and both are hidden.
void GameCaptureToolbar::UpdateWindowVisibility()
{
    const bool show = mode->currentData().toString() == QLatin1String("window");
    windowLabel->setVisible(show);
    window->setVisible(show);
}

// Stores the chosen mode in the source. An index of -1, which Qt sends when a combo box loses its
// selection, is ignored so that an empty mode is not written.
void GameCaptureToolbar::on_mode_currentIndexChanged(int index)
{
    RIRSource source = GetSource();
    if (index == -1 || !source)
        return;
    const QString value = mode->itemData(index).toString();
    // The old state has to be saved before the update overwrites it, and the new state recorded
    // after. The other handlers that change settings keep this order as well.
    SaveOldProperties(source);
    // Holds just the changed key, not a copy of all settings.
    RIRDataAutoRelease data(rir_data_create());
    rir_data_set_string(data.Get(), "capture_mode", value.toUtf8().constData());
    rir_source_update(source, data.Get());
    SetUndoProperties(source, false);
    UpdateWindowVisibility();
}

// Works like the mode slot for the "window" key, but has no visibility to refresh because the mode
// stays as it is.
void GameCaptureToolbar::on_window_currentIndexChanged(int index)
{
    RIRSource source = GetSource();
    if (index == -1 || !source)
        return;
    const QString value = window->itemData(index).toString();
    SaveOldProperties(source);
    RIRDataAutoRelease data(rir_data_create());
    rir_data_set_string(data.Get(), "window", value.toUtf8().constData());
    rir_source_update(source, data.Get());
    SetUndoProperties(source, false);
}

// The field shows a shortened path, while fullPath holds the real one. Code that needs the file
// must read fullPath, as the field's text may start with "…".
ImageSourceToolbar::ImageSourceToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    QHBoxLayout *layout = FormLayout(this, "ImageSourceToolbar", QSize(580, 22), 5);
    pathLabel = Named(new QLabel(QStringLiteral("Image File"), this), "pathLabel");
    pathLabel->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    pathLabel->setMinimumHeight(22);
    path = Named(new QLineEdit(this), "path");
    path->setMinimumSize(100, 22);
    path->setMaximumWidth(400);
    path->setReadOnly(true);
    // An image with no file yet says so in the field, which otherwise showed a wide stretch of nothing.
    path->setPlaceholderText(Text("ContextBar.ImageSource.NoFile"));
    pathLabel->setBuddy(path);
    browse = Named(new QPushButton(FormText("ImageSourceToolbar", "Browse"), this), "browse");
    browse->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    browse->setMinimumHeight(22);
    layout->addWidget(pathLabel);
    layout->addItem(new QSpacerItem(3, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->addWidget(path, 1);
    layout->addWidget(browse);
    layout->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(browse, &QPushButton::clicked, this, &ImageSourceToolbar::on_browse_clicked);
    // The toolbar watches the field itself, because the field can change size or style without the
    // toolbar doing so.
    path->installEventFilter(this);

    // The core's image module goes by "rir-image-source" here: looked up as "image-source" it was never
    // found, and an image that showed its picture read "No image file chosen".
    rir_module_t *module = rir_get_module("rir-image-source");
    if (!module)
        module = rir_get_module("image-source");
    if (!module || !source)
        return;
    pathLabel->setText(QString::fromUtf8(rir_module_get_locale_text(module, "File")));
    // The selector depends on the object name "path" given above. Removing the border changes the
    // room for text, so it is done before the first path is shown.
    path->setStyleSheet(QStringLiteral("ImageSourceToolbar #path {border: none;}"));
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    ShowPath(QString::fromUtf8(rir_data_get_string(settings.Get(), "file")));
}

// Sets fullPath before eliding, since ElidePath reads it. The tooltip carries the unshortened
// path.
void ImageSourceToolbar::ShowPath(const QString &file)
{
    fullPath = file;
    path->setToolTip(file);
    ElidePath();
}

namespace {

// The width a line edit draws its text in without scrolling: the style's text area (a style sheet's
// border and padding taken off), less the text margins, the edit's own 2 pixels on each side, its cursor
// pixel and the font's overhangs.
int lineEditTextRoom(const QLineEdit *edit)
{
    // Rebuilds by hand the option a line edit prepares for its style, because QLineEdit's own
    // initStyleOption is protected and can't be called from here.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->contentsRect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (edit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    const QRect area =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    const QFontMetrics metrics = edit->fontMetrics();
    // A bearing counts only when negative, that is when glyphs reach outside their cell. With an
    // area 200 wide and bearings of -1 and -2, the room is 200 - 4 - 1 - 1 - 2 = 192. A very
    // narrow field can give zero or less, which the caller has to handle.
    return area.width() - 2 * 2 - 1 - qMax(0, -metrics.minLeftBearing()) - qMax(0, -metrics.minRightBearing());
}

} // namespace

// A path longer than the field loses its start behind "…" and keeps its file name; the read-only field
// otherwise scrolled to its end and cut the path inside a word. The width is the style's text area:
// the widget's contents rect ignored the style sheet's padding and cut the extension's last letter.
void ImageSourceToolbar::ElidePath()
{
    // Starts from fullPath each time, not from the text on show, so a field that grows gets back
    // the part it had lost.
    const int width = lineEditTextRoom(path);
    // Without positive room, as before the field is laid out, the whole path is set; the next
    // resize shortens it.
    path->setText(width > 0 ? path->fontMetrics().elidedText(fullPath, Qt::ElideLeft, width) : fullPath);
    // setText leaves the cursor at the end, and the field scrolls to follow it. Moving it to the
    // start keeps the "…" in view.
    path->setCursorPosition(0);
}

// Refits the path on events that can alter the text room, then passes the event to the base class
// without consuming it, so the field still handles it.
bool ImageSourceToolbar::eventFilter(QObject *watched, QEvent *event)
{
    // A style sheet that lands after the field was laid out changes its padding and font.
    if (watched == path && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                            event->type() == QEvent::StyleChange || event->type() == QEvent::Polish))
        ElidePath();
    return SourceToolbar::eventFilter(watched, event);
}

// Lets the user pick a file, shows it and stores it under "file". The dialog's title, filter and
// default folder come from the source's property, with empty strings where one is missing.
void ImageSourceToolbar::on_browse_clicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    rir_property_t *p = rir_properties_get(props, "file");
    const char *description = p ? rir_property_description(p) : nullptr;
    const char *filter = p ? rir_property_path_filter(p) : nullptr;
    const char *defaultPath = p ? rir_property_path_default_path(p) : nullptr;
    // The dialog opens at the current file if there is one, and at the property's default path
    // otherwise.
    QString start = fullPath;
    if (start.isEmpty())
        start = QString::fromUtf8(defaultPath ? defaultPath : "");
    const QString file = OpenFile(this, QString::fromUtf8(description ? description : ""), start,
                                  QString::fromUtf8(filter ? filter : ""));
    // An empty result means the dialog was cancelled; leaving here keeps both the field and the
    // undo history unchanged.
    if (file.isEmpty())
        return;
    ShowPath(file);
    SaveOldProperties(source);
    RIRDataAutoRelease data(rir_data_create());
    rir_data_set_string(data.Get(), "file", file.toUtf8().constData());
    rir_source_update(source, data.Get());
    SetUndoProperties(source, false);
}

// Unlike the game capture, image and text toolbars, this one has no early return for a missing
// source: the colour then falls back to 0 and the swatch is still drawn.
ColorSourceToolbar::ColorSourceToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    QHBoxLayout *layout = FormLayout(this, "ColorSourceToolbar", QSize(565, 22), 5);
    colorLabel = Named(new QLabel(QStringLiteral("color here"), this), "color");
    colorLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    colorLabel->setMinimumSize(80, 22);
    colorLabel->setAlignment(Qt::AlignCenter);
    choose =
        Named(new QPushButton(FormText("ColorSourceToolbar", "Basic.PropertiesWindow.SelectColor"), this), "choose");
    choose->setMinimumHeight(22);
    layout->addWidget(colorLabel);
    layout->addWidget(choose);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    connect(choose, &QPushButton::clicked, this, &ColorSourceToolbar::on_choose_clicked);

    colorLabel->setProperty("style", QStringLiteral("default"));
    RIRDataAutoRelease settings(source ? rir_source_get_settings(source) : nullptr);
    color = ColorFromSetting(settings.Get() ? rir_data_get_int(settings.Get(), "color") : 0);
    UpdateColor();
}

// Redraws the swatch from the color field, so callers must assign that first. It touches only the
// label, not the source.
void ColorSourceToolbar::UpdateColor()
{
    // Qt derives a whole palette from this one colour: the window role takes the colour itself,
    // and the window text becomes black on bright colours and white on dark ones. That keeps the
    // code readable, for example black on #ffffff.
    const QPalette palette(color);
    colorLabel->setFrameStyle(QFrame::NoFrame);
    // HexRgb leaves alpha out, so a half-transparent red still reads #ff0000 and is drawn opaque.
    colorLabel->setText(color.name(QColor::HexRgb));
    colorLabel->setPalette(palette);
    colorLabel->setStyleSheet(QStringLiteral("background-color :%1; color: %2;")
                                  .arg(palette.color(QPalette::Window).name(QColor::HexRgb))
                                  .arg(palette.color(QPalette::WindowText).name(QColor::HexRgb)));
    colorLabel->setAutoFillBackground(true);
    colorLabel->setAlignment(Qt::AlignCenter);
    vex_flush_style(colorLabel);
}

// Opens the colour dialog with the current colour and stores the choice, including the alpha that
// the swatch does not show.
void ColorSourceToolbar::on_choose_clicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const QColor picked =
        VEXColorDialogView::getColor(color, this, PropertyDescription(props, "color"), QColorDialog::ShowAlphaChannel);
    // An invalid colour stands for a cancelled dialog; color must not be overwritten by it.
    if (!picked.isValid())
        return;
    color = picked;
    UpdateColor();
    SaveOldProperties(source);
    RIRDataAutoRelease data(rir_data_create());
    rir_data_set_int(data.Get(), "color", ColorToSetting(color));
    rir_source_update(source, data.Get());
    SetUndoProperties(source, false);
}

// Offers font, colour and, where the content allows it, the text itself. The text field appears
// only for a single line that is not read from a file.
TextSourceToolbar::TextSourceToolbar(QWidget *parent, RIRSource source) : SourceToolbar(parent, source)
{
    QHBoxLayout *layout = FormLayout(this, "TextSourceToolbar", QSize(726, 22), 20);
    layout->setContentsMargins(0, 0, 5, 0);
    selectFont =
        Named(new QPushButton(FormText("TextSourceToolbar", "Basic.PropertiesWindow.SelectFont"), this), "selectFont");
    selectFont->setMinimumHeight(22);
    selectColor = Named(new QPushButton(FormText("TextSourceToolbar", "Basic.PropertiesWindow.SelectColor"), this),
                        "selectColor");
    selectColor->setMinimumHeight(22);
    emptySpace = Named(new QFrame(this), "emptySpace");
    emptySpace->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    text = Named(new QLineEdit(this), "text");
    text->setMinimumHeight(22);
    layout->addWidget(selectFont);
    layout->addWidget(selectColor);
    layout->addWidget(emptySpace);
    layout->addWidget(text, 1);
    connect(selectFont, &QPushButton::clicked, this, &TextSourceToolbar::on_selectFont_clicked);
    connect(selectColor, &QPushButton::clicked, this, &TextSourceToolbar::on_selectColor_clicked);
    // Connected before the field is filled at the end of this constructor, so that fill does reach
    // the slot. The slot finds the text equal to the stored one and returns, which keeps the fill
    // from counting as an edit.
    connect(text, &QLineEdit::textChanged, this, &TextSourceToolbar::on_text_textChanged);
    setStyleSheet(QStringLiteral("TextSourceToolbar QPushButton {   padding: 0px; margin: 0px; min-width: 89px;}"));

    if (!source)
        return;
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    const char *unversioned = rir_source_get_unversioned_id(source);
    // The two kinds of text source keep this switch under different keys. The && binds tighter
    // than the ?:, so a null id falls to the "read_from_file" branch.
    const bool fromFile = unversioned && strcmp(unversioned, "text_ft2_source") == 0
                              ? rir_data_get_bool(settings.Get(), "from_file")
                              : rir_data_get_bool(settings.Get(), "read_from_file");
    RIRDataAutoRelease fontData(rir_data_get_obj(settings.Get(), "font"));
    // With no stored font the member keeps its default, and the font dialog starts from that.
    if (fontData.Get())
        MakeQFont(fontData.Get(), font, false);
    color = ColorFromSetting(rir_data_get_int(settings.Get(), IsFt2(source) ? "color1" : "color"));
    const char *current = rir_data_get_string(settings.Get(), "text");
    // A line edit can't hold line breaks properly, so "Hello" gets the field while "a\nb" does
    // not. Missing text counts as one empty line.
    const bool oneLine = !fromFile && (!current || !strchr(current, '\n'));
    text->setVisible(oneLine);
    // The spacer and the field are shown in turn, so the buttons stay at the left when the field
    // is hidden.
    emptySpace->setVisible(!oneLine);
    if (oneLine)
        text->setText(QString::fromUtf8(current ? current : ""));
}

// Translates the chosen QFont into the nested "font" object with face, style, size and flags, and
// sends that as one setting.
void TextSourceToolbar::on_selectFont_clicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    bool accepted = false;
    font = VEXFontDialogView::getFont(&accepted, font, this, Text("Basic.PropertiesWindow.SelectFont.WindowTitle"),
                                      QFontDialog::DontUseNativeDialog);
    if (!accepted)
        return;
    RIRDataAutoRelease fontObj(rir_data_create());
    rir_data_set_string(fontObj.Get(), "face", font.family().toUtf8().constData());
    rir_data_set_string(fontObj.Get(), "style", font.styleName().toUtf8().constData());
    rir_data_set_int(fontObj.Get(), "size", font.pointSize());
    // Flags are a bit set: 1 for weights above 500, 2 for italic or oblique, 4 for underline, 8
    // for strikeout. A bold underlined font of weight 700 gives 1 | 4 = 5.
    int flags = font.weight() > 500 ? 1 : 0;
    flags |= font.style() != QFont::StyleNormal ? 2 : 0;
    flags |= font.underline() ? 4 : 0;
    flags |= font.strikeOut() ? 8 : 0;
    rir_data_set_int(fontObj.Get(), "flags", flags);
    SaveOldProperties(source);
    RIRDataAutoRelease data(rir_data_create());
    rir_data_set_obj(data.Get(), "font", fontObj.Get());
    rir_source_update(source, data.Get());
    SetUndoProperties(source, false);
}

// Which keys are written depends on the source kind, and the dialog's title is taken from the
// matching property.
void TextSourceToolbar::on_selectColor_clicked()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const bool ft2 = IsFt2(source);
    const QColor picked = VEXColorDialogView::getColor(
        color, this, PropertyDescription(props, ft2 ? "color1" : "color"), QColorDialog::ShowAlphaChannel);
    if (!picked.isValid())
        return;
    color = picked;
    SaveOldProperties(source);
    RIRDataAutoRelease data(rir_data_create());
    if (ft2) {
        rir_data_set_int(data.Get(), "color1", ColorToSetting(color));
        // This kind has two colour keys, and both get the picked value; the constructor reads back
        // only "color1".
        rir_data_set_int(data.Get(), "color2", ColorToSetting(color));
    } else {
        rir_data_set_int(data.Get(), "color", ColorToSetting(color));
    }
    rir_source_update(source, data.Get());
    SetUndoProperties(source, false);
}

// Runs on each change of the field, so typing a word passes through here once per keystroke.
void TextSourceToolbar::on_text_textChanged()
{
    RIRSource source = GetSource();
    if (!source)
        return;
    const QByteArray value = text->text().toUtf8();
    RIRDataAutoRelease settings(rir_source_get_settings(source));
    const char *current = rir_data_get_string(settings.Get(), "text");
    // Stops when nothing differs from the stored text, compared as UTF-8 bytes. This is what makes
    // the constructor's own fill harmless.
    if (value == QByteArray(current ? current : ""))
        return;
    // Has to come before the write below, because that already changes the settings object
    // obtained from the source, not a separate one.
    SaveOldProperties(source);
    rir_data_set_string(settings.Get(), "text", value.constData());
    // The new text is already in the source's settings, so there is no extra data to hand over,
    // unlike in the other handlers.
    rir_source_update(source, nullptr);
    SetUndoProperties(source, true);
}
