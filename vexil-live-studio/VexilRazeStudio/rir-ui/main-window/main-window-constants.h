/*
 * Gives one spelling to the section and key strings the main window uses with the config_* calls,
 * and to the object names of things it makes in code. A section and a key together name one value,
 * so one key can serve several sections: kRecEncoder has separate defaults in SimpleOutput and
 * AdvOut. The strings are the stored form, so after changing one, values saved under the old text
 * are no longer found. The alias config at global scope lets code write config::kMode;
 * profile-config.cpp relies on it and also spells some of these names as literals, so the two must
 * stay in step.
 */
#pragma once
// The configuration sections and keys of the main window beyond the
// application's (app-constants.h), in the global and the profile configuration.
#include <app-constants.h>

namespace vex::config {

// Sections.
inline constexpr char kSectionAccessibility[] = "Accessibility";
inline constexpr char kSectionAdvOut[] = "AdvOut";
inline constexpr char kSectionAudio[] = "Audio";
inline constexpr char kSectionAuth[] = "Auth";
inline constexpr char kSectionChatConfig[] = "ChatConfig";
// Holds kMode and settings such as delay, reconnect and file naming; the encoder settings sit in
// SimpleOutput and AdvOut instead.
inline constexpr char kSectionOutput[] = "Output";
inline constexpr char kSectionPanels[] = "Panels";
inline constexpr char kSectionSimpleOutput[] = "SimpleOutput";
// Takes over the old kEnforceBitrate of SimpleOutput as kIgnoreRecommended, with the meaning
// inverted.
inline constexpr char kSectionStream1[] = "Stream1";
inline constexpr char kSectionTwitch[] = "Twitch";

// Keys.
inline constexpr char kABitrate[] = "ABitrate";
inline constexpr char kAdapterIdx[] = "AdapterIdx";
// Set to 3 for a profile whose defaults input says pre24_1Defaults, unless a value is already
// stored.
inline constexpr char kAddonChoice[] = "AddonChoice";
inline constexpr char kAlwaysOnTop[] = "AlwaysOnTop";
inline constexpr char kApplyServiceSettings[] = "ApplyServiceSettings";
inline constexpr char kAudioEncoder[] = "AudioEncoder";
inline constexpr char kAutoRemux[] = "AutoRemux";
inline constexpr char kBaseCX[] = "BaseCX";
// The keys ending in V carry a second size beside the plain one: this pair defaults to 1080 by
// 1920, while the plain base size is taken from the screen.
inline constexpr char kBaseCXV[] = "BaseCXV";
inline constexpr char kBaseCY[] = "BaseCY";
inline constexpr char kBaseCYV[] = "BaseCYV";
inline constexpr char kBindIP[] = "BindIP";
inline constexpr char kChannelSetup[] = "ChannelSetup";
inline constexpr char kColorFormat[] = "ColorFormat";
inline constexpr char kColorRange[] = "ColorRange";
inline constexpr char kColorSpace[] = "ColorSpace";
inline constexpr char kCookieId[] = "CookieId";
inline constexpr char kDelayEnable[] = "DelayEnable";
inline constexpr char kDelayPreserve[] = "DelayPreserve";
inline constexpr char kDelaySec[] = "DelaySec";
inline constexpr char kDocksLocked[] = "DocksLocked";
inline constexpr char kDockState[] = "DockState";
inline constexpr char kEditPropertiesMode[] = "EditPropertiesMode";
inline constexpr char kEnableMultitrackVideo[] = "EnableMultitrackVideo";
inline constexpr char kEncoder[] = "Encoder";
// Old key: a stored true becomes kIgnoreRecommended false in Stream1, and kMovedOldEnforce records
// that the move was made.
inline constexpr char kEnforceBitrate[] = "EnforceBitrate";
inline constexpr char kExtraBrowserDocks[] = "ExtraBrowserDocks";
inline constexpr char kFFABitrate[] = "FFABitrate";
// A bit mask of tracks with bit 0 for track 1, so tracks 1 and 3 together are 5.
inline constexpr char kFFAudioMixes[] = "FFAudioMixes";
// A single track number from 1 to 6, which the migration turns into kFFAudioMixes; the old value
// stays in the profile.
inline constexpr char kFFAudioTrack[] = "FFAudioTrack";
inline constexpr char kFFExtension[] = "FFExtension";
inline constexpr char kFFFilePath[] = "FFFilePath";
inline constexpr char kFFIgnoreCompat[] = "FFIgnoreCompat";
inline constexpr char kFFOutputToFile[] = "FFOutputToFile";
inline constexpr char kFFUseRescale[] = "FFUseRescale";
inline constexpr char kFFVBitrate[] = "FFVBitrate";
inline constexpr char kFFVGOPSize[] = "FFVGOPSize";
inline constexpr char kFilenameFormatting[] = "FilenameFormatting";
inline constexpr char kFileNameWithoutSpace[] = "FileNameWithoutSpace";
// The path of SimpleOutput; kRecFilePath and kFFFilePath are its counterparts in AdvOut, and the
// three start with the same default.
inline constexpr char kFilePath[] = "FilePath";
inline constexpr char kFirstRun[] = "FirstRun";
inline constexpr char kFLVTrack[] = "FLVTrack";
// Stored as a string, "30" by default, whereas kFPSInt, kFPSNum and kFPSDen are stored as numbers.
inline constexpr char kFPSCommon[] = "FPSCommon";
inline constexpr char kFPSDen[] = "FPSDen";
inline constexpr char kFPSInt[] = "FPSInt";
inline constexpr char kFPSNum[] = "FPSNum";
inline constexpr char kFPSType[] = "FPSType";
inline constexpr char kHdrNominalPeakLevel[] = "HdrNominalPeakLevel";
inline constexpr char kIgnoreRecommended[] = "IgnoreRecommended";
inline constexpr char kIPFamily[] = "IPFamily";
// The text begins with a small letter, unlike its neighbours; keep it so, since stored values are
// found by it.
inline constexpr char kIsResetDockClicked[] = "isResetDockClicked";
inline constexpr char kLowLatencyAudioBuffering[] = "LowLatencyAudioBuffering";
inline constexpr char kLowLatencyEnable[] = "LowLatencyEnable";
inline constexpr char kMaxRetries[] = "MaxRetries";
inline constexpr char kMeterDecayRate[] = "MeterDecayRate";
inline constexpr char kMode[] = "Mode";
inline constexpr char kMonitoringDeviceId[] = "MonitoringDeviceId";
inline constexpr char kMonitoringDeviceName[] = "MonitoringDeviceName";
inline constexpr char kMovedOldEnforce[] = "MovedOldEnforce";
inline constexpr char kMultitrackVideoMaximumAggregateBitrateAuto[] = "MultitrackVideoMaximumAggregateBitrateAuto";
inline constexpr char kMultitrackVideoMaximumVideoTracksAuto[] = "MultitrackVideoMaximumVideoTracksAuto";
inline constexpr char kName[] = "Name";
inline constexpr char kNewSocketLoopEnable[] = "NewSocketLoopEnable";
inline constexpr char kNVENCPreset2[] = "NVENCPreset2";
inline constexpr char kOpenStatsOnStartup[] = "OpenStatsOnStartup";
inline constexpr char kOutputCX[] = "OutputCX";
// Defaults to the height of the plain output size, and kOutputCYV to its width: 1280 by 720 gives
// 720 by 1280 here.
inline constexpr char kOutputCXV[] = "OutputCXV";
inline constexpr char kOutputCY[] = "OutputCY";
inline constexpr char kOutputCYV[] = "OutputCYV";
inline constexpr char kOverflowAlwaysVisible[] = "OverflowAlwaysVisible";
inline constexpr char kOverflowHidden[] = "OverflowHidden";
inline constexpr char kOverflowSelectionHidden[] = "OverflowSelectionHidden";
inline constexpr char kOverrideColors[] = "OverrideColors";
inline constexpr char kOverwriteIfExists[] = "OverwriteIfExists";
inline constexpr char kPeakMeterType[] = "PeakMeterType";
inline constexpr char kPre19Defaults[] = "Pre19Defaults";
inline constexpr char kPre23Defaults[] = "Pre23Defaults";
inline constexpr char kPreset[] = "Preset";
inline constexpr char kRecAudioEncoder[] = "RecAudioEncoder";
// Starts at "none" in AdvOut, but at a short name, "x264" or "nvenc", in SimpleOutput.
inline constexpr char kRecEncoder[] = "RecEncoder";
inline constexpr char kRecFilePath[] = "RecFilePath";
// Holds the longer container names, such as "mpegts" for the old "ts"; a value stored under the
// older RecFormat is carried over to it.
inline constexpr char kRecFormat2[] = "RecFormat2";
inline constexpr char kReconnect[] = "Reconnect";
inline constexpr char kRecQuality[] = "RecQuality";
inline constexpr char kRecRB[] = "RecRB";
inline constexpr char kRecRBPrefix[] = "RecRBPrefix";
inline constexpr char kRecRBSize[] = "RecRBSize";
inline constexpr char kRecRBTime[] = "RecRBTime";
inline constexpr char kRecRescale[] = "RecRescale";
inline constexpr char kRecRescaleFilter[] = "RecRescaleFilter";
inline constexpr char kRecSplitFileSize[] = "RecSplitFileSize";
inline constexpr char kRecSplitFileTime[] = "RecSplitFileTime";
// Old single track number: the migration writes its mask to kRecTracks and then removes this key.
inline constexpr char kRecTrackIndex[] = "RecTrackIndex";
inline constexpr char kRecTracks[] = "RecTracks";
inline constexpr char kRecType[] = "RecType";
inline constexpr char kRecUseRescale[] = "RecUseRescale";
inline constexpr char kRescale[] = "Rescale";
// Gets 3 when kRescale is on and no filter is stored; kRecRescaleFilter follows kRecRescale in the
// same way.
inline constexpr char kRescaleFilter[] = "RescaleFilter";
inline constexpr char kResetDockLock23[] = "ResetDockLock23";
// A stored value below 1 is raised to 1 by the migration; the default is 2.
inline constexpr char kRetryDelay[] = "RetryDelay";
inline constexpr char kSampleRate[] = "SampleRate";
inline constexpr char kScaleType[] = "ScaleType";
inline constexpr char kSdrWhiteLevel[] = "SdrWhiteLevel";
inline constexpr char kShowSafeAreas[] = "ShowSafeAreas";
inline constexpr char kSideDocks[] = "SideDocks";
inline constexpr char kStreamAudioEncoder[] = "StreamAudioEncoder";
inline constexpr char kStreamEncoder[] = "StreamEncoder";
inline constexpr char kStreamMultiTrackAudioMixes[] = "StreamMultiTrackAudioMixes";
inline constexpr char kSysTrayMinimizeToTray[] = "SysTrayMinimizeToTray";
inline constexpr char kTrackIndex[] = "TrackIndex";
inline constexpr char kTrackIndexV[] = "TrackIndexV";
inline constexpr char kType[] = "Type";
inline constexpr char kUseAdvanced[] = "UseAdvanced";
inline constexpr char kUseRescale[] = "UseRescale";
inline constexpr char kVBitrate[] = "VBitrate";
inline constexpr char kVodTrackIndex[] = "VodTrackIndex";
inline constexpr char kYtDockCleanupDone[] = "YtDockCleanupDone";

} // namespace vex::config

namespace config = vex::config;

namespace vex::mainwindow {

// Objects the window makes in code, by the object names tests and the
// product window look them up with.
inline constexpr char kControlsDock[] = "controlsDock";
// Lookups match these names at run time, so a changed string compiles well and the lookup simply
// finds nothing.
inline constexpr char kStatsDock[] = "statsDock";
inline constexpr char kTrayShowHide[] = "showHide";
inline constexpr char kTrayStream[] = "sysTrayStream";
inline constexpr char kTrayRecord[] = "sysTrayRecord";
inline constexpr char kTrayReplayBuffer[] = "sysTrayReplayBuffer";
inline constexpr char kTrayVirtualCam[] = "sysTrayVirtualCam";
inline constexpr char kTrayBanner[] = "sysTrayBanner";
inline constexpr char kTrayExit[] = "exit";
inline constexpr char kTrayPreviewProjector[] = "previewProjector";
inline constexpr char kTrayStudioProgramProjector[] = "studioProgramProjector";

} // namespace vex::mainwindow
