/*
 * Inspects a live window through Qt's widget tree, its style and grabbed pictures, and returns
 * readable fault lines; an empty list means nothing was found. The checks share a pattern:
 * shownChildren picks the widgets with a visible part, a helper measures or grabs them, and fault
 * puts the widget's path before the finding. The text checks need a LocaleTexts filled by read
 * beforehand, since it tells keys from English texts and an ellipsis that belongs to a text from
 * an elided one. Rows of lists and trees come from rowsInView, for the key check as well as the
 * mouse check.
 */
#include "vex-window-faults.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>

#include <QtMath>

#include <algorithm>
#include <functional>

namespace vex::test {

namespace {

// The single ellipsis character; a text ending in three plain dots does not count as elided.
const QChar kEllipsis(0x2026);

// "Key=\"text\"" or "Key=text".
bool parseLine(const QString &line, QString *key, QString *text)
{
    // The first equals sign splits the line, so the text may hold more of them: A="x=y" gives the
    // key A and the text x=y. A missing sign (-1) and an empty key (0) are both refused below.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')) || equals <= 0)
        return false;
    *key = line.left(equals).trimmed();
    QString value = line.mid(equals + 1).trimmed();
    // The size test keeps a lone quote from counting as opening and closing quote at once.
    // Afterwards a written backslash-n becomes a real line break, so that the text compares equal
    // to what a widget holds.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
        value = value.mid(1, value.size() - 2);
    *text = value.replace(QLatin1String("\\n"), QLatin1String("\n"));
    return !key->isEmpty();
}

// The widget counts when a user can see some of it.
bool shown(const QWidget *widget)
{
    // isVisible stays true for a widget scrolled out of its parent's area, so the visible region
    // is asked too; it is empty in that case.
    return widget->isVisible() && widget->width() > 1 && widget->height() > 1 && !widget->visibleRegion().isEmpty();
}

QString quoted(const QString &text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    // Keeps a report line short: 61 characters become 57 and three dots, 60 in all. Line breaks
    // are already two characters by now and count as such.
    if (oneLine.size() > 60)
        oneLine = oneLine.left(57) + QLatin1String("...");
    return QLatin1Char('"') + oneLine + QLatin1Char('"');
}

QString fault(const QWidget *widget, const QString &text, const QString &what)
{
    // Gives, for example, dialog/okButton "Save": shown elided. With an empty text the quoted part
    // and its space fall away.
    return widgetPath(widget) + (text.isEmpty() ? QString() : QLatin1Char(' ') + quoted(text)) + QLatin1String(": ") +
           what;
}

// The text without its mnemonic marks ("&Save" reads "Save").
QString withoutMnemonic(QString text)
{
    // A doubled ampersand stands for a real one, so it is parked as a private-use character while
    // the single marks are removed: "A && &B" becomes "A & B". Without the detour the real one
    // would vanish too.
    text.replace(QLatin1String("&&"), QString(QChar(0xE000)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    return text;
}

QString plainText(const QLabel *label)
{
    // Text left to Qt's automatic choice is judged by Qt::mightBeRichText, so a plain text with a
    // stray "<" is not necessarily run through the HTML parser, which could swallow part of it.
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Whether nearly every pixel has one colour (transparent counts as a colour).
bool isFlat(const QImage &picture)
{
    // A picture that could not be taken shows nothing, so it counts as flat.
    if (picture.isNull())
        return true;
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Pixels are gathered by exact colour first, so the comparison with the dominant colour below
    // runs once per distinct colour and not once per pixel.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb dominant = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            dominant = it.key();
        }
    // Up to 10 steps of difference per channel still count as the same colour, so a faint gradient
    // close to the dominant colour does not pass for content.
    auto near = [](QRgb a, QRgb b) {
        return qAbs(qRed(a) - qRed(b)) <= 10 && qAbs(qGreen(a) - qGreen(b)) <= 10 && qAbs(qBlue(a) - qBlue(b)) <= 10 &&
               qAbs(qAlpha(a) - qAlpha(b)) <= 10;
    };
    int other = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (!near(it.key(), dominant))
            other += it.value();
    const int pixels = image.width() * image.height();
    // Stray pixels below one percent, or below 3 in a small picture, are ignored. For 20 x 20 px
    // the limit is 4: three odd pixels are still flat, four are a drawing.
    return other < std::max(3, pixels / 100);
}

// The button's drawing less its frame: rounded corners and a border are no content. A button that is checked
// on and off (a check box, a radio button, a tick of its own) may be an outline alone when off, and is kept whole.
QImage whereContentGoes(QAbstractButton *button)
{
    const QImage picture = button->grab().toImage();
    if (button->isCheckable())
        return picture;
    // A sixth of the shorter side is cut off all round, at least 3 px: a 90 x 30 button loses 5 px
    // per side and leaves 80 x 20, while a 16 px high one loses 3.
    const int inset = std::max(3, std::min(button->width(), button->height()) / 6);
    const QRect inner = button->rect().adjusted(inset, inset, -inset, -inset);
    // A button too small to have an inside is judged whole, frame included.
    if (inner.width() < 2 || inner.height() < 2)
        return picture;
    // The rectangle is in logical units but the picture is in device pixels: at a ratio of 2 the
    // corner 5,5 lies at pixel 10,10.
    const qreal ratio = picture.devicePixelRatio();
    return picture.copy(QRect(inner.topLeft() * ratio, inner.size() * ratio));
}

template <typename T> QList<T *> shownChildren(QWidget *window)
{
    QList<T *> found;
    // The search goes down through the whole tree but does not return the window itself, so a
    // caller that wants the window's own text must check it separately.
    for (T *child : window->findChildren<T *>())
        if (shown(child))
            found << child;
    return found;
}

QStringList blankSpinArrows(QAbstractSpinBox *box)
{
    if (box->buttonSymbols() == QAbstractSpinBox::NoButtons)
        return {};
    // The style option is filled by hand because the spin box's own initStyleOption is protected.
    // It must describe the box as it is drawn, or the style returns arrow rectangles that do not
    // match the picture.
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.buttonSymbols = box->buttonSymbols();
    option.frame = box->hasFrame();
    option.subControls =
        QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField | QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QImage picture = box->grab().toImage();
    const qreal ratio = picture.devicePixelRatio();
    QStringList faults;
    for (auto [control, name] : {std::pair{QStyle::SC_SpinBoxUp, "up"}, {QStyle::SC_SpinBoxDown, "down"}}) {
        const QRect area = box->style()->subControlRect(QStyle::CC_SpinBox, &option, control, box);
        // This must come before the copy: QImage::copy takes a null rectangle to mean the whole
        // picture, so a missing arrow would be judged by the rest of the box.
        if (area.width() < 2 || area.height() < 2)
            faults << fault(box, {},
                            QStringLiteral("the %1 arrow is a sliver of %2 x %3 px")
                                .arg(QLatin1String(name))
                                .arg(area.width())
                                .arg(area.height()));
        else if (isFlat(picture.copy(QRect(area.topLeft() * ratio, area.size() * ratio))))
            faults << fault(box, {}, QStringLiteral("the %1 arrow draws one flat colour").arg(QLatin1String(name)));
    }
    return faults;
}

// The width left for the text of a button, by the style's own contents rectangle.
int buttonTextRoom(QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // A check box or radio button has its indicator beside the text, so its own contents rectangle
    // is asked for; the push button's would count the indicator's space as room for text.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox *>(button))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton *>(button))
        element = QStyle::SE_RadioButtonContents;
    int room = button->style()->subElementRect(element, &option, button).width();
    // An icon takes its width and a 4 px gap from the text: contents of 100 px with a 16 px icon
    // leave 80.
    if (!button->icon().isNull())
        room -= button->iconSize().width() + 4;
    // The arrow of a button with a menu takes its share of the same row.
    if (auto *push = qobject_cast<QPushButton *>(button); push && push->menu())
        room -= button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button);
    return room;
}

QString cutButton(QAbstractButton *button, const LocaleTexts &texts)
{
    const QString text = withoutMnemonic(button->text());
    if (text.trimmed().isEmpty())
        return {};
    // An English text may end in an ellipsis of its own, as menu-like buttons do; such a text goes
    // on to the width check instead of being reported here.
    if (text.endsWith(kEllipsis) && !texts.isEnglishText(text))
        return fault(button, text, QStringLiteral("shown elided"));
    const QFontMetrics metrics(button->font());
    int widest = 0;
    // Lines are measured one by one, because the widest line decides the room needed, not the sum
    // of them.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    int room = 0;
    if (auto *tool = qobject_cast<QToolButton *>(button)) {
        // With an icon to show, an icon-only tool button does not draw its text, so nothing can be
        // cut. Without an icon Qt falls back to the text, and the check goes on.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull())
            return {};
        room = tool->width();
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull())
            room -= tool->iconSize().width();
    } else {
        room = buttonTextRoom(button);
    }
    // One pixel of slack absorbs rounding: a 100 px text passes with 99 px of room and is reported
    // with 98.
    if (widest > room + 1)
        return fault(button, text,
                     QStringLiteral("cut: the text needs %1 px, the button leaves %2 px").arg(widest).arg(room));
    return {};
}

// Takes one of three ways after the ellipsis check: rich text is laid out in a QTextDocument,
// unwrapped plain text is measured line by line, and wrapped plain text is checked by its words
// and then by its height. The first fault found is returned, so a label gives at most one.
QString cutLabel(QLabel *label, const LocaleTexts &texts)
{
    if (label->text().trimmed().isEmpty() || (label->pixmap().isNull() == false))
        return {};
    const QString text = plainText(label);
    if (text.trimmed().isEmpty())
        return {};
    if (text.trimmed().endsWith(kEllipsis) && !texts.isEnglishText(text))
        return fault(label, text, QStringLiteral("shown elided"));
    const QRect contents =
        label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    // A negative indent is Qt's sign for a default and counts as 0 here, so it cannot widen the
    // room.
    const int width = contents.width() - std::max(label->indent(), 0);
    const QFontMetrics metrics(label->font());
    // Markup shows itself by changing the text when it is reduced to plain. A label whose source
    // and plain text are equal takes the plain way, whatever its format says.
    const bool rich = plainText(label) != label->text();
    if (rich) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        // QTextDocument adds a margin of its own by default, which would be counted into the width
        // and height needed.
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        // The width is set for wrapping labels alone; without it the document keeps its natural
        // layout, and idealWidth tells how wide its longest line is.
        if (label->wordWrap())
            document.setTextWidth(width);
        const QSizeF size = document.size();
        if (!label->wordWrap() && document.idealWidth() > width + 1)
            return fault(label, text,
                         QStringLiteral("cut: the text needs %1 px, the label is %2 px wide")
                             .arg(qCeil(document.idealWidth()))
                             .arg(width));
        // The height may run over by one descent and a pixel before it counts, so a little lost
        // space under the last line is not reported.
        if (size.height() > contents.height() + metrics.descent() + 1)
            return fault(label, text,
                         QStringLiteral("cut: the text needs %1 px of height, the label has %2 px")
                             .arg(qCeil(size.height()))
                             .arg(contents.height()));
        return {};
    }
    if (!label->wordWrap()) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        int widest = 0;
        for (const QString &line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(line));
        if (widest > width + 1)
            return fault(label, text,
                         QStringLiteral("cut: the text needs %1 px, the label is %2 px wide").arg(widest).arg(width));
        // The last line counts with its ascent alone. Three lines with a spacing of 16 and an
        // ascent of 12 need 2 * 16 + 12 = 44 px.
        const int needed = int(lines.size() - 1) * metrics.lineSpacing() + metrics.ascent();
        if (needed > contents.height() + 1)
            return fault(label, text,
                         QStringLiteral("cut: the text needs %1 px of height, the label has %2 px")
                             .arg(needed)
                             .arg(contents.height()));
        return {};
    }
    // Wrapping moves whole words, so a word wider than the label is a fault of its own, which the
    // height check below need not show.
    for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (metrics.horizontalAdvance(word) > width + 1)
            return fault(label, text,
                         QStringLiteral("the word %1 breaks inside: it needs %2 px, the label is %3 px wide")
                             .arg(quoted(word))
                             .arg(metrics.horizontalAdvance(word))
                             .arg(width));
    // The rectangle is far taller than a label, so the result is the height the text wants at this
    // width, not the height it is given.
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap | label->alignment(), text);
    if (wrapped.height() > contents.height() + metrics.descent() + 1)
        return fault(label, text,
                     QStringLiteral("cut: the wrapped text needs %1 px of height, the label has %2 px")
                         .arg(wrapped.height())
                         .arg(contents.height()));
    return {};
}

