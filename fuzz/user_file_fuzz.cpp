// libFuzzer target: arbitrary bytes as a user data file of each kind.
#include "reader_fuzz_entry.hpp"

ZANTO_READER_FUZZ_TARGET(zanto::fuzz::ReadUserFileBytes)
