#pragma once
// Config sections and keys of the scene templates.

namespace vex::config::scenetemplates {

inline constexpr char kSectionBasic[] = "Basic";
inline constexpr char kSectionVideo[] = "Video";

inline constexpr char kBaseCX[] = "BaseCX";
inline constexpr char kBaseCY[] = "BaseCY";
inline constexpr char kFPSInt[] = "FPSInt";
inline constexpr char kFPSType[] = "FPSType";
inline constexpr char kSceneCollection[] = "SceneCollection";
inline constexpr char kSceneCollectionFile[] = "SceneCollectionFile";

} // namespace vex::config::scenetemplates