QStringList cutTabs(QTabBar *bar, const LocaleTexts &texts)
{
    QStringList faults;
    const QFontMetrics metrics(bar->font());
    for (int i = 0; i < bar->count(); ++i) {
        // Hidden tabs keep their index and are still part of count(), so they are passed over
        // here.
        if (!bar->isTabVisible(i))
            continue;
        const QString text = withoutMnemonic(bar->tabText(i));
        if (text.isEmpty())
            continue;
        if (text.endsWith(kEllipsis) && !texts.isEnglishText(text)) {
            faults << fault(bar, text, QStringLiteral("the tab is shown elided"));
            continue;
        }
        // Describes the tab to the style by hand, since the bar's initStyleOption is protected.
        // The style then says how much of the tab is left for text beside the icon and its own
        // padding.
        QStyleOptionTab option;
        option.initFrom(bar);
        option.rect = bar->tabRect(i);
        option.text = text;
        option.shape = bar->shape();
        option.icon = bar->tabIcon(i);
        option.iconSize = bar->iconSize();
        option.documentMode = bar->documentMode();
        int room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar).width();
        room = std::max(room, 0);
        // tabText returns the full text even when the bar draws it shortened, so eliding has to be
        // worked out from the widths. A bar that does not elide is compared with the whole tab
        // instead, because its text may run into the padding unharmed.
        if (bar->elideMode() != Qt::ElideNone && metrics.horizontalAdvance(text) > room + 1)
            faults << fault(bar, text, QStringLiteral("the tab is shown elided"));
        else if (metrics.horizontalAdvance(text) > option.rect.width())
            faults << fault(bar, text,
                            QStringLiteral("the tab is cut: its text needs %1 px, the tab is %2 px wide")
                                .arg(metrics.horizontalAdvance(text))
                                .arg(option.rect.width()));
    }
    return faults;
}

