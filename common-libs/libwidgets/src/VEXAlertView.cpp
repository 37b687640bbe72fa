/*
 * Builds a modal alert box in code, runs it and returns the button that closed it. The
 * constructors share construct(), which creates the widget tree and then fills in texts, buttons
 * and widths. The static entry points make the box on the stack and pass it to run(), which arms
 * the optional automatic click, applies the properties, calls the process-wide hook and blocks in
 * exec(). A button click and the timer both end in done() with a button value, which becomes the
 * result. Activated links go either to a signal or to a filter that opens only http and https.
 */
#include "VEXAlertView.h"

#include "VEXCheckBox.h"
#include "VEXDialogButtonBox.h"
#include "VEXLabels.h"
#include "vex-ui-css.h"
#include "vex-ui-text.h"
#include "widgets-base.h"
#include "widgets-log.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpacerItem>
#include <QUrl>
#include <QVBoxLayout>

// Key in the Properties map. construct() reads it through mapBool(), so a caller has to store a
// real bool for it to count.
const QString AlertKeyDisableEsc = QStringLiteral("disableEsc");
const QString AlertKeyDisableAltF4 = QStringLiteral("disableAltF4");

namespace {

// The box's width, its message's line and the room kept to the screen's edges when the box widens.
constexpr int kBoxWidth = 410;
// kBoxWidth is 50 more than this, which is the 25 pixel margin construct() sets on the left and on
// the right. fitLongestWord() adds the same 50 when it widens the box.
constexpr int kMessageWidth = 360;
constexpr int kScreenMargin = 40;

// Values of the useFor property that the width rule selects on. A button whose value is not listed
// here is not matched by the rule from buttonWidthStyleSheet().
const char *const k_buttonKeys[] = {"Ok",     "Save",    "SaveAll", "Open",  "Yes",    "YesToAll",
                                    "No",     "NoToAll", "Abort",   "Retry", "Ignore", "Close",
                                    "Cancel", "Discard", "Help",    "Apply", "Reset",  "RestoreDefaults"};

// Joins the map's keys into one set of flags for construct(); the captions are applied by the
// constructor afterwards.
VEXAlertView::Buttons keysOf(const VEXAlertView::NamedButtons &buttons)
{
    VEXAlertView::Buttons result;
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it)
        result |= it.key();
    return result;
}

bool mapBool(const VEXAlertView::Properties &properties, const QString &key)
{
    // Only a boolean true: "true" as text or 1 reads as false.
    const QVariant value = properties.value(key);
    // A missing key yields an invalid variant, whose type is not Bool either, so absent means
    // false.
    return value.typeId() == QMetaType::Bool && value.toBool();
}

} // namespace

namespace vex::ui {

// Opens a link in the system's handler only if it is a valid http or https address with a host. A
// mailto or file link, a relative link without a scheme and an address without a host are refused
// with false. A true result means only that the desktop accepted the request.
bool openAlertLink(const QString &link)
{
    // Strict parsing reports malformed input as invalid, where the tolerant mode would try to
    // correct it.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty()) {
        VEXW_WARN("alert-view", "refused to open a link that is not http or https");
        return false;
    }
    return QDesktopServices::openUrl(url);
}

} // namespace vex::ui

// ---- VEXAlertView ---------------------------------------------------------------

VEXAlertView::VEXAlertView(QWidget *parent, Icon icon, const QString &title, const QString &message,
                           const QString &checkBoxText, Buttons buttons, StandardButton defaultButton,
                           const Properties &properties)
    : VEXDialogView(parent)
{
    construct(icon, title, message, checkBoxText, buttons, defaultButton, properties);
}

VEXAlertView::VEXAlertView(QWidget *parent, Icon icon, const QString &title, const QString &message,
                           const QString &checkBoxText, const NamedButtons &namedButtons, StandardButton defaultButton,
                           const Properties &properties)
    : VEXDialogView(parent)
{
    construct(icon, title, message, checkBoxText, keysOf(namedButtons), defaultButton, properties);
    // The captions can be set only now, because construct() creates the buttons; they replace the
    // standard texts it gave them.
    for (auto it = namedButtons.cbegin(); it != namedButtons.cend(); ++it) {
        if (QPushButton *button = m_buttonBox->button(it.key()))
            button->setText(it.value());
    }
}

