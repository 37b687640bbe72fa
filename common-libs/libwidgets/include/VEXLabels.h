#pragma once

// Labels for texts that must fit their room or carry extra behaviour.

#include <QLabel>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXElideLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXElideLabel(QWidget *parent = nullptr);
    explicit VEXElideLabel(const QString &text, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_fullText; }
    void updateText();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
};

class VEXLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXLabel(QWidget *parent = nullptr, bool elide = true);
    VEXLabel(const QString &text, QWidget *parent, bool elide);

    void SetText(const QString &text);
    QString Text() const { return m_fullText; }
    QString GetNameElideString() const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_fullText;
    bool m_elide = true;
};

class VEXFormLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXFormLabel(QWidget *parent = nullptr);

public slots:
    void setText(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class VEXHeightFromWidthLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXHeightFromWidthLabel(QWidget *parent = nullptr, Qt::WindowFlags f = {});
    explicit VEXHeightFromWidthLabel(const QString &text, QWidget *parent = nullptr, Qt::WindowFlags f = {});

protected:
    void resizeEvent(QResizeEvent *event) override;
};

class VEXApngLabel : public QLabel
{
    Q_OBJECT
public:
    explicit VEXApngLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

class VEXHelpIcon : public QLabel
{
    Q_OBJECT
public:
    explicit VEXHelpIcon(QWidget *parent = nullptr, bool handleTooltip = true);

    void setHandleTooltip(bool handle) { m_handleTooltip = handle; }
    bool handleTooltip() const { return m_handleTooltip; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_handleTooltip = true;
};

VEX_WIDGETS_END_EXPORTS
