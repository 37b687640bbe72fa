#pragma once
// One row of a scene-collection list: the name, how long ago the file was
// saved, the apply / rename / delete buttons and a more-menu (duplicate,
// export); a popup row shows the name only and applies on a press. The row
// performs nothing itself: it signals with the collection's name and path.
#include <ISceneCollections.h>

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QPushButton;

class VEXSceneCollectionItem : public QFrame
{
    Q_OBJECT
public:
    enum DropLine { NoDropLine = 0, DropLineTop = 1, DropLineBottom = 2 };

    VEXSceneCollectionItem(const QString &name, const QString &path, bool current, bool popupStyle,
                           QWidget *parent = nullptr);

    void Update(const VEXSceneCollectionData &data);
    // Recomputes the modified-time text; shown at the next paint.
    void UpdateModifiedTimeStamp();
    void SetMouseStatus(const char *status);
    void SetButtonVisible(bool visible);
    void DrawDropLine(DropLine line);
    void ClearDropLine();

    // The time text for a file saved seconds ago; show false past seven days.
    static QString ModifiedTimeText(qint64 seconds, bool &show);

    QString Name() const { return fileName; }
    QString Path() const { return filePath; }
    bool IsCurrent() const { return current; }
    bool IsPopupStyle() const { return popupStyle; }
    bool ButtonsVisible() const { return buttonsVisible; }
    bool TimeShown() const { return showTime; }
    QString TimeText() const { return timeText; }
    DropLine GetDropLine() const { return dropLine; }
    int NameWidth() const { return nameWidth; }

public slots:
    void OnApplyBtnClicked();
    void OnExportBtnClicked();
    void OnRenameBtnClicked();
    void OnDuplicateBtnClicked();
    void OnDeleteBtnClicked();
    void OnAdvBtnClicked();

signals:
    void applyClicked(const QString &name, const QString &path, bool textMode);
    void exportClicked(const QString &name, const QString &path);
    void renameClicked(const QString &name, const QString &path);
    void duplicateClicked(const QString &name, const QString &path);
    void deleteClicked(const QString &name, const QString &path);
    void triggerEnterEvent(const QString &name, const QString &path);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    int buttonGroupWidth() const;

    QString fileName;
    QString filePath;
    QString timeText;
    bool current = false;
    bool popupStyle = false;
    bool buttonsVisible = false;
    bool showTime = true;
    DropLine dropLine = NoDropLine;
    int leftMargin = 12;
    int rightMargin = 22;
    int nameWidth = 0;
    bool menuShown = false;
    bool enter = false;

    QHBoxLayout *rootLayout = nullptr;
    QHBoxLayout *buttonLayout = nullptr;
    QHBoxLayout *groupLayout = nullptr;
    QLabel *nameLabel = nullptr;
    QLabel *timeLabel = nullptr;
    QPushButton *applyBtn = nullptr;
    QPushButton *renameBtn = nullptr;
    QPushButton *deleteBtn = nullptr;
    QPushButton *advBtn = nullptr;
};