QString cutCombo(QComboBox *box)
{
    const QString text = box->currentText();
    // An editable box shows its choice in a line edit, where a long text can be scrolled, so it is
    // not measured.
    if (text.isEmpty() || box->isEditable())
        return {};
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = box->hasFrame();
    option.currentText = text;
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    option.subControls = QStyle::SC_All;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    int room = field.width();
    // As with buttons, the icon costs its width and 4 px: a field of 120 px with a 16 px icon
    // leaves 100, so a choice of 101 px passes and one of 102 is reported.
    if (!option.currentIcon.isNull())
        room -= option.iconSize.width() + 4;
    const int needed = QFontMetrics(box->font()).horizontalAdvance(text);
    if (needed > room + 1)
        return fault(box, text,
                     QStringLiteral("cut: the choice needs %1 px, the box shows %2 px").arg(needed).arg(room));
    return {};
}

QString cutGroupTitle(QGroupBox *box)
{
    const QString title = withoutMnemonic(box->title());
    if (title.isEmpty())
        return {};
    const int needed = QFontMetrics(box->font()).horizontalAdvance(title);
    // The measure is the full width of the group, with nothing taken off for the frame or a check
    // mark beside the title.
    if (needed > box->width())
        return fault(
            box, title,
            QStringLiteral("the title is cut: it needs %1 px, the group is %2 px wide").arg(needed).arg(box->width()));
    return {};
}

