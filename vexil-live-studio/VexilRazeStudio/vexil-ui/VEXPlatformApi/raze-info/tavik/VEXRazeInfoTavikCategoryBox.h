#pragma once
// The category field of the Tavik live-information dialog: a line edit whose
// typing asks for a search and whose result list, shown under it, chooses
// the category. The results of an older keyword are not shown.
#include <VEXTavikLiveinfoData.h>

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QTimer;

class VEXRazeInfoTavikCategoryBox : public QWidget
{
    Q_OBJECT
public:
    explicit VEXRazeInfoTavikCategoryBox(QWidget *parent = nullptr);

    void setSelectData(const VEXSearchData &data);
    VEXSearchData getSelectData() const { return m_selected; }
    void setPlaceholderText(const QString &text);
    QLineEdit *lineEdit() const { return m_edit; }
    QListWidget *resultList() const { return m_list; }

signals:
    void startSearchText(const QWidget *receiver, const QString &keyword);

public slots:
    void receiveSearchData(const std::vector<VEXSearchData> &datas, const QString &request,
                           const QString &emptyShowMsg);

private:
    void onTextEdited(const QString &text);
    void choose(int row);

    QLineEdit *m_edit = nullptr;
    QListWidget *m_list = nullptr;
    QTimer *m_searchDelay = nullptr;
    std::vector<VEXSearchData> m_results;
    VEXSearchData m_selected;
};
