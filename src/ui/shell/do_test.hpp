// The population check of the Help menu's "Do Test" (option TEST only): the
// population by vehicle class and age of the whole territory set and of
// sub-area 39, then the growth-rate listing. The listing goes to channel
// 7182, a file in the start-up folder created by the first listing of the
// program run; later listings follow it.
#pragma once

namespace zanto::ui::shell {

inline constexpr int kPopByAgeUnit = 7182;
inline constexpr int kPopByAgeSubArea = 39;

// The listing itself; "Exiting not ready" on console and log when no
// population has been built yet.
void DumpPopByAge();
// The command: nothing without the option TEST; otherwise MYCY on for the
// rest of the program run, DumpPopByAge, then the growth-rate listing.
void DoTestCmd();
// The listing file's path.
const char* PopByAgeFileName();
// Forgets that the listing file was created (tests).
void ResetDoTest();

}  // namespace zanto::ui::shell
