#pragma once
// The bundle's English texts for the forms of the settings dialog, answered as
// the program's translator answers them (a key's blanks do not count), and the
// checks a user makes of what a page shows: words instead of text keys, and no
// text cut by the width of its own widget. Texts the code looks up itself stay
// keys in these tests (there is no application object), so a key shown counts
// only when the bundle has no English for it.
#include <rir/text-lookup.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTranslator>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace vex::test {

class EnglishTexts : public QTranslator
{
public:
    EnglishTexts()
    {
        texts = text_lookup_create(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini");
        QCoreApplication::installTranslator(this);
    }
    ~EnglishTexts() override
    {
        QCoreApplication::removeTranslator(this);
        text_lookup_destroy(texts);
    }
    EnglishTexts(const EnglishTexts &) = delete;
    EnglishTexts &operator=(const EnglishTexts &) = delete;

    bool loaded() const { return texts != nullptr; }
    bool isEmpty() const override { return false; }

    QString translate(const char *, const char *source, const char *, int) const override
    {
        const QString text = english(QString::fromUtf8(source ? source : ""));
        return text;
    }

    // The English text of a key, empty when the bundle has none.
    QString english(QString key) const
    {
        key.remove(QLatin1Char(' '));
        const QByteArray utf8 = key.toUtf8();
        const char *out = nullptr;
        if (!texts || utf8.isEmpty() || !text_lookup_getstr(texts, utf8.constData(), &out) || !out)
            return {};
        return QString::fromUtf8(out);
    }

    // Dotted names ("Basic.Settings.Output.ReplayBuffer.Prefix") and run-together
    // names ("DisableOSXVSync") are keys; words, numbers and file names are not.
    static bool looksLikeKey(const QString &text)
    {
        static const QRegularExpression dotted(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z0-9_+-]+)+$"));
        static const QRegularExpression joined(QStringLiteral("^[A-Z][a-z0-9]+([A-Z]+[a-z0-9]*){2,}$"));
        return dotted.match(text).hasMatch() || joined.match(text).hasMatch();
    }

    // "object: text" of every visible text of the widget's tree that is a key
    // without English text.
    QStringList bareKeys(const QWidget *top) const
    {
        QStringList found;
        for (const auto &[widget, text] : shownTexts(top)) {
            if (looksLikeKey(text) && english(text).isEmpty())
                found << widget->objectName() + QStringLiteral(": ") + text;
        }
        return found;
    }

    // "object: text" of every visible button, label or list whose own width cuts
    // its one-line text. Keys are left out: they stand for the texts the program
    // looks up.
    static QStringList cutTexts(const QWidget *top)
    {
        QStringList found;
        for (QWidget *widget : top->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(top) || widget->size().isEmpty())
                continue;
            const int room = textRoom(widget);
            const QString text = oneLineText(widget);
            if (room < 0 || text.isEmpty() || looksLikeKey(text))
                continue;
            if (widget->fontMetrics().horizontalAdvance(text) > room)
                found << widget->objectName() + QStringLiteral(": ") + text;
        }
        return found;
    }

private:
    static std::vector<std::pair<const QWidget *, QString>> shownTexts(const QWidget *top)
    {
        std::vector<std::pair<const QWidget *, QString>> shown;
        for (const QWidget *widget : top->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(top))
                continue;
            if (const auto *label = qobject_cast<const QLabel *>(widget))
                shown.emplace_back(widget, label->text());
            else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
                shown.emplace_back(widget, button->text());
            else if (const auto *group = qobject_cast<const QGroupBox *>(widget))
                shown.emplace_back(widget, group->title());
            else if (const auto *combo = qobject_cast<const QComboBox *>(widget))
                shown.emplace_back(widget, combo->currentText());
        }
        return shown;
    }

    static QString oneLineText(const QWidget *widget)
    {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return label->wordWrap() || label->textFormat() == Qt::RichText ? QString() : label->text();
        if (qobject_cast<const QPushButton *>(widget) || qobject_cast<const QCheckBox *>(widget))
            return static_cast<const QAbstractButton *>(widget)->text();
        if (const auto *combo = qobject_cast<const QComboBox *>(widget))
            return combo->isEditable() ? QString() : combo->currentText();
        return {};
    }

    // The width a widget has for its text, -1 when it shows none of its own.
    static int textRoom(const QWidget *widget)
    {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return label->contentsRect().width() - 2 * label->margin() - std::max(label->indent(), 0);
        if (const auto *button = qobject_cast<const QPushButton *>(widget)) {
            // Inside the button's frame and padding, beside its icon.
            QStyleOptionButton option;
            option.initFrom(button);
            option.text = button->text();
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
            return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width() - icon;
        }
        if (const auto *box = qobject_cast<const QCheckBox *>(widget)) {
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box).width();
        }
        if (const auto *combo = qobject_cast<const QComboBox *>(widget)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = false;
            return combo->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
                .width();
        }
        return -1;
    }

    lookup_t *texts = nullptr;
};

} // namespace vex::test