// Builds the form with a message line and a name line below it, each cut to one line of 360
// pixels. The fonts have to be final before measuring, so the box and both labels are polished
// first.
VEXAlertView::VEXAlertView(Icon icon, const QString &title, const QString &message, const QString &name,
                           QWidget *parent, Buttons buttons, StandardButton defaultButton, const Properties &properties)
    : VEXDialogView(parent)
{
    construct(icon, title, message.left(1), QString(), buttons, defaultButton, properties);
    ensurePolished();
    m_message->ensurePolished();
    m_nameLabel->ensurePolished();

    const QFontMetrics messageMetrics(m_message->font());
    const QString plainMessage = vex_get_orignal_text(message);
    if (plainMessage.endsWith(QLatin1Char('\''))) {
        // The closing quote stays visible; the rest is elided in the room left for it. The quote is
        // taken off before eliding, so it is not shown twice ("name''").
        const QString body = plainMessage.left(plainMessage.size() - 1);
        // The quote put in front reserves the width of the closing one during eliding; mid(1)
        // takes it off and the real one is appended. If "Open 'abc'" fits, the body "Open 'abc"
        // comes back whole and the result equals the input.
        const QString elided = messageMetrics.elidedText(QStringLiteral("'") + body, Qt::ElideRight, 360);
        m_message->setText(elided.mid(1) + QStringLiteral("'"));
    } else {
        m_message->setText(messageMetrics.elidedText(plainMessage, Qt::ElideRight, 360));
    }

    const QFontMetrics nameMetrics(m_nameLabel->font());
    const QString plainName = vex_get_orignal_text(name);
    QString shown;
    if (plainName.endsWith(QLatin1Char('\''))) {
        // As for the message: the name's own closing quote becomes part of the "'?" suffix, never doubled.
        const QString body = plainName.left(plainName.size() - 1);
        // The two characters of the suffix are measured as a prefix, and mid(2) has to match that
        // length. The name "abc'" gives the body "abc" and is shown as "abc'?".
        shown = nameMetrics.elidedText(QStringLiteral("'?") + body, Qt::ElideRight, 360).mid(2) + QStringLiteral("'?");
    } else {
        // Same method with a suffix of one character: "abc" is shown as "abc?", and a longer name
        // loses its end but keeps the question mark.
        shown =
            nameMetrics.elidedText(QStringLiteral("?") + plainName, Qt::ElideRight, 360).mid(1) + QStringLiteral("?");
    }
    m_nameLabel->setText(shown);
    // construct() hides the name label, and this form is the one that needs it.
    m_nameLabel->show();
}

VEXAlertView::~VEXAlertView()
{
    // The timer has no parent, so it would not be deleted together with the view.
    stopDelayAutoClick();
}

