/*
 * Shows a drop-down of fixed suggestions under a line edit and filters it as the user types.
 * attachLineEdit builds a completer, which creates the popup list and installs itself as event
 * filter on both the edit and the popup. Focus or a click on the edit opens the list, typed text
 * narrows it, and key events that reach the popup are handed back to the edit. A clicked label
 * travels through the popup's activated signal to the completer, which writes the text and then
 * emits its own activated. A dynamic property on the edit records the attached completer, so an
 * edit has one at a time.
 */
#include "VEXCompleter.h"
#include "properties-view-resources.h"

#include <vex-ui-css.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

static const char *const kMarker = "__QLineEdit_attached_VEXCompleter";

VEXCompleterPopupList::VEXCompleterPopupList(QWidget *parent, QLineEdit *lineEdit_, const QStringList &texts)
    : QFrame(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), lineEdit(lineEdit_)
{
    vex_properties_view_init_resources();
    vex_add_css(this, {"QScrollBar", "VEXCompleterPopupList"});
    setAttribute(Qt::WA_MouseTracking);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    scrollArea = new QScrollArea(this);
    scrollArea->setWidgetResizable(true);
    scrollArea->setFrameShape(QFrame::NoFrame);
    layout->addWidget(scrollArea);
    auto *content = new QWidget;
    content->setObjectName("scrollAreaWidget");
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    for (const QString &text : texts) {
        auto *label = new QLabel(text, content);
        label->setAttribute(Qt::WA_MouseTracking);
        label->installEventFilter(this);
        contentLayout->addWidget(label);
        items.append(label);
    }
    scrollArea->setWidget(content);
    // A change of application state, such as switching to another program, closes the list.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &QWidget::hide);
    connect(lineEdit, &QLineEdit::textEdited, this, &VEXCompleterPopupList::showPopup);
}

// The popup is a top-level window, so its geometry is already in screen coordinates, while the
// edit's rectangle has to be mapped to them first.
bool VEXCompleterPopupList::isInCompleter(const QPoint &globalPos) const
{
    const QRect own = geometry();
    const QRect edit(lineEdit->mapToGlobal(QPoint(0, 0)), lineEdit->size());
    return own.contains(globalPos) || edit.contains(globalPos);
}

// Matching is by case-sensitive substring: "ab" keeps "cab" but hides "Abc". An empty text matches
// every item, so an empty edit gets the full list.
void VEXCompleterPopupList::showPopup(const QString &text)
{
    int shown = 0;
    for (QLabel *label : items) {
        if (label->text().contains(text, Qt::CaseSensitive)) {
            label->show();
            vex_flush_style(label);
            ++shown;
        } else {
            label->hide();
        }
    }
    if (shown == 0) {
        hide();
        return;
    }
    // The height allows 40 pixels a row for at most five rows, plus 5: two matches give 85, eight
    // give 205 and the rest are reached by scrolling.
    setFixedSize(lineEdit->width(), std::min(shown, 5) * 40 + 5);
    move(lineEdit->mapToGlobal(QPoint(0, lineEdit->height())));
    show();
}

bool VEXCompleterPopupList::eventFilter(QObject *object, QEvent *event)
{
    auto *label = qobject_cast<QLabel *>(object);
    if (label && items.contains(label)) {
        switch (event->type()) {
        case QEvent::MouseButtonRelease: {
            // The completer's slot runs inside this emit, so its setText happens while the edit is
            // blocked and textChanged is not sent. Code that needs to know of a pick must listen
            // to the completer's activated signal.
            const QSignalBlocker blocker(lineEdit);
            emit activated(label->text());
            hide();
            break;
        }
        case QEvent::Enter:
            vex_flush_style(label, "state", "hover");
            break;
        case QEvent::Leave:
            vex_flush_style(label, "state", "");
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(object, event);
}

// Returns null for a null edit and also for one that already has a completer; in that case the old
// list stays and the new items are ignored.
VEXCompleter *VEXCompleter::attachLineEdit(QWidget *parent, QLineEdit *lineEdit, const QStringList &items)
{
    if (!lineEdit)
        return nullptr;
    if (lineEdit->property(kMarker).value<VEXCompleter *>())
        return nullptr;
    auto *completer = new VEXCompleter(parent, lineEdit, items);
    lineEdit->setProperty(kMarker, QVariant::fromValue(completer));
    return completer;
}

void VEXCompleter::detachLineEdit(const QLineEdit *lineEdit)
{
    if (!lineEdit)
        return;
    auto *edit = const_cast<QLineEdit *>(lineEdit);
    delete edit->property(kMarker).value<VEXCompleter *>();
    edit->setProperty(kMarker, QVariant::fromValue<VEXCompleter *>(nullptr));
}

// The edit owns the completer, but the popup belongs to the given parent, so the destructor has to
// delete the popup itself.
VEXCompleter::VEXCompleter(QWidget *parent, QLineEdit *lineEdit_, const QStringList &items)
    : QObject(lineEdit_), lineEdit(lineEdit_)
{
    popup = new VEXCompleterPopupList(parent, lineEdit, items);
    connect(
        popup, &VEXCompleterPopupList::activated, this,
        [this](const QString &text) {
            // Picking the text already in the edit closes the list without emitting activated.
            if (lineEdit->text() == text)
                return;
            lineEdit->setText(text);
            emit activated(text);
        },
        Qt::DirectConnection);
    // Setting up the popup's focus can alter the policy of its proxy, so the edit's own policy is
    // saved first and put back afterwards.
    const Qt::FocusPolicy policy = lineEdit->focusPolicy();
    popup->setFocusPolicy(Qt::NoFocus);
    popup->setFocusProxy(lineEdit);
    lineEdit->setFocusPolicy(policy);
    lineEdit->installEventFilter(this);
    popup->installEventFilter(this);
}

VEXCompleter::~VEXCompleter()
{
    // The marker must not name a completer that is gone.
    if (lineEdit && lineEdit->property(kMarker).value<VEXCompleter *>() == this)
        lineEdit->setProperty(kMarker, QVariant::fromValue<VEXCompleter *>(nullptr));
    delete popup.data();
}

bool VEXCompleter::eventFilter(QObject *object, QEvent *event)
{
    if (object == lineEdit) {
        const QEvent::Type type = event->type();
        // Swallowing this event keeps the edit looking and acting focused while the list is open.
        if (type == QEvent::FocusOut && focusOutGuard && popup->isVisible())
            return true;
        if ((type == QEvent::FocusIn || type == QEvent::MouseButtonPress) && !popup->isVisible())
            popup->showPopup(lineEdit->text());
        if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
            lineEdit->setProperty("focusState", type == QEvent::FocusIn ? "FocusIn" : "FocusOut");
            vex_flush_style(lineEdit);
        }
        return QObject::eventFilter(object, event);
    }
    if (object == popup) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // With the guard down, a key that really moves focus away lets the edit receive its
            // FocusOut. Calling event() directly also bypasses the edit's event filters, and
            // returning true stops the popup from handling the key a second time.
            focusOutGuard = false;
            static_cast<QObject *>(lineEdit)->event(event);
            focusOutGuard = true;
            return true;
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::InputMethodQuery:
            QCoreApplication::sendEvent(lineEdit, event);
            return false;
        default:
            return false;
        }
    }
    return QObject::eventFilter(object, event);
}
