#pragma once
// The window that lists the files the loaded sources could not find (main thread, run
// modally). The user points each at a new file, lets a folder search find them, or
// clears them; Apply hands every decided entry to its source. The window owns the
// core's list and destroys it with itself.
#include "MissingFilesModel.h"

#include <VEXDialogView.h>

#include <rir/rir-missing-files.h>

#include <QPointer>

#include <functional>
#include <memory>

class Ui_RIRMissingFiles;

class RIRMissingFiles : public VEXDialogView
{
    Q_OBJECT
    Q_PROPERTY(QIcon warningIcon READ GetWarningIcon WRITE SetWarningIcon)

public:
    RIRMissingFiles(rir_missing_files_t *files, QWidget *parent);
    ~RIRMissingFiles() override;

    void addMissingFile(const char *originalPath, const char *sourceName);
    QIcon GetWarningIcon() const;
    void SetWarningIcon(const QIcon &icon);
    // The icon of a source type id, shown beside each source's name.
    void SetSourceIcons(std::function<QIcon(const char *id)> icons);

    Ui_RIRMissingFiles *Form() const { return ui.get(); }
    MissingFilesModel *Model() const { return filesModel; }

public slots:
    void dataChanged();

private:
    void saveFiles();
    void browseFolders();

    QPointer<MissingFilesModel> filesModel;
    std::unique_ptr<Ui_RIRMissingFiles> ui;
    rir_missing_files_t *fileStore = nullptr;
};