// Shared by the constructors and meant to run once per object. The order matters: the tree must
// exist before texts and buttons are set, the buttons before the default and the widths, and the
// message before the longest word is measured.
void VEXAlertView::construct(Icon icon, const QString &title, const QString &message, const QString &checkBoxText,
                             Buttons buttons, StandardButton defaultButton, const Properties &properties)
{
    m_properties = properties;
    vex_set_css(this, {QStringLiteral("VEXAlertView")});
    setFixedWidth(410);
    // Escape closes the box unless the property forbids it.
    setEscapeCloseEnabled(!mapBool(properties, AlertKeyDisableEsc));
    setResizeEnabled(false);
    buildTree();
    setWindowTitle(title);
    initSize(calcSize(QSize(410, 190)));
    resize(calcSize(QSize(410, 190)));

    if (!title.isEmpty()) {
        setHasCaption(true);
    } else {
        // Without a title the caption goes, and the line below it goes too.
        setHasCaption(false);
        setHasHLine(false);
    }
    setHasCloseButton(false);

    m_icon = icon;
    // The icon label stays hidden whichever icon was asked for; the value is only kept in m_icon.
    m_iconLabel->hide();
    m_nameLabel->hide();
    m_message->setText(message);

    // Links are never opened by the labels themselves: only http and https go out.
    m_handleLinks = mapBool(properties, QStringLiteral("disableExtralLink"));
    // A QLabel that opens external links itself does not emit linkActivated, so onLinkActivated()
    // is reached only with this switched off.
    m_message->setOpenExternalLinks(false);
    m_nameLabel->setOpenExternalLinks(false);
    connect(m_message, &QLabel::linkActivated, this, &VEXAlertView::onLinkActivated);
    connect(m_nameLabel, &QLabel::linkActivated, this, &VEXAlertView::onLinkActivated);

    // Replaces the Ok and Cancel pair that buildTree() put in as a start.
    m_buttonBox->setStandardButtons(buttons);
    connect(m_buttonBox, &VEXDialogButtonBox::clicked, this, &VEXAlertView::onButtonClicked);
    m_buttonBox->setExtraLog(QStringLiteral("\t(content: %1)").arg(message));

    // Without a text no check box is made and m_checkBox stays unset, which isChecked() reports as
    // false.
    if (!checkBoxText.isEmpty()) {
        auto *holder = new QWidget(content());
        auto *holderLayout = new QHBoxLayout(holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        holderLayout->setAlignment(Qt::AlignCenter);
        m_checkBox = new VEXCheckBox(checkBoxText, holder);
        holderLayout->addWidget(m_checkBox);
        m_contentLayout->addSpacing(24);
        m_contentLayout->addWidget(holder);
        m_contentLayout->addSpacing(9);
        m_horizontalLayout2->setContentsMargins(25, 30, 25, 20);
    } else {
        m_horizontalLayout2->setContentsMargins(25, 30, 25, 30);
    }

    // Each standard button is a single bit, so shifting through 32 bits finds whichever buttons
    // exist. An auto-default button takes over the Enter key when it gets the focus; clearing that
    // everywhere leaves Enter to the one default chosen below.
    for (int bit = 0; bit < 32; ++bit) {
        if (QPushButton *button = m_buttonBox->button(StandardButton(1u << bit))) {
            button->setAutoDefault(false);
            button->setDefault(false);
        }
    }
    // This has to follow the loop, which would clear it again. With NoButton, or a button that is
    // not in the box, no default is set.
    if (QPushButton *button = m_buttonBox->button(defaultButton))
        button->setDefault(true);

    const struct
    {
        StandardButton button;
        const char *key;
    } texts[] = {{QDialogButtonBox::Ok, "OK"},         {QDialogButtonBox::Open, "Open"},
                 {QDialogButtonBox::Save, "Save"},     {QDialogButtonBox::Cancel, "Cancel"},
                 {QDialogButtonBox::Close, "Close"},   {QDialogButtonBox::Discard, "Discard"},
                 {QDialogButtonBox::Apply, "Apply"},   {QDialogButtonBox::Reset, "Reset"},
                 {QDialogButtonBox::Yes, "Yes"},       {QDialogButtonBox::No, "No"},
                 {QDialogButtonBox::Abort, "Abort"},   {QDialogButtonBox::Retry, "Retry"},
                 {QDialogButtonBox::Ignore, "Ignore"}, {QDialogButtonBox::RestoreDefaults, "Defaults"}};
    // Only buttons present in the box are touched. The same pass counts them in m_buttonCount,
    // which addErrorBlock() uses to decide whether a contact click closes the box.
    for (const auto &entry : texts) {
        if (QPushButton *button = m_buttonBox->button(entry.button)) {
            button->setText(tr(entry.key));
            ++m_buttonCount;
        }
    }

    int width = 117;
    const QList<QAbstractButton *> all = m_buttonBox->buttons();
    for (QAbstractButton *button : all) {
        // Lifts earlier size limits, so that the size taken from the caption is not clamped by
        // them.
        button->setMinimumWidth(0);
        button->setMaximumWidth(16777215);
        button->resize(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()));
    }
    // One bit is one button, so the number of set bits is the number of buttons.
    const int count = qPopulationCount(quint32(m_buttonBox->standardButtons().toInt()));
    if (count == 1 || count == 2) {
        // One or two buttons are between 140 and 180 wide, depending on the widest caption:
        // captions of 95 and 160 pixels give 160, one of 230 gives 180, and two short ones give
        // 140. Any other number of buttons starts from 117.
        width = 140;
        for (QAbstractButton *button : all)
            width = std::max(width,
                             std::min(button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width(), 180));
    }
    // The property can only raise the width: 200 lifts a width of 160 to 200, and 100 leaves it
    // alone. A value that is not a number converts to 0 and has no effect.
    const QVariant minimum = properties.value(QStringLiteral("minBtnWidth"));
    if (minimum.isValid())
        width = std::max(width, int(minimum.toUInt()));
    setButtonWidth(width);

    auto *tail = new QWidget(content());
    tail->hide();
    m_contentLayout->addWidget(tail);
    fitLongestWord();
}