// Every index of the view's model that lies in its viewport, first column, rows of open branches included.
QList<QModelIndex> rowsInView(QAbstractItemView *view)
{
    QList<QModelIndex> rows;
    QAbstractItemModel *model = view->model();
    if (!model)
        return rows;
    const QRect area = view->viewport()->rect();
    // A std::function, because the lambda has to call itself for the children of a row.
    std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        // The result list is shared by all levels, so once 500 rows are found the loops end in
        // every branch.
        for (int row = 0; row < model->rowCount(parent) && rows.size() < 500; ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            // Children of a closed branch are walked as well, but a tree view gives them an empty
            // rectangle, which intersects nothing, so they drop out here.
            if (view->visualRect(index).intersects(area))
                rows << index;
            if (model->hasChildren(index))
                walk(index);
        }
    };
    // Starting at the view's root index keeps a view that shows one branch of its model from
    // listing the rest.
    walk(view->rootIndex());
    return rows;
}

bool sameRow(const QModelIndex &a, const QModelIndex &b)
{
    // The column is left out, because in a view with several columns a point of the row may hit
    // another column. Two invalid indexes are not the same row, so a point that reaches nothing is
    // a mismatch.
    return a.isValid() && b.isValid() && a.row() == b.row() && a.parent() == b.parent();
}

