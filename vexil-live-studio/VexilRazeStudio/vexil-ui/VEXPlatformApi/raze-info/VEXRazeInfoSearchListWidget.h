#pragma once
// The result list of the search combo box: one row per result with its icon
// (fetched once into the image cache) and name, or one message row.
#include "VEXSearchData.h"

#include <QListWidget>

#include <vector>

class VEXRazeInfoSearchListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit VEXRazeInfoSearchListWidget(QWidget *parent = nullptr);

    void showList(const std::vector<VEXSearchData> &list, const QString &message);
    int currentDataSize() const { return static_cast<int>(m_datas.size()); }

private:
    std::vector<VEXSearchData> m_datas;
};
