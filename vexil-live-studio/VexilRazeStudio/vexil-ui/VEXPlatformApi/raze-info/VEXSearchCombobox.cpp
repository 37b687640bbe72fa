/*
 * Turns typing into search requests and answers into a pick. An edit restarts a single-shot timer,
 * whose timeout emits startSearchText; receiveSearchData takes the answer, fills the list and
 * shows it while the edit has focus. A clicked row goes through pick, which stores it in
 * m_selection and emits itemSelect. The list is a child of the top-level window, so showListWidget
 * places it by hand, and onFocusChanged opens and closes it as focus moves in the application.
 */
#include "VEXSearchCombobox.h"
#include "VEXRazeInfoSearchListWidget.h"
#include "raze-info-constants.h"

#include <vex-ui-css.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

using namespace raze_info_constants;

VEXSearchCombobox::VEXSearchCombobox(QWidget *parent) : QLineEdit(parent)
{
    Q_INIT_RESOURCE(raze_kit);
    vex_add_css(this, {QStringLiteral("VEXSearchCombobox")});
    updatePlaceholderState();
    setMaxLength(kSearchMaxLength);

    m_delay = new QTimer(this);
    m_delay->setInterval(kSearchDelayMs);
    m_delay->setSingleShot(true);

    m_clearButton = new QPushButton(this);
    m_clearButton->setObjectName(QStringLiteral("pushButtonClear"));
    m_clearButton->setCursor(Qt::ArrowCursor);
    m_clearButton->setFocusPolicy(Qt::NoFocus);
    m_searchButton = new QPushButton(this);
    m_searchButton->setObjectName(QStringLiteral("pushButtonSearch"));
    m_searchButton->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(9);
    layout->setContentsMargins(0, 0, 9, 0);
    layout->addStretch();
    layout->addWidget(m_clearButton);
    layout->addWidget(m_searchButton);
    m_clearButton->hide();

    connect(m_delay, &QTimer::timeout, this, [this] {
        if (!text().isEmpty())
            emit startSearchText(this, text());
    });
    connect(this, &QLineEdit::textChanged, this, &VEXSearchCombobox::onTextChanged, Qt::QueuedConnection);
    connect(m_clearButton, &QPushButton::clicked, this, [this] { setText(QString()); });
    // The button restarts the same timer instead of emitting at once, so a click just after typing
    // still leads to one request.
    connect(m_searchButton, &QPushButton::clicked, this, [this] {
        if (!text().isEmpty())
            m_delay->start();
    });
    connect(qApp, &QApplication::focusChanged, this, &VEXSearchCombobox::onFocusChanged);
}

void VEXSearchCombobox::updatePlaceholderState()
{
    vex_flush_style(this, "showPlaceholder", text().isEmpty());
}

void VEXSearchCombobox::startSearch(bool now)
{
    if (!now) {
        m_delay->start();
        return;
    }
    if (!text().isEmpty())
        emit startSearchText(this, text());
}

void VEXSearchCombobox::onTextChanged(const QString &text)
{
    // The stored entry belongs to the old text, so an edit drops it; setSelectData blocks signals
    // to keep its own setText from ending up here.
    m_selection.resetData();
    updatePlaceholderState();
    if (!m_list)
        return;
    if (!text.isEmpty()) {
        if (hasFocus() && m_clearButton->isHidden())
            m_clearButton->show();
        m_delay->start();
        return;
    }
    m_clearButton->hide();
    showListWidget(false, true);
    m_delay->stop();
}

void VEXSearchCombobox::receiveSearchData(const std::vector<VEXSearchData> &list, const QString &keyword,
                                          const QString &message)
{
    // Answers for an earlier text come late; only the current text's counts.
    if (text() != keyword || text().isEmpty())
        return;
    setupListUI();
    m_list->showList(list, message);
    // An answer that arrives after focus has gone still fills the list, and onFocusChanged shows
    // it when focus returns.
    if (QApplication::focusWidget() == this)
        showListWidget(true, false);
}

void VEXSearchCombobox::setupListUI()
{
    if (m_list)
        return;
    QWidget *top = window();
    // With a focus policy on the window, a click on its empty area takes focus from the edit, and
    // onFocusChanged then hides the list.
    top->setFocusPolicy(Qt::StrongFocus);
    auto *list = new VEXRazeInfoSearchListWidget(top);
    list->setObjectName(QStringLiteral("searchList"));
    list->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    list->setAttribute(Qt::WA_ShowWithoutActivating);
    vex_flush_style(m_searchButton, "searchOn", false);
    list->hide();
    connect(list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { pick(item->data(Qt::UserRole).value<VEXSearchData>()); });
    m_list = list;
}

void VEXSearchCombobox::showListWidget(bool show, bool clearWhenHide)
{
    if (!m_list)
        return;
    vex_flush_style(m_searchButton, "searchOn", show);
    if (show) {
        QWidget *parent = m_list->parentWidget();
        const QPoint below = mapToGlobal(QPoint(0, height()));
        m_list->move(parent ? parent->mapFromGlobal(below) : below);
        // No data but a row means the message row, which has its own height. Past kMenuVisibleRows
        // rows the list stops growing and scrolls.
        const int rowHeight = m_list->currentDataSize() == 0 ? kSearchMessageRowHeight : kSearchRowHeight;
        m_list->resize(width(), rowHeight * qMin(m_list->count(), kMenuVisibleRows) + 3);
        m_list->show();
        m_list->raise();
        return;
    }
    if (clearWhenHide)
        m_list->clear();
    m_list->hide();
}

void VEXSearchCombobox::pick(const VEXSearchData &data)
{
    showListWidget(false, true);
    if (data.id.isEmpty()) {
        m_selection.resetData();
        return;
    }
    setSelectData(data);
    emit itemSelect(data);
}

void VEXSearchCombobox::setSelectData(const VEXSearchData &data)
{
    m_selection = data;
    // An emitted textChanged would queue onTextChanged, which wipes the selection just stored and
    // starts a search. The placeholder state is therefore updated by hand.
    const bool blocked = blockSignals(true);
    setText(data.name);
    updatePlaceholderState();
    blockSignals(blocked);
}

void VEXSearchCombobox::showEvent(QShowEvent *event)
{
    QLineEdit::showEvent(event);
    if (!m_list)
        setupListUI();
}

void VEXSearchCombobox::onFocusChanged(QWidget *, QWidget *now)
{
    if (!m_list)
        return;
    if (now == this) {
        if (!text().isEmpty())
            m_clearButton->show();
        if (m_list->currentDataSize() > 0) {
            showListWidget(true, false);
        } else if (m_firstFocus) {
            m_firstFocus = false;
            // On the first focus the preset entry is offered as a single row while the real search
            // runs. Passing text() as the keyword gets it past the stale-answer check; an empty
            // text shows nothing.
            receiveSearchData({m_selection}, text(), QString());
            if (!text().isEmpty())
                emit startSearchText(this, text());
        } else if (!text().isEmpty()) {
            m_delay->start();
        }
        return;
    }
    // Focus on the list or its direct child, such as its viewport, keeps it open.
    if (now && (now == m_list.data() || now->parentWidget() == m_list.data()))
        return;
    m_clearButton->hide();
    vex_flush_style(m_searchButton, "searchOn", false);
    // Hidden but not cleared, so the rows are there for the next focus.
    m_list->hide();
    clearFocus();
}
