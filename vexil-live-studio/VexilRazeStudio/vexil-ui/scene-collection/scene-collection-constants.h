#pragma once
// Config sections and keys of the scene collections.

namespace vex::config::scenecollection {

inline constexpr char kSectionBasic[] = "Basic";

inline constexpr char kSceneCollection[] = "SceneCollection";
inline constexpr char kSceneCollectionFile[] = "SceneCollectionFile";

} // namespace vex::config::scenecollection
