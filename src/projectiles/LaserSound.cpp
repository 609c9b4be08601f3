/*
 * Starts the clip from the object's own audio source on activation, then checks the sound setting
 * in every update, so switching sound off cuts a clip that is already playing.
 */
#include "src/projectiles/LaserSound.h"

#include "engine/audio/AudioSource.h"
#include "src/shared/GlobalData.h"

namespace {
bool soundOn() { return GlobalData::instance && GlobalData::instance->flagSoundOn; }
}  // namespace

void LaserSound::onCreate() { LaserSource = gameObject().getComponent<engine::AudioSource>(); }

void LaserSound::onEnable() {
    if (!soundOn() || !LaserSource) return;
    LaserSource->stop();
    LaserSource->clip = LaserAttackSound;
    LaserSource->play();
}

void LaserSound::update() {
    if (!soundOn() && LaserSource) LaserSource->stop();
}
