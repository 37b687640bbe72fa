#pragma once
// Runs the region-capture tool and reports the screen region it answers (main thread).
// Destroying the object asks a tool that still runs to end.
#include <QObject>
#include <QProcess>
#include <QRect>

class VEXRegionCapture : public QObject
{
    Q_OBJECT
public:
    explicit VEXRegionCapture(QObject *parent = nullptr);
    ~VEXRegionCapture() override;

    // Starts "region-capture.exe" from the program's folder with the two limits.
    void StartCapture(uint64_t maxWidth, uint64_t maxHeight);
    // The region of the tool's output "x|y|width|height"; an invalid one otherwise.
    static QRect ParseRegion(const QString &output);
    // The last region the tool answered; a null rectangle until then and after each start.
    QRect GetSelectedRect() const { return region; }
    // Runs this tool instead of the program folder's (empty: the program folder's again).
    static void setToolPath(const QString &path);

signals:
    void selectedRegion(const QRect &region);

private slots:
    // The tool ended, whatever its exit code: its output is the region.
    void onCaptureFinished();

private:
    void onCaptureError(QProcess::ProcessError error);

    QProcess *process = nullptr;
    QRect region;
};
