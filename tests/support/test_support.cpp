// Shared test helpers.
#include "support/test_support.hpp"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace zanto::test {

platform::HeadlessPlatform& headless() {
    static platform::HeadlessPlatform p;
    return p;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("zanto_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace zanto::test
