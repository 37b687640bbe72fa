#pragma once
// What a user would find wrong in a window at a glance: a button that draws
// nothing, a text shown as its locale key, a text cut by its own width, a list
// whose rows answer the mouse where they are not drawn, a window outside the
// screen or one that no action opened. Each check names the widget by its
// object path ("window/named parent/widget") and says what is wrong.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

namespace vex::test {

// The keys of the locale files and the English texts they map to.
class LocaleTexts
{
public:
    // Reads each ini file ("Key=\"text\"" lines); the files named "en-US.ini" give the English texts.
    // False with the first file that cannot be read.
    bool read(const QStringList &files, QString *error);
    // Proper names written as one word that are no key ("YouTube").
    void allowWords(const QStringList &words);

    // The text as shown is a locale key, or reads like one, and is not an English text of its own.
    bool isBareKey(const QString &shown) const;
    bool isEnglishText(const QString &text) const { return english_.contains(text.trimmed()); }

private:
    QHash<QString, QString> englishOf_;
    QSet<QString> keys_;
    QSet<QString> english_;
    QSet<QString> allowed_;
};

// The widget's place, as the object names from its window down (an unnamed widget by its class).
QString widgetPath(const QWidget *widget);

// Whether the widget draws anything on its own background: some pixel of its picture differs
// from its top-left one (a picture of its style sheet, a text).
bool drawsSomething(QWidget *widget);

// Visible buttons and number-box arrows whose drawing is one flat colour: no text, icon or picture.
QStringList blankButtons(QWidget *window);
// Visible texts (labels, buttons, group titles, tabs, combo items, list rows, placeholders, the title)
// that are bare locale keys.
QStringList bareKeys(QWidget *window, const LocaleTexts &texts);
// Labels, buttons, tabs, group titles and combo boxes whose text does not fit their own width (or height),
// or is shown elided.
QStringList cutTexts(QWidget *window, const LocaleTexts &texts);
// Lists and trees whose rows react to the mouse elsewhere than where their text is drawn.
QStringList misplacedRows(QWidget *window);
// All of the checks above, in that order.
QStringList shownFaults(QWidget *window, const LocaleTexts &texts);

// The top-level windows on screen now (tooltips left out).
QList<QPointer<QWidget>> visibleWindows();
// Those on screen now that were not in before.
QList<QWidget *> newWindows(const QList<QPointer<QWidget>> &before);
// Empty when the window's frame lies inside the available area of its screen; otherwise what sticks out.
QString outsideScreen(const QWidget *window);

} // namespace vex::test
