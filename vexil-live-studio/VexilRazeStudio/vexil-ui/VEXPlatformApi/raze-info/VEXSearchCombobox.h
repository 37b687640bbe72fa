#pragma once
// A line edit that works as a searchable combo box: it asks its owner to search
// 300 ms after the last key, lists the owner's answer for the current text
// below itself and keeps the result the user picks.
#include "VEXSearchData.h"

#include <QLineEdit>
#include <QPointer>

#include <vector>

class QPushButton;
class QTimer;
class VEXRazeInfoSearchListWidget;

class VEXSearchCombobox : public QLineEdit
{
    Q_OBJECT
public:
    explicit VEXSearchCombobox(QWidget *parent = nullptr);

    void setSelectData(const VEXSearchData &data);
    VEXSearchData getSelectData() const { return m_selection; }
    void startSearch(bool now);
    void setupListUI();
    void showListWidget(bool show, bool clearWhenHide);
    VEXRazeInfoSearchListWidget *listWidget() const { return m_list; }

public slots:
    void receiveSearchData(const std::vector<VEXSearchData> &list, const QString &keyword,
                           const QString &message = QString());
    void onTextChanged(const QString &text);

signals:
    void startSearchText(const QWidget *sender, const QString &keyword);
    void itemSelect(const VEXSearchData &data);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    void pick(const VEXSearchData &data);
    void updatePlaceholderState();

    QPushButton *m_clearButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPointer<VEXRazeInfoSearchListWidget> m_list;
    QTimer *m_delay = nullptr;
    VEXSearchData m_selection;
    bool m_firstFocus = true;
};
