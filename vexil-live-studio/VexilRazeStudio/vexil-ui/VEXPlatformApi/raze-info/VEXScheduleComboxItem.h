/*
 * A row is built once from its entry and keeps that entry unchanged; later calls alter only what
 * is displayed, so changed data needs a new row.
 */
#pragma once
// One row of the schedule drop-down: thumbnail or loading animation, title,
// badge, detail text and lock image.
#include "VEXScheComboxItemData.h"

#include <QWidget>

class QLabel;
class QTimer;

class VEXScheduleComboxItem : public QWidget
{
    Q_OBJECT
public:
    VEXScheduleComboxItem(const VEXScheComboxItemData &data, double ratio, QWidget *parent = nullptr);
    ~VEXScheduleComboxItem() override;

    const VEXScheComboxItemData &data() const { return m_data; }
    // Does nothing when the detail line was hidden at construction.
    void setDetailLabelStr(const QString &text);
    bool isDetailHidden() const;
    QString GetNameElideString() const;
    void setupTimer();
    void downloadThumImage(const QLabel *label, const QString &url);

public slots:
    void updateProgress();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showThumbnail(const QString &path);

    VEXScheComboxItemData m_data;
    double m_ratio = 1.0;
    // Null until setupTimer runs, which the constructor does only for a loading row.
    QTimer *m_timer = nullptr;
    QWidget *m_bgWidget = nullptr;
    QWidget *m_leftWidget = nullptr;
    // Holds either the loading animation or the round thumbnail.
    QLabel *m_imgLabel = nullptr;
    QWidget *m_rightWidget = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_iconLabel = nullptr;
    QLabel *m_detailLabel = nullptr;
    QLabel *m_rightImageLabel = nullptr;
};
