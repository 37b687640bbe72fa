#pragma once
// The contact dialog's attachment controls: the button that adds files and one
// entry of the attachment list with its delete icon. Their look follows the
// dynamic property "status".
#include <QFont>
#include <QFrame>

class QLabel;
class QPushButton;

class VEXFileButton : public QFrame
{
    Q_OBJECT
public:
    explicit VEXFileButton(QWidget *parent = nullptr);
    void setFileButtonEnabled(bool enabled);
    bool fileButtonEnabled() const { return enabled; }

signals:
    void fileSelected();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setStatus(const char *status);
    bool enabled = true;
    QLabel *fileIconLabel = nullptr;
    QLabel *fileTitleLabel = nullptr;
};

class VEXFileItemView : public QFrame
{
    Q_OBJECT
public:
    explicit VEXFileItemView(int index, QWidget *parent = nullptr);
    QFont fileNameLabelFont() const;
    void setFileName(const QString &name);
    QString fileName() const;
    QPushButton *deleteButton() const { return deleteIcon; }

signals:
    void deleteItem(int index);

private slots:
    void on_deleteIcon_clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setStatus(const char *status);
    int index = 0;
    QLabel *fileNameLabel = nullptr;
    QPushButton *deleteIcon = nullptr;
};
