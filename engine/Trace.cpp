/*
 * Turns events into JSON lines and passes them to an atomic file that takes its final path only
 * when the trace closes. An event is built whole in a text buffer, its strings escaped after a
 * UTF-8 check, then written in one call. Opening, closing and writing hold the same mutex, and
 * share one error slot that keeps the first failure until the next open.
 */
#include "engine/Trace.h"

#include <cerrno>
#include <cmath>

#include <fmt/format.h>

#include "engine/TextKit.h"

namespace engine {

Trace::~Trace() { close(); }

bool Trace::open(const std::string& path, std::string* why) {
    // Must come before the lock: `close` takes the same mutex, which is not recursive. It also
    // reports the previous trace's result before the error is reset.
    close();
    std::lock_guard lock(mutex_);
    writeErrno_ = 0;
    std::string problem;
    if (file_.open(path, 0644, problem)) return true;
    if (why) *why = problem;
    return false;
}

bool Trace::close() {
    std::lock_guard lock(mutex_);
    if (!file_.isOpen()) return writeErrno_ == 0;
    std::string why;
    // An earlier write error wins over the commit's. EIO stands in when the commit fails without
    // an errno, so a failure never reads as 0.
    if (!file_.commit(why) && writeErrno_ == 0) writeErrno_ = file_.writeError() != 0 ? file_.writeError() : EIO;
    if (closeReport_) *closeReport_ = writeErrno_;
    return writeErrno_ == 0;
}

std::string Trace::error() const { return writeErrno_ == 0 ? std::string() : errnoText(writeErrno_); }

std::size_t utf8SequenceLength(std::string_view s) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range the second byte may take
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;  // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a cut sequence is never read past its end. E0 80 80 fails
    // here, as 80 is below the low bound A0.
    if (s.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

void appendJsonString(std::string& out, std::string_view s) {
    out.push_back('"');
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(s.substr(i));
            if (length == 0) {
                fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
                ++i;
            } else {
                out.append(s.substr(i, length));
                i += length;
            }
            continue;
        }
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) fmt::format_to(std::back_inserter(out), "\\u{:04x}", c);
            else out.push_back(static_cast<char>(c));
        }
        ++i;
    }
    out.push_back('"');
}

namespace {
void appendNumber(std::string& out, double v) {
    // JSON has no NaN or infinity. Nine significant digits are enough to tell any two floats
    // apart; 0.1f gives 0.100000001.
    if (!std::isfinite(v)) out += "null";
    else fmt::format_to(std::back_inserter(out), "{:.9g}", v);
}
}  // namespace

void Trace::event(std::string_view ev, std::initializer_list<TraceField> fields) {
    if (!file_.isOpen()) return;
    std::lock_guard lock(mutex_);
    // One buffer for the whole run: tracing an event allocates nothing once it has grown.
    static thread_local std::string line;
    line.clear();
    // One non-finite clock makes both null, which keeps the line parseable.
    if (std::isfinite(time_) && std::isfinite(realTime_))
        fmt::format_to(std::back_inserter(line), "{{\"f\":{},\"t\":{:.6f},\"rt\":{:.6f},\"ev\":", frame_, time_,
                       realTime_);
    else fmt::format_to(std::back_inserter(line), "{{\"f\":{},\"t\":null,\"rt\":null,\"ev\":", frame_);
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
    file_.write(line);
    // Keeps the first error; later ones don't overwrite it.
    if (writeErrno_ == 0) writeErrno_ = file_.writeError();
}

}  // namespace engine
