#pragma once
// What the product's properties dialog asks of the main window it opens over
// (main thread). The product main window implements it; a dialog without such
// a parent uses the neutral answers of propertiesHostOf's callers.
#include <rir/rir.hpp>

#include <QString>

#include <functional>
#include <string>

class QObject;
class QWidget;

class IPropertiesHost
{
public:
    virtual ~IPropertiesHost() = default;

    // The text over the preview for a source's failure sub-code; empty for none.
    virtual QString propertiesFailedGuideText(int subCode) const = 0;
    // Whether a selected channel shows chat.
    virtual bool propertiesChatChannelActive() const = 0;
    // Which selected channels cannot show viewer counts (2 Tribu, 4 a custom server, 6 both).
    virtual int propertiesViewerCountCheck() const = 0;
    virtual bool propertiesCameraEffectsInstalled() = 0;
    virtual void propertiesOfferCameraEffectsInstall(QWidget *parent, const QString &title, const QString &content,
                                                     const QString &okTip, const QString &cancelTip) = 0;
    // The settings of a source before and after an edit the user confirmed, with
    // the flags the dialog was opened with (bit 0: report unchanged values too).
    virtual void sendPropertyAnalytics(RIRSource source, RIRData before, RIRData after, unsigned operationCode) = 0;
    // Queues a refresh of the scene thumbnails after an edit was kept.
    virtual void refreshSceneThumbnail() = 0;
    // The downloaded templates of a source kind (text motion, the chat widget's frames): while
    // `context` lives, loaded(finished, succeeded) hears the end of their download; then they
    // are checked and checked(ready) runs on the main thread, a failed check downloading them
    // again. False, and nothing called, for a kind without such templates.
    virtual bool propertiesLoadTemplateResources(const std::string &sourceId, QObject *context,
                                                 std::function<void(bool)> checked,
                                                 std::function<void(bool, bool)> loaded)
    {
        (void)sourceId, (void)context, (void)checked, (void)loaded;
        return false;
    }
    // Builds the kind's template buttons again after their download (the chat widget's frames).
    virtual void propertiesRebuildTemplateButtons(const std::string &sourceId) { (void)sourceId; }
};

// The host among the widget and its parents; null when there is none.
IPropertiesHost *propertiesHostOf(QWidget *widget);
