/*
 * Lets two widget classes share one title bar and content form without a common base class: the
 * state sits in a plain struct, the work in free functions that take that struct, and two macros
 * paste the properties and accessors into each class. A call such as setHasCaption on a view goes
 * through the accessor to the vex::ui function, with the view itself as host. titledView_setupForm
 * has to run first, since the form pointers are null until then, and titledView_construct follows
 * it. Some accessors merely store a value, others hand over the struct so that the form can be
 * adjusted too.
 */
#pragma once

// What the dialog view and the window share: their form (title bar, line,
// content frame), the title-bar values the style sheets set, and the work
// done on them.

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

#include "vex-widgets-export.h"

// The inline accessors call the vex::ui functions from whatever module includes a titled view's
// header, so those functions have to be linkable from outside the library. Keep their declarations
// between this line and its closing counterpart.
VEX_WIDGETS_BEGIN_EXPORTS

class QCloseEvent;
// Forward declarations are enough for these classes because the header only passes pointers to
// them around. A source file that calls into them, or converts a QToolButton pointer to a QWidget
// pointer, has to include the full headers first.
class QEvent;
class QKeyEvent;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class VEXCustomMacWindow;
// Used by titledView_construct alone, which takes this pointer beside the host, so a caller has to
// supply both.
class VEXToplevelWidget;

// The whole state of one titled view, held by value under the name m_d, which the accessor macro
// relies on. The pointers do not own what they point to: destroying the struct deletes no widget,
// and a copy would lead to the same widgets as the original, so keep one struct for each view. The
// default values make the struct readable before the form exists, with null pointers, empty
// strings and an empty callback.
struct VEXTitledViewData
{
    // The form.
    QVBoxLayout *mainLayout = nullptr;
    // Null until the form is built, and titleBar() returns it without a check, so code that can
    // run during construction has to allow for null.
    QFrame *titleBar = nullptr;
    // What titleLabel() returns is the label itself. Calling setText on it changes the label alone
    // and leaves the host's windowTitle as it was, so prefer setWindowTitle when both should
    // agree.
    QLabel *titleLabel = nullptr;
    // Reached through helpButton(). Whether the view is meant to have the button is recorded apart
    // from it, in hasHelpButton, so a non-null pointer here does not mean that the button is
    // shown.
    QPushButton *helpBtn = nullptr;
    // No accessor returns this button or the two after it, so a class has to reach them through
    // m_d; the bar, the title label, the line, the content frame and the help button do have
    // accessors.
    QToolButton *min = nullptr;
    // canMaximized() does not look at this button but at the flags hasCaption and hasMaxResButton,
    // so hiding the button by hand does not change its answer.
    QToolButton *maxres = nullptr;
    // A button, not to be confused with the host's QWidget::close(): m_d.close names the widget in
    // the title bar, while close() on the host closes the view.
    QToolButton *close = nullptr;
    // hline() returns it. To turn the line on or off use setHasHLine, which updates the view
    // through titledView_setHasHLine, as showing or hiding the widget directly leaves the hasHLine
    // flag behind.
    QWidget *hline = nullptr;
    // The frame of the form that is there for the view's content. It is a different object from
    // the widget handed to setWidget: content() gives the frame, widget() gives the caller's own
    // widget.
    QFrame *content = nullptr;