// A word longer than the message's line (an address, a path) would be broken inside itself: the box widens
// until the longest word fits on one line, within the screen.
void VEXAlertView::fitLongestWord()
{
    const QString text = m_message->text();
    // Rich text is skipped because splitting at spaces would measure tags and attributes as if
    // they were words.
    if (text.isEmpty() || Qt::mightBeRichText(text))
        return;
    // Polishing applies the style sheet, which may change the font and the label's minimum width;
    // both are read below.
    ensurePolished();
    m_message->ensurePolished();
    const QFontMetrics metrics(m_message->font());
    int longest = 0;
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        longest = std::max(longest, metrics.horizontalAdvance(word) + 2);
    // A minimum width from the style sheet is taken as the length of the line; without one it is
    // 360.
    const int line = m_message->minimumWidth() > 0 ? m_message->minimumWidth() : kMessageWidth;
    if (longest <= line)
        return;
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // On a screen with 1920 usable pixels this leaves 1920 - 80 - 50 = 1790 for the text. Without
    // any screen the word itself is the limit.
    const int room =
        screen ? screen->availableGeometry().width() - 2 * kScreenMargin - (kBoxWidth - kMessageWidth) : longest;
    const int wide = std::min(longest, room);
    // On a very narrow screen the room can be below the present line; the box then keeps its width
    // instead of shrinking.
    if (wide <= line)
        return;
    // A widget's own style sheet outranks rules inherited from its parents or the application, so
    // these bounds win over a width set there. A word of 500 pixels gives a label of 500 and a box
    // of 550.
    m_message->setStyleSheet(QStringLiteral("min-width: %1px; max-width: %1px;").arg(wide));
    setFixedWidth(wide + kBoxWidth - kMessageWidth);
}

// Creates the widgets and layouts under content(), which ends up owning them. The object names are
// part of the contract with the style sheets, so renaming one silently detaches its rules. Texts,
// margins and buttons set here are starting values that construct() replaces.
void VEXAlertView::buildTree()
{
    QFrame *host = content();
    m_verticalLayout = new QVBoxLayout(host);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(0);
    m_verticalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_horizontalLayout2 = new QHBoxLayout();
    m_horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_horizontalLayout2->setSpacing(0);
    m_horizontalLayout2->setSizeConstraint(QLayout::SetMinimumSize);
    m_horizontalLayout2->setContentsMargins(24, 30, 24, 30);

    m_iconLabel = new QLabel(host);
    m_iconLabel->setObjectName(QStringLiteral("icon"));
    m_iconLabel->setFixedSize(32, 32);
    m_horizontalLayout2->addWidget(m_iconLabel, 0, Qt::AlignVCenter);

    m_contentLayout = new QVBoxLayout();
    m_contentLayout->setObjectName(QStringLiteral("contentLayout"));
    m_contentLayout->setSpacing(0);
    m_contentLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);

    m_message = new VEXHeightFromWidthLabel(host);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_contentLayout->addWidget(m_message);

    m_nameLabel = new VEXHeightFromWidthLabel(host);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    // Equal minimum and maximum fix the width at the 360 pixels to which the constructor elides
    // the name.
    m_nameLabel->setMinimumSize(360, 0);
    m_nameLabel->setMaximumSize(360, 16777215);
    m_nameLabel->setAlignment(Qt::AlignCenter);
    // A name is never markup: it is shown as it is.
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_contentLayout->addWidget(m_nameLabel);

    m_horizontalLayout2->addLayout(m_contentLayout);
    m_verticalLayout->addLayout(m_horizontalLayout2);

    m_widget = new QWidget(host);
    // This name and the one of the button box inside it are matched by the selector in
    // buttonWidthStyleSheet(), which also requires the box to be a direct child.
    m_widget->setObjectName(QStringLiteral("widget"));
    m_horizontalLayout = new QHBoxLayout(m_widget);
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->setSpacing(0);
    m_horizontalLayout->setSizeConstraint(QLayout::SetMinimumSize);
    m_horizontalLayout->setContentsMargins(0, 0, 0, 29);
    // This spacer and its twin after the button box share the spare width equally, which keeps the
    // buttons centred.
    m_horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_buttonBox = new VEXDialogButtonBox(m_widget);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_horizontalLayout->addWidget(m_buttonBox);
    m_horizontalLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_verticalLayout->addWidget(m_widget);

    setWindowTitle(tr("Dialog"));
    m_message->setText(QString());
    m_nameLabel->setText(QString());
}