QString rowName(const QModelIndex &index, const QWidget *item)
{
    QString name = index.data(Qt::DisplayRole).toString();
    // A row drawn by a widget often has no display text in the model; the first visible label with
    // a text then names it, and failing that its number, as in "row 3".
    if (name.isEmpty() && item)
        for (const QLabel *label : item->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty()) {
                name = label->text();
                break;
            }
    return name.isEmpty() ? QStringLiteral("row %1").arg(index.row()) : quoted(name);
}

} // namespace

bool LocaleTexts::read(const QStringList &files, QString *error)
{
    for (const QString &path : files) {
        QFile file(path);
        // Reading ends at the first file that fails; what the files before it gave stays in the
        // sets.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            if (error)
                *error = QStringLiteral("the locale file %1 cannot be read").arg(path);
            return false;
        }
        const bool english = QFileInfo(path).fileName() == QLatin1String("en-US.ini");
        for (const QByteArray &bytes : file.readAll().split('\n')) {
            QString key;
            QString text;
            // Blank lines, comments and lines without a key are skipped and do not make the read
            // fail.
            if (!parseLine(QString::fromUtf8(bytes).trimmed(), &key, &text))
                continue;
            // Keys are taken from every language, so a key missing from the English file is still
            // recognised when a window shows it.
            keys_.insert(key);
            if (english) {
                englishOf_.insert(key, text);
                english_.insert(text.trimmed());
            }
        }
    }
    return true;
}

void LocaleTexts::allowWords(const QStringList &words)
{
    for (const QString &word : words)
        allowed_.insert(word);
}

