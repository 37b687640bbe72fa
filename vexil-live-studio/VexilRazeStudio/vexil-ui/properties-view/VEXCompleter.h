#pragma once
// A completion popup under a line edit: fixed suggestions that contain what
// was typed, at most five rows high; a click puts the text into the line edit.
#include <QFrame>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QLabel;
class QLineEdit;
class QScrollArea;

class VEXCompleterPopupList : public QFrame
{
    Q_OBJECT
public:
    VEXCompleterPopupList(QWidget *parent, QLineEdit *lineEdit, const QStringList &items);
    bool isInCompleter(const QPoint &globalPos) const;
    const QList<QLabel *> &labels() const { return items; }

signals:
    void activated(const QString &text);

public slots:
    void showPopup(const QString &text);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QLineEdit *lineEdit = nullptr;
    QScrollArea *scrollArea = nullptr;
    QList<QLabel *> items;
};

class VEXCompleter : public QObject
{
    Q_OBJECT
public:
    static VEXCompleter *attachLineEdit(QWidget *parent, QLineEdit *lineEdit, const QStringList &items);
    static void detachLineEdit(const QLineEdit *lineEdit);
    VEXCompleter(QWidget *parent, QLineEdit *lineEdit, const QStringList &items);
    ~VEXCompleter() override;
    VEXCompleterPopupList *popupList() const { return popup; }

signals:
    void activated(const QString &text);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QLineEdit *lineEdit = nullptr;
    QPointer<VEXCompleterPopupList> popup;
    bool focusOutGuard = true;
};

Q_DECLARE_METATYPE(VEXCompleter *)
