/*
 * Asks the user before an output starts with something missing. Each function returns at once when
 * nothing is missing, and otherwise shows a modal question and turns the pressed button into its
 * result. The texts come from Str by key.
 */
#include "UIValidation.h"

#include "rir-app-text.h"

#include <VEXAlertView.h>

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <cstring>

namespace {

QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

int CountVideoSources()
{
    int count = 0;
    rir_enum_sources(
        [](void *param, rir_source_t *source) {
            if (rir_source_get_output_flags(source) & RIR_SOURCE_VIDEO)
                ++*static_cast<int *>(param);
            // True keeps the enumeration going to the next source.
            return true;
        },
        &count);
    return count;
}

bool hasText(const char *value)
{
    return value && *value;
}

} // namespace

bool UIValidation::NoSourcesConfirmation(QWidget *parent)
{
    if (CountVideoSources() != 0)
        return true;
    // With no visible window to ask on, the answer counts as yes.
    if (!parent || !parent->isVisible())
        return true;

    const QString message = text("NoSources.Text") + QStringLiteral("\n\n") + text("NoSources.Text.AddSource");
    const auto pressed =
        VEXAlertView::question(parent, text("Confirm"), message, QDialogButtonBox::Yes | QDialogButtonBox::No,
                               QDialogButtonBox::NoButton, std::nullopt, {});
    return pressed == QDialogButtonBox::Yes;
}

StreamSettingsReply UIValidation::StreamSettingsConfirmation(QWidget *parent, const RIRService &service)
{
    rir_service_t *handle = service.Get();
    if (rir_service_can_try_to_connect(handle))
        return StreamSettingsReply::Continue;

    // The type may be null, which counts as not custom.
    const char *type = rir_service_get_type(handle);
    const bool custom = type && std::strcmp(type, "rtmp_custom") == 0;
    const bool hasUrl = hasText(rir_service_get_connect_info(handle, 0));
    const bool hasKey = hasText(rir_service_get_connect_info(handle, 2));

    // A custom service is told only of a missing address. For other types, no address and no key
    // names both, an address without a key names the key, and a key without an address keeps this
    // default.
    const char *key = "Basic.Settings.Stream.MissingUrl";
    if (!custom && !hasUrl && !hasKey)
        key = "Basic.Settings.Stream.MissingUrlAndApiKey";
    else if (!custom && !hasKey)
        key = "Basic.Settings.Stream.MissingStreamKey";

    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(text("Basic.Settings.Stream.MissingSettingAlert"));
    box.setText(text(key));
    QPushButton *settings = box.addButton(text("Basic.Settings.Stream.StreamSettingsWarning"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(text("Cancel"), QMessageBox::ResetRole);
    box.setDefaultButton(settings);
    // Qt picks an escape button by itself from the reject role, not from ResetRole, so it is named
    // here; Esc and closing the window then count as Cancel.
    box.setEscapeButton(cancel);
    box.exec();

    if (box.clickedButton() == settings)
        return StreamSettingsReply::GoToSettings;
    if (box.clickedButton() == cancel)
        return StreamSettingsReply::Cancel;
    // Reached only when the box ended without either button.
    return StreamSettingsReply::Continue;
}
