/*
 * Extends QComboBox with its own popup list, whose rows are label widgets. The view filters events
 * and reacts to data, selection and scroll changes, and each label keeps a pointer to its view.
 * Both expose computed properties that style sheets can select on.
 */
#pragma once

// The product's drop-down list: an eliding closed box and a frameless popup of
// label rows that the style sheets colour by dynamic properties.

#include <QComboBox>
#include <QLabel>
#include <QListView>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXComboBoxListView;

class VEXComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit VEXComboBox(QWidget *parent = nullptr);
    ~VEXComboBox() override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void showPopup() override;
    void hidePopup() override;

signals:
    void popupShown(bool shown);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_animateComboWasEnabled = false;
};

class VEXEditableComboBox : public VEXComboBox
{
    Q_OBJECT
public:
    explicit VEXEditableComboBox(QWidget *parent = nullptr);
    void showPopup() override;
};

// The property has no NOTIFY signal, so a style sheet rule that depends on it needs a repolish to
// take effect.
class VEXComboBoxListView : public QListView
{
    Q_OBJECT
    Q_PROPERTY(bool scrollBarShow READ scrollBarShow)
public:
    explicit VEXComboBoxListView(QWidget *parent = nullptr);
    ~VEXComboBoxListView() override;

    bool scrollBarShow() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;
    void verticalScrollbarValueChanged(int value) override;
    // Default arguments of virtual functions come from the static type of the call, so this one
    // must stay equal to the base class's nullptr.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event = nullptr) const override;

private:
    void flushRowWidgets();
};

class VEXComboBoxListViewLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int itemPosition READ itemPosition)
public:
    VEXComboBoxListViewLabel(VEXComboBoxListView *view, QString text);
    ~VEXComboBoxListViewLabel() override;

    int itemPosition() const;
    void updateText(int width);
    int textWidth() const { return m_width; }
    // The whole string, which can differ from what text() returns once the label has been fitted
    // to a width.
    QString fullText() const { return m_fullText; }
    // Only stores the string; the displayed text and m_width stay as they were.
    void setFullText(const QString &text) { m_fullText = text; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_fullText;
    VEXComboBoxListView *m_view = nullptr;
    int m_width = 0;
};

VEX_WIDGETS_END_EXPORTS
