/*
 * Keeps one background track sounding through a single audio source. A request has to pass the
 * music setting and the index check before the source is stopped, given its new clip and played,
 * so a refused request leaves the current track alone. Callers reach the manager through a static
 * pointer that is set on creation and cleared on destruction.
 */
#include "src/shared/BgmManager.h"

#include <fmt/format.h>

#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "src/shared/GlobalData.h"

BgmManager* BgmManager::instance = nullptr;

void BgmManager::onCreate() {
    if (!instance) instance = this;
}

void BgmManager::start() { bgmSource = gameObject().getComponent<engine::AudioSource>(); }

void BgmManager::onDestroy() {
    // A second copy going away must not unhook the registered one.
    if (instance == this) instance = nullptr;
}

engine::AudioSource* BgmManager::source() {
    // The first stage asks for music on its first frame, perhaps before this one's.
    if (!bgmSource) bgmSource = gameObject().getComponent<engine::AudioSource>();
    return bgmSource;
}

void BgmManager::PlayBGM(int id) {
    if (!GlobalData::instance || !GlobalData::instance->flagBGMOn) return;
    if (id < 0 || static_cast<std::size_t>(id) >= bgms.size()) {
        world().log(fmt::format("BgmManager: no music track {}", id));
        return;
    }
    engine::AudioSource* s = source();
    if (!s) return;
    s->stop();
    s->clip = bgms[static_cast<std::size_t>(id)];
    s->play();
}

void BgmManager::StopBGM() {
    if (engine::AudioSource* s = source()) s->stop();
}