// Builds one rule with a selector for each button key and a shared body. The class name, both
// object names and the useFor property all have to match the live widgets, or the rule selects
// nothing.
QString VEXAlertView::buttonWidthStyleSheet(int width)
{
    QStringList selectors;
    for (const char *key : k_buttonKeys)
        selectors
            << QStringLiteral("VEXAlertView #widget > #buttonBox QPushButton[useFor=\"%1\"]").arg(QLatin1String(key));
    // arg() applies to the second literal only and fills both places in it, so minimum and maximum
    // are equal and the width is fixed.
    return selectors.join(QStringLiteral(",\n")) +
           QStringLiteral(" { min-width: %1px; max-width: %1px; margin: 0; padding: 0; }").arg(width);
}

void VEXAlertView::setButtonWidth(int width)
{
    m_buttonWidth = width;
    // Replaces the button box's whole style sheet, so the last call decides the width and other
    // rules set there would be lost.
    m_buttonBox->setStyleSheet(buttonWidthStyleSheet(width));
}

void VEXAlertView::setIcon(Icon icon)
{
    // Records the icon without showing it, in line with construct().
    m_icon = icon;
    m_iconLabel->hide();
}

Qt::TextFormat VEXAlertView::getTextFormat() const
{
    return m_message->textFormat();
}

void VEXAlertView::setTextFormat(Qt::TextFormat format)
{
    m_message->setTextFormat(format);
}

bool VEXAlertView::isChecked() const
{
    // The first test covers boxes made without a check box text.
    return m_checkBox && m_checkBox->isChecked();
}

QLabel *VEXAlertView::messageLabel() const
{
    return m_message;
}

QLabel *VEXAlertView::nameLabel() const
{
    return m_nameLabel;
}

void VEXAlertView::onLinkActivated(const QString &link)
{
    // With the disableExtralLink property the link goes out in the signal exactly as it stands in
    // the text. The http and https check is applied only on the other path, so a receiver has to
    // judge the link itself.
    if (m_handleLinks) {
        emit contentlinkActivated(link);
        return;
    }
    vex::ui::openAlertLink(link);
}

// Arms a one-time automatic press of button. A running timer is dropped first, so at most one is
// pending, and std::nullopt just cancels it.
void VEXAlertView::delayAutoClick(std::optional<int> milliseconds, StandardButton button)
{
    stopDelayAutoClick();
    if (!milliseconds)
        return;
    const int timeout = *milliseconds;
    m_autoClickTimer = new QTimer;
    m_autoClickTimer->setSingleShot(true);
    m_autoClickTimer->setTimerType(Qt::PreciseTimer);
    // The view is the context object, so the connection ends with it. The value passed to done()
    // is the same as for a real click, so a caller cannot tell the two apart from the result.
    connect(m_autoClickTimer, &QTimer::timeout, this, [this, timeout, button]() {
        vex::ui::detail::asyncCall(qApp, this, [this, timeout, button]() {
            VEXW_INFO("alert-view", "auto close alert view after %f seconds", double(timeout) / 1000.0);
            done(button);
        });
    });
    // The time runs from this call and not from the moment the box appears, but the timeout is
    // delivered only once an event loop such as exec() is running.
    m_autoClickTimer->start(timeout);
}

void VEXAlertView::stopDelayAutoClick()
{
    // Makes the call harmless when nothing is armed; both the destructor and delayAutoClick() rely
    // on this.
    if (!m_autoClickTimer)
        return;
    m_autoClickTimer->stop();
    delete m_autoClickTimer;
    // Cleared so that a second call does not delete the timer again.
    m_autoClickTimer = nullptr;
}

void VEXAlertView::onButtonClicked(QAbstractButton *button)
{
    // The result is the button's flag and not QDialog::Accepted: Ok comes back as 1024. A dialog
    // ended with 0 reads as NoButton.
    done(m_buttonBox->standardButton(button));
}

