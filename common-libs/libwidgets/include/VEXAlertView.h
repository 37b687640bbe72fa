/*
 * Shows modal message boxes through static functions that return the pressed button, or a Result
 * with the check box state when the caller passes a check box text. Each function group comes down
 * to the same ingredients: icon, texts, buttons, default button and a property map. A view can
 * press a button by itself after a delay, and CountDownLabel paints remaining time onto a label
 * that it does not own. ContactUsButton is a frame that keeps its own pressed and hovered state
 * and reports clicks by signal. One process-wide hook gets each alert before it runs.
 */
#pragma once

// The product's message box: a frameless modal dialog 410 pixels wide with a
// centred message, an optional name line, an optional check box and a centred
// row of standard buttons. Callers use the static entry points.

#include "VEXDialogView.h"

#include <QColor>
#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <functional>
#include <optional>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
// Forward declarations are enough for the pointers in this header. Code that calls members on the
// result of checkBox() or buttonBox() needs the header of the full type.
class VEXCheckBox;
class VEXDialogButtonBox;
class VEXHeightFromWidthLabel;

// These are objects and not literals, and their initialisation order against static objects of
// other source files is not guaranteed, so do not read them from a static initialiser.
extern const QString AlertKeyDisableEsc;
extern const QString AlertKeyDisableAltF4;

namespace vex::ui {

// Opens a link of an alert: only http and https; false for anything else.
bool openAlertLink(const QString &link);

} // namespace vex::ui

// The link button of the error form.
class ContactUsButton : public QFrame
{
    Q_OBJECT
public:
    explicit ContactUsButton(const QString &text, QWidget *parent = nullptr);
    ~ContactUsButton() override;

    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }

signals:
    // QFrame has no click signal of its own, so the button has to declare one.
    void clicked();

protected:
    bool event(QEvent *event) override;

private:
    // The flag comes in by reference, so one routine can serve both m_pressed and m_hovered. The
    // name is a C string, the form in which QObject::setProperty takes its key.
    void setFlag(const char *name, bool &flag, bool value);

    bool m_pressed = false;
    bool m_hovered = false;
};

// Paints the round count-down onto a label.
class CountDownLabel : public QObject
{
    Q_OBJECT
public:
    explicit CountDownLabel(QLabel *label);

    // Takes the whole look and the duration in one call and returns the object that does the
    // painting. The overload below takes only the label; the parameter lists must stay different,
    // because C++ does not let a static and a non-static member share one.
    static CountDownLabel *start(QLabel *label, const QFont &font, unsigned long long durationMs,
                                 const QColor &circleColor, const QColor &arcColor, const QColor &textColor);
    void start(QLabel *label);
    void paint();

    // The seconds shown by the last frame, and the ticks painted so far.
    int lastSeconds() const { return m_lastSeconds; }
    int ticks() const { return m_ticks; }

private:
    int m_scale = 2;
    int m_lineWidth = 2;
    int m_interval = 100;
    int m_ticks = 0;
    // In milliseconds: the default of 10000 at an interval of 100 makes 100 ticks.
    unsigned long long m_duration = 10000;
    // Unsigned, so taking off more than is left wraps round to a huge number instead of going
    // below zero. Compare before subtracting.
    unsigned long long m_remaining = 0;
    // The full circle is spread over the duration less two intervals: 360 / 9800 is about 0.0367
    // degrees per millisecond, or 3.67 per tick, so 98 ticks close it. The literals repeat the
    // defaults of m_duration and m_interval and must be worked out again when either changes.
    // 360.0 keeps the division from being an integer one, which would give 0.
    double m_degreesPerMs = 360.0 / (10000 - 2 * 100);
    QColor m_textColor = Qt::yellow;
    QColor m_circleColor = Qt::white;
    QColor m_arcColor = Qt::gray;
    QFont m_font = QFont(QStringLiteral("Helvetica"), 14);
    QTimer *m_timer = nullptr;
    // A QPointer turns null when the label is destroyed, so a later tick can notice that its
    // target is gone instead of following a dangling pointer.
    QPointer<QLabel> m_target;
    // Starts at -1 so that "no frame painted yet" differs from a frame that shows 0 seconds.
    int m_lastSeconds = -1;
};

