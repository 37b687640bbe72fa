/*
 * Builds the rows and word buttons of the search panel and keeps its height in step with them. A
 * click travels from a button through its list's signal to ItemClicked on the panel, and a deleted
 * history word leaves the same way as ItemDelete. Whenever a list gains or loses content it emits
 * UpdateContentHeight; the panel then shows or hides the history part, adjusts its top margin and
 * asks for a resize. The layout of the history list is its only record of the rows, so order,
 * count and duplicates are all read from there.
 */
#include "VEXSearchPopupMenu.h"

#include "giphy-log.h"

#include <FlowLayout.h>
#include <main-window-text.h>

#include <vex-async.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// AddItem holds the list to this many rows by dropping the last one before it inserts another.
constexpr int kMostHistoryRows = 7;
// Each text is both the button's caption and the word sent out on a click, so changing one changes
// what is searched.
const QStringList kRecommendedWords = {QStringLiteral("@VexilRazeStudio"),
                                       QStringLiteral("Reactions"),
                                       QStringLiteral("Thanks"),
                                       QStringLiteral("Hi"),
                                       QStringLiteral("Love"),
                                       QStringLiteral("Animals"),
                                       QStringLiteral("Holidays"),
                                       QStringLiteral("Emoji")};
} // namespace

HistorySearchItem::HistorySearchItem(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(25);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_word = new QPushButton(this);
    m_word->setObjectName(QStringLiteral("labelContent"));
    // With no focus policy, a click on the row leaves the keyboard focus where it was.
    m_word->setFocusPolicy(Qt::NoFocus);
    m_word->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_word->setMinimumWidth(0);
    m_delete = new QPushButton(this);
    m_delete->setObjectName(QStringLiteral("buttonDelete"));
    m_delete->setFocusPolicy(Qt::NoFocus);
    m_delete->setFixedSize(16, 16);
    layout->addWidget(m_word);
    layout->addWidget(m_delete);
    // Sends the stored word, not the button's text, which may have been shortened with an
    // ellipsis.
    connect(m_word, &QPushButton::clicked, this, [this] { emit Clicked(m_content); });
    connect(m_delete, &QPushButton::clicked, this, [this] { emit Deleted(this); });
}

void HistorySearchItem::SetContent(const QString &content)
{
    m_content = content;
    OptimizeDisplay();
}

// Fits the word to the button's present width. The full word goes into the tooltip only when it is
// cut; otherwise the tooltip is cleared, so that none stays behind after the row has grown wider.
void HistorySearchItem::OptimizeDisplay()
{
    const QFontMetrics metrics(m_word->font());
    const int available = m_word->width();
    if (metrics.horizontalAdvance(m_content) > available) {
        m_word->setText(metrics.elidedText(m_content, Qt::ElideRight, available));
        m_word->setToolTip(m_content);
    } else {
        m_word->setText(m_content);
        m_word->setToolTip(QString());
    }
}

// The width known in SetContent may not be the final one, so the text is fitted again at each
// resize.
void HistorySearchItem::resizeEvent(QResizeEvent *event)
{
    OptimizeDisplay();
    QFrame::resizeEvent(event);
}

HistorySearchList::HistorySearchList(QWidget *parent) : QFrame(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(3);
}

// Counts the rows in the layout; a removed row that still waits for its deletion is no longer
// included.
int HistorySearchList::ItemCount() const
{
    return m_layout->count();
}

// Gives null for an index outside the layout, so callers test the result.
HistorySearchItem *HistorySearchList::itemAt(int index) const
{
    QLayoutItem *item = m_layout->itemAt(index);
    return item ? qobject_cast<HistorySearchItem *>(item->widget()) : nullptr;
}