void VEXAlertView::closeEvent(QCloseEvent *event)
{
    VEXDialogView::closeEvent(event);
}

void VEXAlertView::showEvent(QShowEvent *event)
{
    // Content can be added after construct(), such as the error block or the radio buttons, so the
    // size is worked out again just before showing.
    adjustSize();
    // The byte arrays are named variables because the log fields and the format arguments hold
    // pointers into them, which must stay valid until the log call returns.
    const QByteArray message = m_message->text().toUtf8();
    const QByteArray name = m_nameLabel->text().toUtf8();
    const vex_log_fields_t fields{{"alert-msg", message.constData()}};
    VEXW_INFO_FIELDS("alert-view", fields, "UI: [ALERT] %s%s", message.constData(), name.constData());
    VEXDialogView::showEvent(event);
}

// Copies the map onto the view as Qt properties. A key that names a declared property sets that
// one; any other becomes a dynamic property that style sheets and the hook can read.
void VEXAlertView::applyProperties(const Properties &properties)
{
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        setProperty(it.key().toUtf8().constData(), it.value());
}

VEXAlertView::RunHook &VEXAlertView::runHookRef()
{
    // A function-local static is constructed on first use, so the hook can be set during start-up
    // without depending on the order of global initialisers. One hook serves the whole process.
    static RunHook hook;
    return hook;
}

void VEXAlertView::setRunHook(const RunHook &hook)
{
    // An empty function removes the hook, since the callers test it before the call.
    runHookRef() = hook;
}

// Common last stretch of the entry points. The hook comes after the timer and the properties, so
// it sees the box as it will be shown. It gets a pointer to an object on the caller's stack and
// must not keep it after exec() returns.
VEXAlertView::StandardButton VEXAlertView::run(VEXAlertView &view, Timeout timeout, StandardButton defaultButton,
                                               const Properties &properties)
{
    view.delayAutoClick(timeout, defaultButton);
    view.applyProperties(properties);
    if (runHookRef())
        runHookRef()(&view);
    return StandardButton(view.exec());
}

// ---- entry points -----------------------------------------------------------------

VEXAlertView::StandardButton VEXAlertView::open(QWidget *parent, const QString &message, Buttons buttons,
                                                StandardButton defaultButton, Timeout timeout,
                                                const Properties &properties)
{
    // The empty title makes construct() drop the caption and its line.
    return open(parent, Information, QString(), message, buttons, defaultButton, timeout, properties);
}

VEXAlertView::StandardButton VEXAlertView::open(QWidget *parent, const QString &message, const NamedButtons &buttons,
                                                StandardButton defaultButton, Timeout timeout,
                                                const Properties &properties)
{
    return open(parent, Information, QString(), message, buttons, defaultButton, timeout, properties);
}

VEXAlertView::StandardButton VEXAlertView::open(QWidget *parent, const QString &title, const QString &message,
                                                Buttons buttons, StandardButton defaultButton, Timeout timeout,
                                                const Properties &properties)
{
    return open(parent, Information, title, message, buttons, defaultButton, timeout, properties);
}

VEXAlertView::StandardButton VEXAlertView::open(QWidget *parent, const QString &title, const QString &message,
                                                const NamedButtons &buttons, StandardButton defaultButton,
                                                Timeout timeout, const Properties &properties)
{
    return open(parent, Information, title, message, buttons, defaultButton, timeout, properties);
}

VEXAlertView::StandardButton VEXAlertView::open(QWidget *parent, Icon icon, const QString &title,
                                                const QString &message, Buttons buttons, StandardButton defaultButton,
                                                Timeout timeout, const Properties &properties)
{
    // The properties are used twice: construct() reads its switches from them, and run() then sets
    // them on the view.
    VEXAlertView view(parent, icon, title, message, QString(), buttons, defaultButton, properties);
    return run(view, timeout, defaultButton, properties);
}

VEXAlertView::StandardButton VEXAlertView::open(QWidget *parent, Icon icon, const QString &title,
                                                const QString &message, const NamedButtons &buttons,
                                                StandardButton defaultButton, Timeout timeout,
                                                const Properties &properties)
{
    VEXAlertView view(parent, icon, title, message, QString(), buttons, defaultButton, properties);
    return run(view, timeout, defaultButton, properties);
}