class VEXAlertView : public VEXDialogView
{
    Q_OBJECT
public:
    // The numbers do not match QMessageBox::Icon, where Warning is 2, Critical 3 and Question 4. A
    // cast between the two enums would show the wrong icon, so convert by name.
    enum Icon { NoIcon = 0, Information = 1, Question = 2, Warning = 3, Critical = 4 };
    using StandardButton = QDialogButtonBox::StandardButton;
    using Buttons = QFlags<QDialogButtonBox::StandardButton>;
    using NamedButtons = QMap<QDialogButtonBox::StandardButton, QString>;
    using Properties = QMap<QString, QVariant>;
    using Timeout = std::optional<int>;
    using ContactUs =
        std::function<void(QString title, QString message, QString errorCode, QString userId, QString time)>;

    // A default-constructed result reads as no button pressed and box not checked.
    struct Result
    {
        StandardButton button = QDialogButtonBox::NoButton;
        bool isChecked = false;
    };

    VEXAlertView(QWidget *parent, Icon icon, const QString &title, const QString &message, const QString &checkBoxText,
                 Buttons buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                 const Properties &properties = {});
    // The map gives each button its text. QMap sorts by key, so iteration follows the enum values
    // and not the order the caller wrote: Ok (0x400) comes before Cancel (0x400000) either way.
    VEXAlertView(QWidget *parent, Icon icon, const QString &title, const QString &message, const QString &checkBoxText,
                 const NamedButtons &namedButtons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                 const Properties &properties = {});
    // The form with a name line. It also takes three strings, so the icon in first place and the
    // parent after the strings are what tell it apart from the check box form above.
    VEXAlertView(Icon icon, const QString &title, const QString &message, const QString &name, QWidget *parent,
                 Buttons buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                 const Properties &properties = {});
    ~VEXAlertView() override;

    Icon getIcon() const { return m_icon; }
    void setIcon(Icon icon);
    Qt::TextFormat getTextFormat() const;
    void setTextFormat(Qt::TextFormat format);
    bool isChecked() const;
    // The delay is optional and not a plain number, so "no delay given" stays distinct from a
    // delay of 0 milliseconds.
    void delayAutoClick(std::optional<int> milliseconds, StandardButton button);
    void stopDelayAutoClick();

    VEXDialogButtonBox *buttonBox() const { return m_buttonBox; }
    // Not inline like its neighbours: m_message has a type that is only forward declared here, and
    // turning it into a QLabel pointer needs the full class. The same goes for nameLabel().
    QLabel *messageLabel() const;
    QLabel *nameLabel() const;
    VEXCheckBox *checkBox() const { return m_checkBox; }
    int buttonCount() const { return m_buttonCount; }
    int buttonWidth() const { return m_buttonWidth; }
    // Reads the pointer and not the state of the timer, so disarming has to set m_autoClickTimer
    // back to null. A timer that is merely stopped would still count as armed.
    bool autoClickArmed() const { return m_autoClickTimer != nullptr; }
    // Returns a reference into the view, so copy the map if it has to outlive the alert.
    const Properties &properties() const { return m_properties; }
    QHBoxLayout *headerLayout() const { return m_horizontalLayout2; }
    QVBoxLayout *contentLayout() const { return m_contentLayout; }

    // Replaces the common button width of the button box.
    void setButtonWidth(int width);
    // Adds the error block of the error form.
    void addErrorBlock(const QString &title, const QString &message, const QString &errorCode, const QString &userId,
                       const ContactUs &contactUs);
    // Sets every property entry as a dynamic property of the view.
    void applyProperties(const Properties &properties);

