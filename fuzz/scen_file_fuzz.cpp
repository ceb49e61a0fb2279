// libFuzzer target: arbitrary bytes as a scenario file.
#include "reader_fuzz_entry.hpp"

ZANTO_READER_FUZZ_TARGET(zanto::fuzz::ReadScenarioBytes)
