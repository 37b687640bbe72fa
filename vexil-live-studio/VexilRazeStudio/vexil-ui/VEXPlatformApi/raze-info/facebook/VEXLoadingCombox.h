#pragma once
// A push button that shows the current choice and opens a menu whose list
// may still be loading (VEXLoadingComboxMenu). The owner decides what a press
// does and sets the choice after clickItemIndex.
#include <QPushButton>
#include <QStringList>

class QLabel;
class QListWidgetItem;
class VEXLoadingComboxMenu;

class VEXLoadingCombox : public QPushButton
{
    Q_OBJECT
public:
    explicit VEXLoadingCombox(QWidget *parent = nullptr);
    ~VEXLoadingCombox() override;

    void showLoadingView();
    void showMenuView();
    void showTitlesView(const QList<QString> &titles);
    void updateTitlesView(const QList<QString> &titles);
    void showTitleIdsView(const QList<QString> &titles, const QList<QString> &ids);
    void updateTitleIdsView(const QList<QString> &titles, const QList<QString> &ids);
    void refreshGuideView(const QString &text);
    void hidenMenuView();
    void setComboBoxTitleData(const QString &title, const QString &id);
    QString getComboBoxTitle() const { return m_title; }
    QString getComboBoxId() const { return m_id; }

    VEXLoadingComboxMenu *menuView() const { return m_menu; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *arrowLabel() const { return m_arrowLabel; }

signals:
    void clickItemIndex(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void itemDidSelect(const QListWidgetItem *item);
    void showComboListView(bool opening);
    void styleLabels(bool enabled);
    void execMenu();

    QLabel *m_titleLabel = nullptr;
    QLabel *m_arrowLabel = nullptr;
    VEXLoadingComboxMenu *m_menu = nullptr;
    QString m_title;
    QString m_id;
};