// Compares with case, so "cat" and "Cat" are two rows. With dog, Cat, cat in the list, "cat" gives
// cat, dog, Cat. The loop ends straight after the move, because the indexes have shifted by then.
bool HistorySearchList::FindAndMoveToFront(const QString &content)
{
    for (int i = 0; i < m_layout->count(); ++i) {
        HistorySearchItem *row = itemAt(i);
        if (!row || row->GetContent() != content)
            continue;
        m_layout->removeWidget(row);
        m_layout->insertWidget(0, row);
        return true;
    }
    return false;
}

// A known word only moves to the top: the number of rows stays the same, so no height update is
// sent.
void HistorySearchList::AddItem(const QString &content)
{
    if (FindAndMoveToFront(content))
        return;
    auto *row = new HistorySearchItem(this);
    row->SetContent(content);
    connect(row, &HistorySearchItem::Clicked, this, [this](const QString &word) {
        const QByteArray text = QStringLiteral("history search word: %1").arg(word).toUtf8();
        VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, text.constData(), "Click");
        emit Clicked(word);
    });
    connect(row, &HistorySearchItem::Deleted, this, &HistorySearchList::OnItemDeleted);
    // With seven rows the one at index 6 goes, leaving six, and the new row makes seven again. No
    // ItemDelete is emitted here, so a listener does not take the dropped row for a word the user
    // deleted.
    if (m_layout->count() >= kMostHistoryRows) {
        if (HistorySearchItem *oldest = itemAt(kMostHistoryRows - 1)) {
            m_layout->removeWidget(oldest);
            // Leaving the layout does not hide a widget: the row is still a child of the list and
            // would stay drawn until its deletion.
            oldest->hide();
            oldest->deleteLater();
        }
    }
    m_layout->insertWidget(0, row);
    emit UpdateContentHeight();
}

// Each word is put on top of the one before, so pass the oldest first: "a", "b" ends as b, a.
void HistorySearchList::AddItems(const QStringList &contents)
{
    for (const QString &content : contents)
        AddItem(content);
}

// The row leaves the layout before the signals go out, so that listeners already see the lower
// ItemCount. Its deletion is deferred because this runs inside the clicked signal of the row's own
// button, and its content is still read for ItemDelete.
void HistorySearchList::OnItemDeleted(HistorySearchItem *item)
{
    if (!item)
        return;
    VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, "history search delete button", "Click");
    m_layout->removeWidget(item);
    item->hide();
    emit UpdateContentHeight();
    emit ItemDelete(item->GetContent());
    item->deleteLater();
}

RecommendSearchList::RecommendSearchList(QWidget *parent) : QFrame(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 5, 0, 0);
    layout->setSpacing(8);
    auto *title = new QLabel(QTStr("main.giphy.recommendList.title"), this);
    title->setObjectName(QStringLiteral("recommendListTitle"));
    title->setAlignment(Qt::AlignLeft);
    layout->addWidget(title);
    m_flow = new FlowLayout(0, 18, 9);
    layout->addLayout(m_flow);
}

// Appends to the buttons already there and does not look for duplicates; call ClearList first to
// replace the words.
void RecommendSearchList::AddListData(const QStringList &words)
{
    for (const QString &word : words) {
        auto *button = new QPushButton(word, this);
        button->setObjectName(QStringLiteral("recommendWordLabel"));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, button] {
            const QByteArray text = QStringLiteral("Recommend search word '%1'").arg(button->text()).toUtf8();
            VEX_UI_STEP(MAIN_GIPHY_STICKER_MODULE, text.constData(), "Click");
            emit RecommendItemClicked(button->text());
        });
        m_flow->addWidget(button);
        m_buttons.append(button);
    }
    m_flow->showLayoutItemWidget();
    emit UpdateContentHeight();
}

// Deletes the buttons at once, not deferred, so it must not be called directly from a
// RecommendItemClicked handler: the clicked button is still emitting at that moment.
void RecommendSearchList::ClearList()
{
    for (QPushButton *button : m_buttons) {
        m_flow->removeWidget(button);
        delete button;
    }
    m_buttons.clear();
    emit UpdateContentHeight();
}

