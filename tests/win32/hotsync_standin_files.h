// The files the HotSync Manager stand-in keeps beside its executable: the settings every start
// reads, and the record every start appends its command line to (one line a start).
#pragma once

namespace standin {

inline constexpr char kHotSyncSettingsFileName[] = "hotsync_standin.ini";
inline constexpr char kHotSyncStartsFileName[] = "hotsync_standin.log";

}  // namespace standin
