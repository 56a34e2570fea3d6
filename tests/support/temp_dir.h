// A temporary folder of the test's own, removed with its contents afterwards.
#pragma once

#include <string>

namespace kwtest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace kwtest
