#pragma once
// A file's whole content, byte for byte: for tests that compare a store or a trace before and
// after a run. A missing file reads as empty.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace testsupport