VEXAlertView::Result VEXAlertView::open(QWidget *parent, Icon icon, const QString &title, const QString &message,
                                        const QString &checkBoxText, Buttons buttons, StandardButton defaultButton,
                                        Timeout timeout, const Properties &properties)
{
    VEXAlertView view(parent, icon, title, message, checkBoxText, buttons, defaultButton, properties);
    // The result is stored first, because the check box has to be read after exec() has returned
    // and before the view goes out of scope.
    const StandardButton pressed = run(view, timeout, defaultButton, properties);
    return Result{pressed, view.isChecked()};
}

VEXAlertView::Result VEXAlertView::open(QWidget *parent, Icon icon, const QString &title, const QString &message,
                                        const QString &checkBoxText, const NamedButtons &buttons,
                                        StandardButton defaultButton, Timeout timeout, const Properties &properties)
{
    VEXAlertView view(parent, icon, title, message, checkBoxText, buttons, defaultButton, properties);
    const StandardButton pressed = run(view, timeout, defaultButton, properties);
    return Result{pressed, view.isChecked()};
}

VEXAlertView::StandardButton VEXAlertView::open(Icon icon, const QString &title, const QString &message,
                                                const QString &name, QWidget *parent, Buttons buttons,
                                                StandardButton defaultButton, Timeout timeout,
                                                const Properties &properties)
{
    VEXAlertView view(icon, title, message, name, parent, buttons, defaultButton, {});
    return run(view, timeout, defaultButton, properties);
}

// Defines four overloads for one kind of alert: standard or named buttons, each without or with a
// check box. They differ from open() only in the fixed icon; the forms with a check box return a
// Result, the others just the button. A further kind also needs its four declarations in the
// class.
#define VEX_ALERT_KIND_DEFINITIONS(kind, iconValue)                                                                    \
    VEXAlertView::StandardButton VEXAlertView::kind(QWidget *parent, const QString &title, const QString &message,     \
                                                    Buttons buttons, StandardButton defaultButton, Timeout timeout,    \
                                                    const Properties &properties)                                      \
    {                                                                                                                  \
        return open(parent, iconValue, title, message, buttons, defaultButton, timeout, properties);                   \
    }                                                                                                                  \
    VEXAlertView::StandardButton VEXAlertView::kind(QWidget *parent, const QString &title, const QString &message,     \
                                                    const NamedButtons &buttons, StandardButton defaultButton,         \
                                                    Timeout timeout, const Properties &properties)                     \
    {                                                                                                                  \
        return open(parent, iconValue, title, message, buttons, defaultButton, timeout, properties);                   \
    }                                                                                                                  \
    VEXAlertView::Result VEXAlertView::kind(                                                                           \
        QWidget *parent, const QString &title, const QString &message, const QString &checkBoxText, Buttons buttons,   \
        StandardButton defaultButton, Timeout timeout, const Properties &properties)                                   \
    {                                                                                                                  \
        return open(parent, iconValue, title, message, checkBoxText, buttons, defaultButton, timeout, properties);     \
    }                                                                                                                  \
    VEXAlertView::Result VEXAlertView::kind(                                                                           \
        QWidget *parent, const QString &title, const QString &message, const QString &checkBoxText,                    \
        const NamedButtons &buttons, StandardButton defaultButton, Timeout timeout, const Properties &properties)      \
    {                                                                                                                  \
        return open(parent, iconValue, title, message, checkBoxText, buttons, defaultButton, timeout, properties);     \
    }

VEX_ALERT_KIND_DEFINITIONS(information, Information)
VEX_ALERT_KIND_DEFINITIONS(question, Question)
VEX_ALERT_KIND_DEFINITIONS(warning, Warning)
VEX_ALERT_KIND_DEFINITIONS(critical, Critical)
#undef VEX_ALERT_KIND_DEFINITIONS

VEXAlertView::StandardButton VEXAlertView::question(const QString &title, const QString &message, const QString &name,
                                                    QWidget *parent, Buttons buttons, StandardButton defaultButton,
                                                    Timeout timeout, const Properties &properties)
{
    // Here the parent follows the texts, and that order is what selects the form with a separate,
    // elided name line.
    return open(Question, title, message, name, parent, buttons, defaultButton, timeout, properties);
}