    // Null as long as no content widget has been set, so callers of widget() have to test it. This
    // is a plain pointer and not a QPointer, so deleting the widget elsewhere does not reset it;
    // whoever deletes it has to make sure that the view no longer refers to it.
    QWidget *widget = nullptr;
    // Belongs together with titleLayout: both arrive in one call of setTitleWidget. Like widget it
    // is a plain pointer, null by default, that does not notice when its target is deleted.
    QWidget *titleWidget = nullptr;
    // One of two separate heights, each with a property and a setter function of its own. Writing
    // the member directly skips titledView_setCaptionBarHeight and whatever it does to the form,
    // so change it through setCaptionBarHeight. It is 0 until someone sets it.
    int captionBarHeight = 0;
    // Independent of captionBarHeight as far as the accessors go: each getter returns its own
    // member and neither is derived from the other. A style sheet that needs both has to set both.
    int captionHeight = 0;
    // The setter stores the number and does nothing else, so buttons already laid out keep their
    // size until the code that reads this value runs again. Style sheets assign it with
    // qproperty-captionButtonSize, which Qt applies when the widget is polished; before that the
    // getter returns 0.
    int captionButtonSize = 0;
    // Stored without a range check, so a negative number is kept as given. As with the button
    // size, setting it triggers no new layout.
    int captionButtonMargin = 0;
    // The text margins are the two measures here that do not start at 0: a view whose style sheet
    // says nothing keeps 8 on the left and 5 on the right. Where both apply, the text loses 13 of
    // the width, so 200 leaves 187.
    int textMarginLeft = 8;
    // Has its own property, so a style sheet can change the right margin and leave the left one at
    // its default.
    int textMarginRight = 5;
    // Kept apart from captionButtonMargin, so the distance of the close button from the right edge
    // can be set without touching the other button margin. The default is 0.
    int closeButtonMarginRight = 0;
    // A plain stored value as well. When several of these measures change together their order
    // does not matter, since no setter of a margin reads or alters another one.
    int captionButtonTopMargin = 0;
    // Also a condition for maximizing: canMaximized() is hasCaption && hasMaxResButton, so a view
    // without a caption answers false even when the maximize flag is on. The setter passes the
    // host along with the struct, unlike those for the line and the help button, so it can act on
    // the view itself.
    bool hasCaption = true;
    // On by default. getHasHLine() reports this flag, not whether the line is visible at the
    // moment, which also depends on the visibility of its parents.
    bool hasHLine = true;
    // The macro declares setHasMinButton, setHasMaxResButton and setHasCloseButton without a body,
    // so each class that expands it has to define the three itself. Leaving one out shows up as a
    // link error, because the code that moc generates for the property calls the setter.
    bool hasMinButton = false;
    // Off by default, so a fresh view gives canMaximized() = true && false = false. Turning this
    // flag on makes the answer true as long as the caption is kept.
    bool hasMaxResButton = false;
    // The one button flag that starts out true: a view that configures nothing has a close button
    // but no minimize, maximize or help button.
    bool hasCloseButton = true;
    // Not among the Qt properties, so a style sheet cannot set it and code has to call
    // setEscapeCloseEnabled. The setter takes effect from the next key press on, because
    // titledView_keyPress is handed the whole struct on each call.
    bool escapeCloseEnabled = false;
    // Set through titledView_setHasHelpButton, which receives the struct and so can reach helpBtn
    // as well. Assigning the flag directly would leave the button out of step with it.
    bool hasHelpButton = false;
    // Drawn by the view's style sheet ([hasBorder="true"]).
    bool hasBorder = false;
    // setHelpButtonToolTip only stores the text here; it does not call QWidget::setToolTip on the
    // button. There is no getter, so a class that needs the text reads it from m_d.
    QString helpToolTip;
    // Written together with the text in one call. To change just the text, pass the current offset
    // again, or it is replaced by whatever the call supplies.
    int helpToolTipOffset = 0;
    // Stored as given, without a lower limit, and 0 until set. It is not a Qt property, so a style
    // sheet has no way to supply it, and changing it starts no new layout.
    int titleCustomWidth = 0;
    // A default QColor is invalid, which keeps "not set" apart from every real colour, black
    // included. Test isValid() before painting with it. The setter does not call update(), so a
    // change becomes visible with the next repaint.
    QColor titleBarBkgColor;
    // Empty unless setTitleWidget was given a layout, so check it before the call: an empty
    // std::function throws std::bad_function_call. The function lives as long as the struct holds
    // it, so anything it captures by reference or pointer has to last as long.
    std::function<void(QWidget *, const QSize &)> titleLayout;
};