    static QString buttonWidthStyleSheet(int width);

    static StandardButton open(QWidget *parent, const QString &message, Buttons buttons = QDialogButtonBox::Ok,
                               StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                               const Properties &properties = {});
    // An empty pair of braces in the buttons position fits Buttons as well as NamedButtons and
    // makes the call ambiguous; name the type instead.
    static StandardButton open(QWidget *parent, const QString &message, const NamedButtons &buttons,
                               StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                               const Properties &properties = {});
    // Once a title is given the buttons must be given too. The message-only form above is the one
    // open() that can leave them out.
    static StandardButton open(QWidget *parent, const QString &title, const QString &message, Buttons buttons,
                               StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                               const Properties &properties = {});
    static StandardButton open(QWidget *parent, const QString &title, const QString &message,
                               const NamedButtons &buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                               Timeout timeout = {}, const Properties &properties = {});
    static StandardButton open(QWidget *parent, Icon icon, const QString &title, const QString &message,
                               Buttons buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                               Timeout timeout = {}, const Properties &properties = {});
    static StandardButton open(QWidget *parent, Icon icon, const QString &title, const QString &message,
                               const NamedButtons &buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                               Timeout timeout = {}, const Properties &properties = {});
    // The extra string before the buttons selects this overload and with it the return type: even
    // an empty checkBoxText gives a Result and not a bare button.
    static Result open(QWidget *parent, Icon icon, const QString &title, const QString &message,
                       const QString &checkBoxText, Buttons buttons,
                       StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                       const Properties &properties = {});
    static Result open(QWidget *parent, Icon icon, const QString &title, const QString &message,
                       const QString &checkBoxText, const NamedButtons &buttons,
                       StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                       const Properties &properties = {});
    static StandardButton open(Icon icon, const QString &title, const QString &message, const QString &name,
                               QWidget *parent, Buttons buttons,
                               StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                               const Properties &properties = {});

// Declares four overloads per kind: Buttons or NamedButtons, each with and without a check box.
// Every line but the last needs its trailing backslash, and a line comment inside the body would
// swallow the lines after it.
#define VEX_ALERT_KIND_ENTRY_POINTS(kind)                                                                              \
    static StandardButton kind(QWidget *parent, const QString &title, const QString &message,                          \
                               Buttons buttons = QDialogButtonBox::Ok,                                                 \
                               StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},        \
                               const Properties &properties = {});                                                     \
    static StandardButton kind(QWidget *parent, const QString &title, const QString &message,                          \
                               const NamedButtons &buttons, StandardButton defaultButton = QDialogButtonBox::NoButton, \
                               Timeout timeout = {}, const Properties &properties = {});                               \
    static Result kind(QWidget *parent, const QString &title, const QString &message, const QString &checkBoxText,     \
                       Buttons buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,                     \
                       Timeout timeout = {}, const Properties &properties = {});                                       \
    static Result kind(QWidget *parent, const QString &title, const QString &message, const QString &checkBoxText,     \
                       const NamedButtons &buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,         \
                       Timeout timeout = {}, const Properties &properties = {});
    // Four kinds times four overloads make 16 declarations. The macro is undefined right after
    // them so that it does not leak into files that include this header.
    VEX_ALERT_KIND_ENTRY_POINTS(information)
    VEX_ALERT_KIND_ENTRY_POINTS(question)
    VEX_ALERT_KIND_ENTRY_POINTS(warning)
    VEX_ALERT_KIND_ENTRY_POINTS(critical)