VEXSearchPopupMenu::VEXSearchPopupMenu(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("VEXSearchPopupMenu"));
    setAttribute(Qt::WA_NativeWindow);
    resize(313, 326);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setWindowTitle(QCoreApplication::translate("VEXSearchPopupMenu", "Form"));
    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(16);
    m_layout->setContentsMargins(18, 11, 18, 28);
    m_history = new HistorySearchList(this);
    m_history->setObjectName(QStringLiteral("historyList"));
    m_history->setFrameShape(QFrame::StyledPanel);
    m_history->setFrameShadow(QFrame::Raised);
    m_space = new QLabel(this);
    m_space->setObjectName(QStringLiteral("label_space"));
    m_space->setFixedHeight(1);
    m_recommend = new RecommendSearchList(this);
    m_recommend->setObjectName(QStringLiteral("recommendList"));
    m_recommend->setFrameShape(QFrame::StyledPanel);
    m_recommend->setFrameShadow(QFrame::Raised);
    m_recommend->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_layout->addWidget(m_history);
    m_layout->addWidget(m_space);
    m_layout->addWidget(m_recommend);
    setCursor(Qt::ArrowCursor);
    // Changing the window flags leaves a widget hidden, so the panel appears only with a later
    // show, as in Show.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);

    connect(m_recommend, &RecommendSearchList::RecommendItemClicked, this, &VEXSearchPopupMenu::ItemClicked);
    connect(m_history, &HistorySearchList::Clicked, this, &VEXSearchPopupMenu::ItemClicked);
    connect(m_history, &HistorySearchList::ItemDelete, this, &VEXSearchPopupMenu::ItemDelete);
    connect(m_history, &HistorySearchList::UpdateContentHeight, this, &VEXSearchPopupMenu::UpdateContentHeight);
    connect(m_recommend, &RecommendSearchList::UpdateContentHeight, this, &VEXSearchPopupMenu::UpdateContentHeight);
    // Comes after the connections, so that this first fill already reaches UpdateContentHeight,
    // which hides the still empty history and its separator.
    m_recommend->AddListData(kRecommendedWords);
}

// The position is handed to move() unchanged, so for a child widget it counts from the parent's
// corner.
void VEXSearchPopupMenu::Show(const QPoint &position, int width)
{
    SetContentWidth(width);
    move(position);
    show();
}

void VEXSearchPopupMenu::SetContentWidth(int width)
{
    contentWidth = width;
    vex_async_call(this, [this] { resizeToContent(); });
}

void VEXSearchPopupMenu::AddHistoryItem(const QString &word)
{
    m_history->AddItem(word);
}

void VEXSearchPopupMenu::AddRecommendItems(const QStringList &words)
{
    m_recommend->AddListData(words);
}

int VEXSearchPopupMenu::topMargin() const
{
    return m_layout->contentsMargins().top();
}

// Without rows the history and the separator line disappear and the top margin grows from 11 to
// 17. Deleting the last row or adding the first one switches between the two states.
void VEXSearchPopupMenu::UpdateContentHeight()
{
    QMargins margins = m_layout->contentsMargins();
    const bool rows = m_history->ItemCount() > 0;
    m_space->setVisible(rows);
    m_history->setVisible(rows);
    margins.setTop(rows ? 11 : 17);
    m_layout->setContentsMargins(margins);
    vex_async_call(this, [this] { resizeToContent(); });
}

// The recommended words wrap, so the height can depend on the width; in that case the layout is
// asked for its height at contentWidth, otherwise the minimum size hint decides.
QSize VEXSearchPopupMenu::contentSize() const
{
    if (m_layout->hasHeightForWidth())
        return {contentWidth, m_layout->totalHeightForWidth(contentWidth)};
    return {contentWidth, minimumSizeHint().height()};
}

void VEXSearchPopupMenu::resizeToContent()
{
    // Applies pending layout changes first, so that the size is worked out from the current rows
    // and margins.
    m_layout->activate();
    resize(contentSize());
}
