#include "engine/Log.h"

#include <cstdio>

#include "engine/Trace.h"

namespace engine {

void Log::write(std::string_view msg) {
    std::lock_guard lock(mutex_);
    if (listener_) listener_(msg);
    if (trace_) trace_->event("log", {{"msg", msg}});
    if (!quiet_) std::fprintf(stderr, "%.*s\n", static_cast<int>(msg.size()), msg.data());
}

}  // namespace engine
