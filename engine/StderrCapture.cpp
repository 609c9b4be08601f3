/*
 * Points the standard error descriptor at an in-memory file, then restores the saved one and reads
 * the file back. A catch destroyed without `finish` prints its text.
 */
#include "engine/StderrCapture.h"

#include <cstdio>

#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace engine {

StderrCatch::StderrCatch() {
#ifndef __EMSCRIPTEN__
    // Text buffered earlier must reach the terminal, not the buffer.
    std::fflush(stderr);
    const int buffer = ::memfd_create("starlance-stderr", MFD_CLOEXEC);
    const int saved = buffer < 0 ? -1 : ::dup(STDERR_FILENO);
    if (saved < 0 || ::dup2(buffer, STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        if (buffer >= 0) ::close(buffer);
        return;
    }
    caught_ = buffer;
    saved_ = saved;
#endif
}

StderrCatch::~StderrCatch() { passOn(finish()); }

std::string StderrCatch::finish() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    if (caught_ < 0) return {};
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    std::string said(64 * 1024, '\0');
    // Reads from offset 0 explicitly, since the writes left the shared file position at the end.
    const ssize_t got = ::pread(caught_, said.data(), said.size(), 0);
    ::close(caught_);
    caught_ = saved_ = -1;
    finished_ = true;
    said.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return said;
#endif
}

std::string captureStderr(const std::function<void()>& work) {
    // If `work` throws, this object's destructor restores standard error and prints what was
    // caught.
    StderrCatch caught;
    work();
    return caught.finish();
}

void passOn(const std::string& text) {
    if (text.empty()) return;
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace engine
