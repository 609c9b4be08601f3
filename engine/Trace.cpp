#include "engine/Trace.h"

#include <cmath>

#include <fmt/format.h>

namespace engine {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "w");
    return file_ != nullptr;
}

void Trace::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void appendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
            else out.push_back(static_cast<char>(c));
        }
    }
    out.push_back('"');
}

namespace {
void appendNumber(std::string& out, double v) {
    if (!std::isfinite(v)) out += "null";
    else fmt::format_to(std::back_inserter(out), "{:.9g}", v);
}
}  // namespace

void Trace::event(std::string_view ev, std::initializer_list<TraceField> fields) {
    if (!file_) return;
    std::lock_guard lock(mutex_);
    // One buffer for the whole run: tracing an event allocates nothing once it has grown.
    static thread_local std::string line;
    line.clear();
    fmt::format_to(std::back_inserter(line), "{{\"f\":{},\"t\":{:.6f},\"rt\":{:.6f},\"ev\":", frame_, time_, realTime_);
    appendJsonString(line, ev);
    for (const TraceField& f : fields) {
        line.push_back(',');
        appendJsonString(line, f.key);
        line.push_back(':');
        switch (f.kind) {
        case TraceField::Kind::Str: appendJsonString(line, f.str); break;
        case TraceField::Kind::Num: appendNumber(line, f.num); break;
        case TraceField::Kind::Int: fmt::format_to(std::back_inserter(line), "{}", f.integer); break;
        case TraceField::Kind::Bool: line += f.flag ? "true" : "false"; break;
        }
    }
    line += "}\n";
    std::fwrite(line.data(), 1, line.size(), file_);
}

}  // namespace engine
