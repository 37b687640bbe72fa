#pragma once
// Labels that show a source by name (main thread): SourceLabel paints its own text, elided
// on the right; RIRSourceLabel follows one source's renames and reports its removal and
// destruction; VisibilityItemWidget is a list row of an enable box and the name.
#include <rir/rir.hpp>

#include <QLabel>

#include <atomic>
#include <cstdint>
#include <QStyledItemDelegate>
#include <QWidget>

class QCheckBox;
class QListWidget;
class QListWidgetItem;

class SourceLabel : public QLabel
{
    Q_OBJECT
public:
    explicit SourceLabel(const QString &text = QString(), QWidget *parent = nullptr,
                         Qt::WindowFlags f = Qt::WindowFlags());

    void setText(const QString &text);
    void setText(const char *text);
    QString GetText() const { return text; }
    // name immediately followed by deviceName, as text and tooltip; nothing when either is empty.
    void appendDeviceName(const char *name, const char *deviceName);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString text;
    const int indent = 5;
};

class RIRSourceLabel : public SourceLabel
{
    Q_OBJECT
public:
    explicit RIRSourceLabel(const rir_source_t *source, QWidget *parent = nullptr,
                            Qt::WindowFlags f = Qt::WindowFlags());

    void clearSignals();
    // Follows another source from now on (its name shown); news of the one before is dropped.
    void SetSource(const rir_source_t *source);

signals:
    void Renamed(const char *newName);
    void Removed();
    void Destroyed();

private:
    static void SourceRenamed(void *data, calldata_t *params);
    static void SourceRemoved(void *data, calldata_t *params);
    static void SourceDestroyed(void *data, calldata_t *params);
    Q_INVOKABLE void ApplyRename(const QString &newName);

    void ConnectSignals(const rir_source_t *source);

    RIRSignal renamedSignal;
    RIRSignal removedSignal;
    RIRSignal destroyedSignal;
    std::atomic<uint64_t> binding{0}; // changes with each source followed
};

class VisibilityItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VisibilityItemWidget(rir_source_t *source);

    void SetColor(const QColor &color, bool active, bool selected);
    QCheckBox *VisibilityBox() const { return vis; }
    RIRSourceLabel *Label() const { return label; }

public slots:
    void SourceEnabled(bool enabled);

private:
    static void OnEnable(void *data, calldata_t *params);

    RIRSource source;
    RIRSourceLabel *label = nullptr;
    QCheckBox *vis = nullptr;
    RIRSignal enabledSignal;
    bool active = false;
    bool selected = false;
};

class VisibilityItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit VisibilityItemDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
};

void SetupVisibilityItem(QListWidget *list, QListWidgetItem *item, rir_source_t *source);
