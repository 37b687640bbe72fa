#pragma once
// The colour selector of the source menu's background-colour sub-menu: a row of up to
// eight recent colours above a row of eight preset colours, each a round button. The
// selector only builds and paints the buttons; the main window colours, marks and
// connects them.
#include <rir/rir-data.h>

#include <QFrame>
#include <QPushButton>
#include <QString>

class QHBoxLayout;

class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent);
    void SetColor(const QString &color) { this->color = color; }
    void SetSelect(bool select);
    QString Color() const { return color; }
    bool Selected() const { return selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString color;
    bool selected = false;
};

class ColorSelectNew : public QFrame
{
    Q_OBJECT

public:
    explicit ColorSelectNew(QWidget *parent);
    // The recent row from the array "color-order" of settings (objects with "color").
    void UpdateRecentColorOrder(rir_data_t *settings);
    void AppendRecentColorButton(const char *color, int index);

protected:
    void mousePressEvent(QMouseEvent *) override {}

private:
    QFrame *recentColorWidget = nullptr;
    QHBoxLayout *recentWidgetLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
};