namespace vex::ui {

// Builds the form on host: the dialog's fixed-geometry title bar or the window's laid-out one.
void titledView_setupForm(QWidget *host, VEXTitledViewData &d, bool laidOutTitleBar, const char *defaultName,
                          const char *context, const QSize &initialSize);
// Construction steps after the form: hidden title bar, native buttons, help button, title and name hand-over.
void titledView_construct(QWidget *host, VEXToplevelWidget *view, VEXTitledViewData &d);

// Expects a finished form: before titledView_setupForm the content pointer in d is still null. Use
// this and not a direct assignment to d.widget, which would change the record without putting the
// widget into the view.
void titledView_setWidget(QWidget *host, VEXTitledViewData &d, QWidget *w);
// The layout comes as an rvalue reference, so a lambda can be passed as it is, but a named
// std::function needs std::move and should not be relied on afterwards. The accessor's default
// argument is an empty function, so calling setTitleWidget with a widget alone is allowed.
void titledView_setTitleWidget(VEXTitledViewData &d, QWidget *w,
                               std::function<void(QWidget *, const QSize &)> &&layout);
// Gets the struct but not the host, so what it adjusts has to be reached through the form pointers
// in d. A style sheet gets here too, because the property's WRITE function forwards to it.
void titledView_setCaptionBarHeight(VEXTitledViewData &d, int h);
// Works on the same terms as the bar height setter. Since each is its own property, the two can be
// called in either order, and neither may count on the other having been called before.
void titledView_setCaptionHeight(VEXTitledViewData &d, int h);
// Needs the host because the caption concerns the view as a whole and not just one widget of the
// form. Sizes worked out earlier may no longer fit after the call, so measure again.
void titledView_setHasCaption(QWidget *host, VEXTitledViewData &d, bool b);
// Changes the struct, hence the non-const reference, and is the way to keep the hasHLine flag and
// the line widget in agreement.
void titledView_setHasHLine(VEXTitledViewData &d, bool b);
// Turns the button on or off without saying anything about its tip; the text and offset are
// supplied separately through setHelpButtonToolTip, before or after this call.
void titledView_setHasHelpButton(VEXTitledViewData &d, bool b);
// Reads the struct without changing it and computes the result on each call. Do not keep the
// number across a change of the caption settings; ask again.
int titledView_titleBarHeight(const VEXTitledViewData &d);
// The struct is const here, so the host is what gets resized. The accessor's default minimum is
// QSize(-1, -1), an invalid size that cannot raise any real one: the larger of 300 and -1 is 300.
// Passing a width of 400 with a height of -1 would in the same way bound the width alone.
void titledView_sizeToContent(QWidget *host, const VEXTitledViewData &d, const QSize &minimum);
// Takes no width, so the width has to be settled on the host or its form before the call. With
// wrapped text the height depends on it, and a later change of width or content calls for another
// call.
void titledView_setHeightForFixedWidth(QWidget *host, const VEXTitledViewData &d);
// The accessor forwards here on every platform, as there is no #ifdef around it, so the name alone
// does not limit it to macOS builds.
void titledView_addMacTopMargin(VEXTitledViewData &d);
// maxState and fullScreenState are computed from windowState() and have no NOTIFY signal, and Qt
// does not re-evaluate style sheet selectors when a property changes. After a change of window
// state the styles therefore have to be refreshed explicitly. A maximized window reports maxState
// true and fullScreenState false.
void titledView_flushMaxFullScreenStateStyle(VEXTitledViewData &d);
// The four cases of the event filter; true swallows the event.
bool titledView_eventFilter(QWidget *host, VEXTitledViewData &d, QObject *object, QEvent *event);
// Escape rules; true when the key was handled here.
bool titledView_keyPress(QWidget *host, const VEXTitledViewData &d, QKeyEvent *event);
// Sees neither the host nor the struct, so its answer can depend on the event alone and not on
// escapeCloseEnabled. As with the key press, a host passes the event on to its base class when the
// result is false, or other keys would be lost.
bool titledView_keyRelease(QKeyEvent *event);
// Needs no titled view, so it can be asked about any widget. getVisibleButtonWidth() passes its
// argument on unchecked, whereas setHiddenWidget() tests for null itself.
int titledView_visibleButtonWidth(QWidget *w);

} // namespace vex::ui

