#pragma once
// Settings keys, menu texts and object names of the developer tools.

namespace vex::testtools {

// The product's user settings: the hand-set switch that adds the tools.
inline constexpr char kSwitchKey[] = "TestTools";

// Tools menu entries, in the order they are added; fixed English texts.
inline constexpr char kNetworkHookMenu[] = "Network Hook Tool";
inline constexpr char kNetworkMonitorMenu[] = "Network Monitor Tool";
inline constexpr char kErrorCodeMenu[] = "Error Code Transform Tool";
inline constexpr char kPerformanceMenu[] = "Performance Tool";

// Global configuration of the error-code transform tool.
inline constexpr char kErrorCodeSection[] = "ErrorCodeTransform";
inline constexpr char kInputFileKey[] = "InputFile";
inline constexpr char kOutputFileKey[] = "OutputFile";

// User configuration of the performance tool.
inline constexpr char kPerformanceSection[] = "PerformanceTool";
inline constexpr char kSaveJsonFileKey[] = "SaveJsonFilePath";
inline constexpr char kMergeJsonFileKey[] = "MergeJsonFilePath";

// The request id that stands for the requests without one.
inline constexpr char kAllRequests[] = "All";

// The converter script, looked up in the resource manager's data folder.
inline constexpr char kErrorCodeScript[] = "errorExcel2Json.py";

} // namespace vex::testtools
