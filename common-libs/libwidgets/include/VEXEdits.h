#pragma once

// Text inputs: edits that turn grey while empty, a search field with search and
// clear buttons, and spin boxes that ignore the mouse wheel.

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QPushButton;
class QToolButton;

class VEXLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit VEXLineEdit(QWidget *parent = nullptr);
    void setText(const QString &text);
};

class VEXTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit VEXTextEdit(QWidget *parent = nullptr);
    void setText(const QString &text);
};

class VEXPlainTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit VEXPlainTextEdit(QWidget *parent = nullptr);
    void setPlainText(const QString &text);
};

class VEXSearchLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit VEXSearchLineEdit(QWidget *parent = nullptr);

    void SetDeleteBtnVisible(bool visible);
    void updatePlaceHolderColor();
    QToolButton *getSearchButton() const { return m_searchButton; }
    QPushButton *getDeleteButton() const { return m_deleteButton; }

signals:
    void SearchTrigger(const QString &key);
    void SearchMenuRequested(bool show);
    void SearchIconClicked(const QString &key);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QToolButton *m_searchButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
};

class VEXSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit VEXSpinBox(QWidget *parent = nullptr);
    void makeTextVCenter() const;

protected:
    void wheelEvent(QWheelEvent *event) override;
};

class VEXDoubleSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit VEXDoubleSpinBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

VEX_WIDGETS_END_EXPORTS
