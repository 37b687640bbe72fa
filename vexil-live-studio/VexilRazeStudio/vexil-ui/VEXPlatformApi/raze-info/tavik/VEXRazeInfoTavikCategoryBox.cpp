/*
 * Turns typing in an edit into delayed searches and lets the user pick the category from the
 * answers. An edit that leaves some text restarts a one-shot timer, which sends the trimmed text
 * with startSearchText. receiveSearchData() takes an answer only while its keyword still equals
 * the text, and a clicked row becomes the selection through setSelectData().
 */
#include "VEXRazeInfoTavikCategoryBox.h"

#include <VEXEdits.h>

#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kSearchDelayMs = 300;
}

VEXRazeInfoTavikCategoryBox::VEXRazeInfoTavikCategoryBox(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_edit = new VEXLineEdit(this);
    m_edit->setObjectName(QStringLiteral("categoryEdit"));
    layout->addWidget(m_edit);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("categoryList"));
    m_list->setMaximumHeight(120);
    m_list->hide();
    layout->addWidget(m_list);
    m_searchDelay = new QTimer(this);
    m_searchDelay->setSingleShot(true);
    m_searchDelay->setInterval(kSearchDelayMs);
    connect(m_searchDelay, &QTimer::timeout, this, [this] {
        const QString keyword = m_edit->text().trimmed();
        if (!keyword.isEmpty())
            emit startSearchText(this, keyword);
    });
    // textEdited is not emitted for setText(), so writing a chosen name into the edit starts no
    // search.
    connect(m_edit, &QLineEdit::textEdited, this, &VEXRazeInfoTavikCategoryBox::onTextEdited);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
}

void VEXRazeInfoTavikCategoryBox::setSelectData(const VEXSearchData &data)
{
    m_selected = data;
    m_edit->setText(data.name);
    m_list->hide();
}

void VEXRazeInfoTavikCategoryBox::setPlaceholderText(const QString &text)
{
    m_edit->setPlaceholderText(text);
}

void VEXRazeInfoTavikCategoryBox::onTextEdited(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        m_list->hide();
        // getSelectData() now returns an empty entry. A timer still running finds no keyword and
        // asks nothing.
        m_selected = VEXSearchData();
        return;
    }
    m_searchDelay->start();
}

void VEXRazeInfoTavikCategoryBox::receiveSearchData(const std::vector<VEXSearchData> &datas, const QString &request,
                                                    const QString &emptyShowMsg)
{
    if (m_edit->text().trimmed() != request || request.isEmpty())
        return;
    m_results = datas;
    m_list->clear();
    for (const VEXSearchData &data : datas)
        m_list->addItem(data.name);
    if (datas.empty() && !emptyShowMsg.isEmpty()) {
        auto *item = new QListWidgetItem(emptyShowMsg, m_list);
        item->setFlags(Qt::NoItemFlags);
    }
    m_list->setVisible(m_list->count() > 0);
}

void VEXRazeInfoTavikCategoryBox::choose(int row)
{
    // The message row for an empty answer has no entry in m_results, so choosing it ends here.
    if (row < 0 || row >= int(m_results.size()))
        return;
    setSelectData(m_results[size_t(row)]);
}