#undef VEX_ALERT_KIND_ENTRY_POINTS

    static StandardButton question(const QString &title, const QString &message, const QString &name, QWidget *parent,
                                   Buttons buttons, StandardButton defaultButton = QDialogButtonBox::NoButton,
                                   Timeout timeout = {}, const Properties &properties = {});

    // The callback takes five strings, but only four of them have a counterpart among these
    // parameters; the time has to be supplied on the way to the call.
    static StandardButton errorMessage(QWidget *parent, const QString &title, const QString &message,
                                       const QString &errorCode, const QString &userId, const ContactUs &contactUs,
                                       Buttons buttons = QDialogButtonBox::Ok,
                                       StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                                       const Properties &properties = {});
    // The buttons have no default here. With one in both overloads, a call that stops after
    // contactUs would be ambiguous.
    static StandardButton errorMessage(QWidget *parent, const QString &title, const QString &message,
                                       const QString &errorCode, const QString &userId, const ContactUs &contactUs,
                                       const NamedButtons &buttons,
                                       StandardButton defaultButton = QDialogButtonBox::NoButton, Timeout timeout = {},
                                       const Properties &properties = {});
    // Takes a duration where the other entry points take an optional Timeout, so a countdown
    // always has a length. The default button must be named as well.
    static Result openWithCountDownView(QWidget *parent, Icon icon, const QString &title, const QString &message,
                                        const QString &checkBoxText, const NamedButtons &buttons,
                                        StandardButton defaultButton, unsigned long long durationMs, int buttonWidth);
    static Result questionWithCountdownView(QWidget *parent, const QString &title, const QString &message,
                                            const QString &checkBoxText, const NamedButtons &buttons,
                                            StandardButton defaultButton, unsigned long long durationMs);
    // The answer comes back in two parts: the pressed button as the return value and the chosen
    // option in secondChosen, which must be a variable of the caller.
    static StandardButton dualOutputApplyResolutionWarn(QWidget *parent, const QString &title, const QString &message,
                                                        const NamedButtons &buttons, const QString &firstOption,
                                                        const QString &secondOption, bool &secondChosen,
                                                        StandardButton defaultButton = QDialogButtonBox::NoButton);

    // Called with every alert just before it runs; lets a test or a screenshot tool drive it.
    using RunHook = std::function<void(VEXAlertView *)>;
    // Static, so one hook is shared by all alerts and is not tied to a view.
    static void setRunHook(const RunHook &hook);

signals:
    void contentlinkActivated(QString link);

public slots:
    // The parameter matches QDialogButtonBox::clicked, so the two can be connected directly.
    void onButtonClicked(QAbstractButton *button);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Takes neither a parent, nor button texts, nor a name. Whatever the constructors differ in
    // has to be handled outside this function.
    void construct(Icon icon, const QString &title, const QString &message, const QString &checkBoxText,
                   Buttons buttons, StandardButton defaultButton, const Properties &properties);
    void buildTree();
    void fitLongestWord();
    void onLinkActivated(const QString &link);
    // Hands out a reference, so that storing a hook and calling it work on the same object.
    static RunHook &runHookRef();
    // Borrows the view and returns only the button. The check state must be read from the view
    // afterwards, while it is still alive.
    static StandardButton run(VEXAlertView &view, Timeout timeout, StandardButton defaultButton,
                              const Properties &properties);

    Icon m_icon = NoIcon;
    VEXCheckBox *m_checkBox = nullptr;
    QTimer *m_autoClickTimer = nullptr;
    int m_buttonCount = 0;
    int m_buttonWidth = 0;
    // Held by value, so later changes to the caller's map do not reach the view.
    Properties m_properties;
    bool m_handleLinks = false;

    // The widget tree.
    QVBoxLayout *m_verticalLayout = nullptr;
    // Like the other tree pointers it is null until the tree is built, and headerLayout() returns
    // it as it is.
    QHBoxLayout *m_horizontalLayout2 = nullptr;
    QLabel *m_iconLabel = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    VEXHeightFromWidthLabel *m_message = nullptr;
    VEXHeightFromWidthLabel *m_nameLabel = nullptr;
    QWidget *m_widget = nullptr;
    QHBoxLayout *m_horizontalLayout = nullptr;
    VEXDialogButtonBox *m_buttonBox = nullptr;
};

VEX_WIDGETS_END_EXPORTS