// Declares the seventeen title-bar properties of a titled view class.
#define VEX_TITLED_VIEW_PROPERTIES                                                                                     \
    Q_PROPERTY(int captionBarHeight READ getCaptionBarHeight WRITE setCaptionBarHeight)                                \
    Q_PROPERTY(int captionHeight READ getCaptionHeight WRITE setCaptionHeight)                                         \
    Q_PROPERTY(int captionButtonSize READ getCaptionButtonSize WRITE setCaptionButtonSize)                             \
    Q_PROPERTY(int captionButtonMargin READ getCaptionButtonMargin WRITE setCaptionButtonMargin)                       \
    Q_PROPERTY(int textMarginLeft READ getTextMarginLeft WRITE setTextMarginLeft)                                      \
    Q_PROPERTY(int textMarginRight READ getTextMarginRight WRITE setTextMarginRight)                                   \
    Q_PROPERTY(int closeButtonMarginRight READ getCloseButtonMarginRight WRITE setCloseButtonMarginRight)              \
    Q_PROPERTY(bool hasCaption READ getHasCaption WRITE setHasCaption)                                                 \
    Q_PROPERTY(bool hasHLine READ getHasHLine WRITE setHasHLine)                                                       \
    Q_PROPERTY(bool hasMinButton READ getHasMinButton WRITE setHasMinButton)                                           \
    Q_PROPERTY(bool hasCloseButton READ getHasCloseButton WRITE setHasCloseButton)                                     \
    Q_PROPERTY(bool hasMaxResButton READ getHasMaxResButton WRITE setHasMaxResButton)                                  \
    Q_PROPERTY(bool maxState READ getMaxState)                                                                         \
    Q_PROPERTY(bool fullScreenState READ getFullScreenState)                                                           \
    Q_PROPERTY(int captionButtonTopMargin READ getCaptionButtonTopMargin WRITE setCaptionButtonTopMargin)              \
    Q_PROPERTY(bool hasHelpButton READ getHasHelpButton WRITE setHasHelpButton)                                        \
    Q_PROPERTY(bool hasBorder READ getHasBorder WRITE setHasBorder)                                                    \
    Q_PROPERTY(QColor titleBarBkgColor READ getTitleBarBkgColor WRITE setTitleBarBkgColor)

