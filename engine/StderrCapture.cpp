#include "engine/StderrCapture.h"

#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

std::string captureStderr(const std::function<void()>& work) {
#ifdef __EMSCRIPTEN__
    work();
    return {};
#else
    std::fflush(stderr);
    const int buffer = ::memfd_create("starlance-stderr", MFD_CLOEXEC);
    const int saved = buffer < 0 ? -1 : ::dup(STDERR_FILENO);
    if (saved < 0 || ::dup2(buffer, STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        if (buffer >= 0) ::close(buffer);
        work();
        return {};
    }
    work();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::string said(64 * 1024, '\0');
    const ssize_t got = ::pread(buffer, said.data(), said.size(), 0);
    ::close(buffer);
    said.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return said;
#endif
}

}  // namespace engine
