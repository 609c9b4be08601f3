/*
 * Plays keyed clips on an object's alpha, scale and position. `addClip` sorts the keys and stores
 * the clip's length at the same index in a parallel list. `setTrigger` picks a clip and applies
 * its start, then `update` advances the time and applies the clip again until its length is
 * reached. Each application samples the three properties separately, so one that no key sets
 * leaves the object as it is.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine {

namespace {

/// The value of one property at `t`: held before the first key that sets it and after the
/// last, linear in between.
template <class T, class Get>
std::optional<T> sample(const std::vector<AnimKey>& keys, float t, Get get) {
    // Needs keys sorted by time. `before` ends as the last key at or before `t` that sets the
    // property, so of two keys at the same time the later one wins. With alpha 0 at 0 s and 1 at 2
    // s, `t` = 0.5 gives f = 0.25 and alpha 0.25.
    const AnimKey* before = nullptr;
    for (const AnimKey& k : keys) {
        const auto& v = get(k);
        if (!v) continue;
        if (k.time <= t) {
            before = &k;
            continue;
        }
        if (!before) return *v;
        const float span = k.time - before->time;
        const float f = span > 0.0f ? (t - before->time) / span : 1.0f;
        return *get(*before) + (*v - *get(*before)) * f;
    }
    if (before) return *get(*before);
    return std::nullopt;
}

}  // namespace

void Animator::addClip(AnimClip clip) {
    // Stable, so keys with equal times keep the order they were given in, which decides the one
    // that holds from that time on.
    std::stable_sort(clip.keys.begin(), clip.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    // Read before the clip is moved away below; no keys, or only negative times, give 0.
    const float duration = clip.keys.empty() ? 0.0f : std::max(0.0f, clip.keys.back().time);
    for (std::size_t i = 0; i < clips_.size(); ++i) {
        if (clips_[i].trigger != clip.trigger) continue;
        clips_[i] = std::move(clip);
        durations_[i] = duration;
        return;
    }
    clips_.push_back(std::move(clip));
    durations_.push_back(duration);
}

void Animator::onCreate() {
    // Taken once only: a later call would read a position already shifted by an offset.
    if (!restTaken_) {
        rest_ = transform().localPosition();
        restTaken_ = true;
    }
}

void Animator::setTrigger(std::string_view trigger) {
    int found = -1;
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].trigger == trigger) found = static_cast<int>(i);
    if (found < 0) {
        world().log(fmt::format("Animator on {} has no clip for trigger \"{}\"", gameObject().name(), trigger));
        return;
    }
    lastTrigger_.assign(trigger);  // reuses its storage
    world().trace().event("anim", {{"obj", World::traceName(gameObject())}, {"trigger", trigger}});
    current_ = found;
    // A clip of zero length is never playing; the `apply` below is all it does.
    playing_ = durations_[static_cast<std::size_t>(found)] > 0.0f ? found : -1;
    time_ = 0.0f;
    apply(clips_[static_cast<std::size_t>(found)], 0.0f);
}

void Animator::update() {
    if (playing_ < 0) return;
    const Time& clock = world().time();
    time_ += unscaledTime ? clock.unscaledDeltaTime() : clock.deltaTime();
    const auto i = static_cast<std::size_t>(playing_);
    if (time_ >= durations_[i]) {
        // Clamped so that the last application lands exactly on the final keys, however long the
        // frame was.
        time_ = durations_[i];
        playing_ = -1;
    }
    apply(clips_[i], time_);
}

Color* Animator::tint() {
    if (tint_) return tint_;
    // The first match in behaviour order is cached; a failed search is repeated on the next call
    // but logged once.
    for (const auto& b : gameObject().behaviours()) {
        if (auto* r = dynamic_cast<SpriteRenderer*>(b.get())) return tint_ = &r->color;
        if (auto* g = dynamic_cast<Graphic*>(b.get())) return tint_ = &g->color;
    }
    if (!alphaMissingLogged_) {
        alphaMissingLogged_ = true;
        world().log(
            fmt::format("Animator on {} animates alpha but the object has nothing to fade", gameObject().name()));
    }
    return nullptr;
}

void Animator::apply(const AnimClip& clip, float t) {
    if (const auto a =
            sample<float>(clip.keys, t, [](const AnimKey& k) -> const std::optional<float>& { return k.alpha; }))
        if (Color* c = tint()) c->a = clamp01(*a);
    if (const auto s =
            sample<float>(clip.keys, t, [](const AnimKey& k) -> const std::optional<float>& { return k.scale; })) {
        const Vec3 old = transform().localScale();
        transform().setLocalScale({*s, *s, old.z});
    }
    if (const auto o =
            sample<Vec2>(clip.keys, t, [](const AnimKey& k) -> const std::optional<Vec2>& { return k.offset; })) {
        onCreate();  // the rest position, if the animator fires before it was ever active
        // Added to the rest position, not the current one, so offsets do not build up over frames:
        // rest (3, 1) with offset (0, 2) always gives (3, 3).
        transform().setLocalPosition({rest_.x + o->x, rest_.y + o->y, rest_.z});
    }
}

}  // namespace engine