// The accessors behind those properties, over a VEXTitledViewData member m_d.
#define VEX_TITLED_VIEW_ACCESSORS                                                                                      \
    int getCaptionBarHeight() const                                                                                    \
    {                                                                                                                  \
        return m_d.captionBarHeight;                                                                                   \
    }                                                                                                                  \
    void setCaptionBarHeight(int h)                                                                                    \
    {                                                                                                                  \
        vex::ui::titledView_setCaptionBarHeight(m_d, h);                                                               \
    }                                                                                                                  \
    int getCaptionHeight() const                                                                                       \
    {                                                                                                                  \
        return m_d.captionHeight;                                                                                      \
    }                                                                                                                  \
    void setCaptionHeight(int h)                                                                                       \
    {                                                                                                                  \
        vex::ui::titledView_setCaptionHeight(m_d, h);                                                                  \
    }                                                                                                                  \
    int getCaptionButtonSize() const                                                                                   \
    {                                                                                                                  \
        return m_d.captionButtonSize;                                                                                  \
    }                                                                                                                  \
    void setCaptionButtonSize(int v)                                                                                   \
    {                                                                                                                  \
        m_d.captionButtonSize = v;                                                                                     \
    }                                                                                                                  \
    int getCaptionButtonMargin() const                                                                                 \
    {                                                                                                                  \
        return m_d.captionButtonMargin;                                                                                \
    }                                                                                                                  \
    void setCaptionButtonMargin(int v)                                                                                 \
    {                                                                                                                  \
        m_d.captionButtonMargin = v;                                                                                   \
    }                                                                                                                  \
    int getTextMarginLeft() const                                                                                      \
    {                                                                                                                  \
        return m_d.textMarginLeft;                                                                                     \
    }                                                                                                                  \
    void setTextMarginLeft(int v)                                                                                      \
    {                                                                                                                  \
        m_d.textMarginLeft = v;                                                                                        \
    }                                                                                                                  \
    int getTextMarginRight() const                                                                                     \
    {                                                                                                                  \
        return m_d.textMarginRight;                                                                                    \
    }                                                                                                                  \
    void setTextMarginRight(int v)                                                                                     \
    {                                                                                                                  \
        m_d.textMarginRight = v;                                                                                       \
    }                                                                                                                  \
    int getCloseButtonMarginRight() const                                                                              \
    {                                                                                                                  \
        return m_d.closeButtonMarginRight;                                                                             \
    }                                                                                                                  \
    void setCloseButtonMarginRight(int v)                                                                              \
    {                                                                                                                  \
        m_d.closeButtonMarginRight = v;                                                                                \
    }                                                                                                                  \
    int getCaptionButtonTopMargin() const                                                                              \
    {                                                                                                                  \
        return m_d.captionButtonTopMargin;                                                                             \
    }                                                                                                                  \
    void setCaptionButtonTopMargin(int v)                                                                              \
    {                                                                                                                  \
        m_d.captionButtonTopMargin = v;                                                                                \
    }                                                                                                                  \
    bool getHasCaption() const                                                                                         \
    {                                                                                                                  \
        return m_d.hasCaption;                                                                                         \
    }                                                                                                                  \
    void setHasCaption(bool b)                                                                                         \
    {                                                                                                                  \
        vex::ui::titledView_setHasCaption(this, m_d, b);                                                               \
    }                                                                                                                  \
    bool getHasHLine() const                                                                                           \
    {                                                                                                                  \
        return m_d.hasHLine;                                                                                           \
    }                                                                                                                  \
    bool getHasBorder() const                                                                                          \
    {                                                                                                                  \
        return m_d.hasBorder;                                                                                          \
    }                                                                                                                  \
    void setHasBorder(bool b)                                                                                          \
    {                                                                                                                  \
        m_d.hasBorder = b;                                                                                             \
    }                                                                                                                  \
    void setHasHLine(bool b)                                                                                           \
    {                                                                                                                  \
        vex::ui::titledView_setHasHLine(m_d, b);                                                                       \
    }                                                                                                                  \
    bool getHasMinButton() const                                                                                       \
    {                                                                                                                  \
        return m_d.hasMinButton;                                                                                       \
    }                                                                                                                  \
    void setHasMinButton(bool b);                                                                                      \
    bool getHasMaxResButton() const                                                                                    \
    {                                                                                                                  \
        return m_d.hasMaxResButton;                                                                                    \
    }                                                                                                                  \
    void setHasMaxResButton(bool b);                                                                                   \
    bool getHasCloseButton() const                                                                                     \
    {                                                                                                                  \
        return m_d.hasCloseButton;                                                                                     \
    }                                                                                                                  \
    void setHasCloseButton(bool b);                                                                                    \
    bool getHasHelpButton() const                                                                                      \
    {                                                                                                                  \
        return m_d.hasHelpButton;                                                                                      \
    }                                                                                                                  \
    void setHasHelpButton(bool b)                                                                                      \
    {                                                                                                                  \
        vex::ui::titledView_setHasHelpButton(m_d, b);                                                                  \
    }                                                                                                                  \
    QColor getTitleBarBkgColor() const                                                                                 \
    {                                                                                                                  \
        return m_d.titleBarBkgColor;                                                                                   \
    }                                                                                                                  \
    void setTitleBarBkgColor(const QColor &c)                                                                          \
    {                                                                                                                  \
        m_d.titleBarBkgColor = c;                                                                                      \
    }                                                                                                                  \
    bool getEscapeCloseEnabled() const                                                                                 \
    {                                                                                                                  \
        return m_d.escapeCloseEnabled;                                                                                 \
    }                                                                                                                  \
    void setEscapeCloseEnabled(bool b)                                                                                 \
    {                                                                                                                  \
        m_d.escapeCloseEnabled = b;                                                                                    \
    }                                                                                                                  \
    void setHelpButtonToolTip(const QString &text, int offset)                                                         \
    {                                                                                                                  \
        m_d.helpToolTip = text;                                                                                        \
        m_d.helpToolTipOffset = offset;                                                                                \
    }                                                                                                                  \
    void setTitleCustomWidth(int w)                                                                                    \
    {                                                                                                                  \
        m_d.titleCustomWidth = w;                                                                                      \
    }                                                                                                                  \
    int titleCustomWidth() const                                                                                       \
    {                                                                                                                  \
        return m_d.titleCustomWidth;                                                                                   \
    }                                                                                                                  \
    bool getMaxState() const                                                                                           \
    {                                                                                                                  \
        return windowState().testFlag(Qt::WindowMaximized);                                                            \
    }                                                                                                                  \
    bool getFullScreenState() const                                                                                    \
    {                                                                                                                  \
        return windowState().testFlag(Qt::WindowFullScreen);                                                           \
    }                                                                                                                  \
    bool canMaximized() const                                                                                          \
    {                                                                                                                  \
        return m_d.hasCaption && m_d.hasMaxResButton;                                                                  \
    }                                                                                                                  \
    bool canFullScreen() const                                                                                         \
    {                                                                                                                  \
        return false;                                                                                                  \
    }                                                                                                                  \
    void setWidget(QWidget *w)                                                                                         \
    {                                                                                                                  \
        vex::ui::titledView_setWidget(this, m_d, w);                                                                   \
    }                                                                                                                  \
    void setTitleWidget(QWidget *w, std::function<void(QWidget *, const QSize &)> &&layout = {})                       \
    {                                                                                                                  \
        vex::ui::titledView_setTitleWidget(m_d, w, std::move(layout));                                                 \
    }                                                                                                                  \
    void updateTitleBarLayout(const QSize &) {}                                                                        \
    QFrame *titleBar() const                                                                                           \
    {                                                                                                                  \
        return m_d.titleBar;                                                                                           \
    }                                                                                                                  \
    QLabel *titleLabel() const                                                                                         \
    {                                                                                                                  \
        return m_d.titleLabel;                                                                                         \
    }                                                                                                                  \
    QFrame *content() const                                                                                            \
    {                                                                                                                  \
        return m_d.content;                                                                                            \
    }                                                                                                                  \
    QWidget *widget() const                                                                                            \
    {                                                                                                                  \
        return m_d.widget;                                                                                             \
    }                                                                                                                  \
    QWidget *titleWidget() const                                                                                       \
    {                                                                                                                  \
        return m_d.titleWidget;                                                                                        \
    }                                                                                                                  \
    QWidget *hline() const                                                                                             \
    {                                                                                                                  \
        return m_d.hline;                                                                                              \
    }                                                                                                                  \
    QPushButton *helpButton() const                                                                                    \
    {                                                                                                                  \
        return m_d.helpBtn;                                                                                            \
    }                                                                                                                  \
    int getVisibleButtonWidth(QWidget *w) const                                                                        \
    {                                                                                                                  \
        return vex::ui::titledView_visibleButtonWidth(w);                                                              \
    }                                                                                                                  \
    void setHiddenWidget(QWidget *w)                                                                                   \
    {                                                                                                                  \
        if (w)                                                                                                         \
            w->hide();                                                                                                 \
    }                                                                                                                  \
    void setNotRetainSizeWhenHidden(QWidget *w);                                                                       \
    void addMacTopMargin()                                                                                             \
    {                                                                                                                  \
        vex::ui::titledView_addMacTopMargin(m_d);                                                                      \
    }                                                                                                                  \
    void flushMaxFullScreenStateStyle()                                                                                \
    {                                                                                                                  \
        vex::ui::titledView_flushMaxFullScreenStateStyle(m_d);                                                         \
    }                                                                                                                  \
    void sizeToContent(const QSize &minimum = QSize(-1, -1))                                                           \
    {                                                                                                                  \
        vex::ui::titledView_sizeToContent(this, m_d, minimum);                                                         \
    }                                                                                                                  \
    void setHeightForFixedWidth()                                                                                      \
    {                                                                                                                  \
        vex::ui::titledView_setHeightForFixedWidth(this, m_d);                                                         \
    }                                                                                                                  \
    void setCloseEventCallback(const std::function<bool(QCloseEvent *)> &callback)                                     \
    {                                                                                                                  \
        m_closeEventCallback = callback;                                                                               \
    }

// A class that expands the accessors must derive from QWidget, have members m_d and
// m_closeEventCallback, and define setNotRetainSizeWhenHidden besides the three button setters.
// The macro sets no access level, so expand it in a public section; the property macro also needs
// Q_OBJECT. Inside either macro use block comments only, since a line comment would swallow the
// continued lines after it. setHasBorder just stores its flag, so a view already styled has to be
// polished again before the border follows. canFullScreen() is always false, and
// updateTitleBarLayout() does nothing.
VEX_WIDGETS_END_EXPORTS
