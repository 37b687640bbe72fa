#pragma once

// The product's check box: a plain widget that paints its 15 x 15 indicator
// from the application object's pictures and shows its text in a label.

#include "VEXElideText.h"

#include <QPixmap>
#include <QWidget>

class QHBoxLayout;
class QLabel;

class VEXCheckBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool checkable READ isCheckable)
    Q_PROPERTY(bool checked READ isChecked WRITE setChecked NOTIFY toggled)
public:
    explicit VEXCheckBox(QWidget *parent = nullptr);
    explicit VEXCheckBox(const QString &text, QWidget *parent = nullptr);
    VEXCheckBox(const QPixmap &pixmap, const QString &text, bool textFirst, const QString &toolTip,
                QWidget *parent = nullptr);
    ~VEXCheckBox() override;

    QString text() const;
    void setText(const QString &text);
    bool isCheckable() const { return true; }
    bool isChecked() const { return m_checked; }
    Qt::CheckState checkState() const { return m_checked ? Qt::Checked : Qt::Unchecked; }
    void setCheckState(Qt::CheckState state);
    void setWordWrap(bool on);
    bool wordWrap() const;
    int getSpac() const { return m_spac; }
    void setSpac(int spac);
    QSize iconSize() const { return QSize(15, 15); }
    QPixmap getIcon() const;
    QLabel *textLabel() const { return m_textLabel; }
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }

public slots:
    void setIconSize(const QSize &) {}
    void animateClick() {}
    void click();
    void toggle();
    void setChecked(bool checked);

signals:
    void pressed();
    void released();
    void clicked(bool checked = false);
    void toggled(bool checked);
    void stateChanged(int state);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void setState(const char *name, bool &flag, bool value);

private:
    void build(const QString &text);
    void emitStateChange();

    QPixmap m_defaultPixmap;
    QHBoxLayout *m_layout = nullptr;
    QLabel *m_textLabel = nullptr;
    bool m_checked = false;
    bool m_hovered = false;
    bool m_pressed = false;
    int m_spac = 10;
};

class VEXElideCheckBox : public VEXElideText<VEXCheckBox, 25>
{
    Q_OBJECT
public:
    using VEXElideText::VEXElideText;
    ~VEXElideCheckBox() override;
};