bool LocaleTexts::isBareKey(const QString &shownText) const
{
    QString text = shownText.trimmed();
    // Forms add a colon or an asterisk to a text, which would hide the key: "Name *:" loses both
    // marks here, and the trim below removes the space left over.
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    text = text.trimmed();
    // English texts are asked before keys, so a word that is both a key and a text is accepted.
    if (text.isEmpty() || english_.contains(text) || allowed_.contains(text))
        return false;
    // A key known from another language alone has no English entry; the lookup then gives an empty
    // string, which differs from the text, and the key is reported.
    if (keys_.contains(text))
        return englishOf_.value(text) != text;
    // A dotted key: "Basic.Settings.Output.ReplayBuffer.Prefix", "Remux.Title"; addresses and file names are
    // written in lower case.
    static const QRegularExpression dotted(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$"));
    static const QRegularExpression upper(QStringLiteral("(^|\\.)[A-Z]"));
    // One dot is enough after a leading capital, as in "Remux.Title"; a text that starts small
    // needs two dots and a capital part. So "readme.txt" and "notes.Txt" are left alone, while
    // "main.Menu.file" is taken for a key.
    if (dotted.match(text).hasMatch() && upper.match(text).hasMatch() &&
        (text.count(QLatin1Char('.')) >= 2 || text.front().isUpper()))
        return true;
    // A run-together key: "DisableOSXVSync", "ShowTransition".
    static const QRegularExpression camel(QStringLiteral("^[A-Z][a-z0-9]+([A-Z]+[a-z0-9]*)+$"));
    // Asks for another capital after small letters, so "Settings" and "URL" are left alone. Names
    // built the same way, such as "YouTube", have to be allowed through allowWords.
    return camel.match(text).hasMatch();
}

QString widgetPath(const QWidget *widget)
{
    QStringList parts;
    for (const QWidget *step = widget; step; step = step->parentWidget()) {
        const QString name = step->objectName();
        const bool self = step == widget;
        // Names with this prefix belong to Qt's internal helpers, such as a scroll area's
        // viewport, and are dropped from the middle of a path; the widget itself and its window
        // keep theirs.
        if (name.startsWith(QLatin1String("qt_")) && !self && !step->isWindow())
            continue;
        // An unnamed widget on the way is left out; at either end its class name stands in, so a
        // path is never empty.
        if (!name.isEmpty())
            parts.prepend(name);
        else if (self || step->isWindow())
            parts.prepend(QString::fromLatin1(step->metaObject()->className()));
        // Parents beyond the window are not followed, so a dialog's path does not begin with the
        // window that owns it.
        if (step->isWindow())
            break;
    }
    return parts.join(QLatin1Char('/'));
}

bool drawsSomething(QWidget *widget)
{
    // A widget without area gives a picture that has no pixel at 0,0 to compare with.
    if (widget->width() <= 0 || widget->height() <= 0)
        return false;
    const QImage image = widget->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

QStringList blankButtons(QWidget *window)
{
    QStringList faults;
    for (QAbstractButton *button : shownChildren<QAbstractButton>(window))
        if (isFlat(whereContentGoes(button)))
            faults << fault(button, {},
                            QStringLiteral("the button (%1 x %2 px) draws one flat colour: no text, icon or picture")
                                .arg(button->width())
                                .arg(button->height()));
    // The arrows of a number box are drawn by the style and are not button widgets, so the loop
    // above cannot find them.
    for (QAbstractSpinBox *box : shownChildren<QAbstractSpinBox>(window))
        faults << blankSpinArrows(box);
    return faults;
}

QStringList bareKeys(QWidget *window, const LocaleTexts &texts)
{
    QStringList faults;
    auto check = [&](const QWidget *widget, const QString &text, const char *where) {
        if (texts.isBareKey(text))
            faults << fault(widget, text, QStringLiteral("%1 is a locale key, not its text").arg(QLatin1String(where)));
    };
    check(window, window->windowTitle(), "the title");
    // Labels are checked line by line, because a key on one line of a longer text would not match
    // as a whole.
    for (QLabel *label : shownChildren<QLabel>(window))
        for (const QString &line : plainText(label).split(QLatin1Char('\n')))
            check(label, line, "the label");
    for (QAbstractButton *button : shownChildren<QAbstractButton>(window))
        check(button, withoutMnemonic(button->text()), "the button");
    for (QGroupBox *box : shownChildren<QGroupBox>(window))
        check(box, withoutMnemonic(box->title()), "the group title");
    for (QTabBar *bar : shownChildren<QTabBar>(window))
        for (int i = 0; i < bar->count(); ++i)
            check(bar, withoutMnemonic(bar->tabText(i)), "the tab");
    for (QComboBox *box : shownChildren<QComboBox>(window)) {
        // The choices are checked whether selected or not, since the open list shows them too.
        for (int i = 0; i < box->count(); ++i)
            check(box, box->itemText(i), "the choice");
        check(box, box->placeholderText(), "the placeholder");
    }
    for (QLineEdit *edit : shownChildren<QLineEdit>(window))
        if (edit->text().isEmpty())
            check(edit, edit->placeholderText(), "the placeholder");
    for (QAbstractItemView *view : shownChildren<QAbstractItemView>(window)) {
        // A header is an item view as well, but its texts come from headerData, so it is handled
        // here and must not reach the row walk.
        if (auto *header = qobject_cast<QHeaderView *>(view)) {
            if (QAbstractItemModel *model = header->model())
                for (int section = 0; section < header->count(); ++section)
                    if (!header->isSectionHidden(section))
                        check(header, model->headerData(section, header->orientation()).toString(), "the header");
            continue;
        }
        for (const QModelIndex &index : rowsInView(view))
            check(view, index.data(Qt::DisplayRole).toString(), "the row");
    }
    return faults;
}

QStringList cutTexts(QWidget *window, const LocaleTexts &texts)
{
    QStringList faults;
    // The helpers return an empty string for no fault, which must not enter the list. cutTabs
    // returns a list instead, since one bar can have several cut tabs.
    auto add = [&](const QString &found) {
        if (!found.isEmpty())
            faults << found;
    };
    for (QLabel *label : shownChildren<QLabel>(window))
        add(cutLabel(label, texts));
    for (QAbstractButton *button : shownChildren<QAbstractButton>(window))
        add(cutButton(button, texts));
    for (QTabBar *bar : shownChildren<QTabBar>(window))
        faults << cutTabs(bar, texts);
    for (QComboBox *box : shownChildren<QComboBox>(window))
        add(cutCombo(box));
    for (QGroupBox *box : shownChildren<QGroupBox>(window))
        add(cutGroupTitle(box));
    return faults;
}

QStringList misplacedRows(QWidget *window)
{
    QStringList faults;
    for (QAbstractItemView *view : shownChildren<QAbstractItemView>(window)) {
        if (qobject_cast<QHeaderView *>(view))
            continue;
        QWidget *viewport = view->viewport();
        for (const QModelIndex &index : rowsInView(view)) {
            // The rectangle where the view believes the row to be, which is compared with where
            // its content really sits. A row at 40..59 whose widget lies at 60..79 is tested at y
            // 69, where the mouse reaches the next row.
            const QRect place = view->visualRect(index);
            QWidget *item = view->indexWidget(index);
            QList<QPoint> painted;
            if (item && item->isVisible()) {
                // An index widget is a child of the viewport, so its geometry is already in the
                // coordinates that indexAt expects.
                painted << item->geometry().center();
                for (QLabel *label : item->findChildren<QLabel *>())
                    if (label->isVisible() && !label->text().isEmpty()) {
                        // The label may sit deeper inside the item, so its centre is mapped to the
                        // viewport. It is tested as well because a label can be out of place
                        // within a widget that is not.
                        painted << label->mapTo(viewport, label->rect().center());
                        break;
                    }
            } else {
                // Without a widget the delegate paints into the view's own rectangle, so its
                // centre stands for the drawing.
                painted << place.center();
            }
            for (const QPoint &point : painted) {
                const QModelIndex reacting = view->indexAt(point);
                if (!sameRow(reacting, index)) {
                    faults << fault(view, {},
                                    QStringLiteral("%1 is drawn at %2,%3 where the mouse reaches %4 (its row is "
                                                   "%5..%6)")
                                        .arg(rowName(index, item))
                                        .arg(point.x())
                                        .arg(point.y())
                                        .arg(reacting.isValid() ? rowName(reacting, view->indexWidget(reacting))
                                                                : QStringLiteral("no row"))
                                        .arg(place.top())
                                        .arg(place.bottom()));
                    // One report per row is enough; the second point would mostly repeat it.
                    break;
                }
            }
        }
    }
    return faults;
}

QStringList shownFaults(QWidget *window, const LocaleTexts &texts)
{
    return blankButtons(window) + bareKeys(window, texts) + cutTexts(window, texts) + misplacedRows(window);
}

QList<QPointer<QWidget>> visibleWindows()
{
    QList<QPointer<QWidget>> windows;
    // Tooltips are sorted out by window type and also by the name of Qt's private tooltip class,
    // which has no public header to cast to.
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() != Qt::ToolTip && widget->windowType() != Qt::Desktop &&
            !widget->inherits("QTipLabel"))
            windows << widget;
    return windows;
}

QList<QWidget *> newWindows(const QList<QPointer<QWidget>> &before)
{
    QList<QWidget *> found;
    // The guarded pointers of a window deleted since the first call have become null, so a new
    // window placed at the same address is still seen as new.
    for (const QPointer<QWidget> &window : visibleWindows())
        if (!before.contains(window))
            found << window.data();
    return found;
}

QString outsideScreen(const QWidget *window)
{
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return QStringLiteral("no screen");
    const QRect available = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The frame includes the title bar, and the available area leaves out task bars. With an area
    // of 0,0 1920 x 1040, a 200 px wide frame at x 1800 ends at 1999, past the last column 1919,
    // and is reported.
    if (available.contains(frame))
        return {};
    return QStringLiteral("its frame %1,%2 %3 x %4 is not inside the screen's %5,%6 %7 x %8")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.x())
        .arg(available.y())
        .arg(available.width())
        .arg(available.height());
}

} // namespace vex::test
