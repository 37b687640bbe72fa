#pragma once
// The drawing pen's tool bar: the tool, shape, width and colour choices, undo,
// redo, clear and hide or show. Every choice goes to the drawing-pen manager;
// the bar reads the manager back when the main window hands it a scene. Shown
// means drawing mode.
#include <IDrawPenHost.h>

#include <rir/rir.hpp>

#include <QFrame>
#include <QPointer>

#include <memory>

class QButtonGroup;
class QPushButton;
class Ui_VEXDrawPenView;

class VEXDrawPenView : public QFrame, public IDrawPenHost
{
    Q_OBJECT
public:
    explicit VEXDrawPenView(QWidget *parent);
    ~VEXDrawPenView() override;

    // Brings the manager and the bar to the scene (a load resets the tool settings).
    void UpdateView(const RIRScene &scene, bool resetProperties = false);
    // The main window's current scene changed. The manager follows at once;
    // a hidden bar is brought up to date when it is shown.
    void SceneChanged(const RIRScene &scene, bool resetProperties);
    bool IsDrawPenMode() const override;
    float DrawPenPreviewScale() const override;
    Ui_VEXDrawPenView *form() const { return ui.get(); }
    QWidget *shapePopup() const { return m_shapePopup; }
    QWidget *widthPopup() const { return m_widthPopup; }
    QWidget *colorPopup() const { return m_colorPopup; }

    // The bar's handlers, connected with member pointers.
    void drawGroupButtonChanged(int id, bool checked);
    void shapeGroupButtonChanged(int id);
    void widthGroupButtonChanged(int id);
    void colorGroupButtonChanged(int id);
    void onPenClicked();
    void onHighlighterClicked();
    void onGlowPenClicked();
    void onShapeClicked();
    void onRubberClicked();
    void on_pushButton_ShapeOpen_clicked();
    void on_pushButton_Width_clicked();
    void on_pushButton_Color_clicked();
    void on_pushButton_Undo_clicked();
    void on_pushButton_Redo_clicked();
    void on_pushButton_Clear_clicked();
    void on_pushButton_Visible_clicked();
    void OnUndoDisabled(bool disabled);
    void OnRedoDisabled(bool disabled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    enum class Popup { Shape, Width, Color };
    QWidget *makePopup(Popup kind);
    void showPopup(QWidget *popup, QPushButton *opener, QSize size, QPoint offset);
    void dropPopupLater(Popup kind);
    void shapeUpdate(int shape);
    void setViewEnabled(bool enabled);
    void followPreviewSize();

    std::unique_ptr<Ui_VEXDrawPenView> ui;
    bool m_drawVisible = true;
    QButtonGroup *m_toolGroup = nullptr;
    QPointer<QWidget> m_shapePopup;
    QPointer<QWidget> m_widthPopup;
    QPointer<QWidget> m_colorPopup;
    RIRWeakSource m_scene;   // the scene the manager was last given
    bool m_barStale = false; // the bar shows an older scene or older tools than the manager
};
