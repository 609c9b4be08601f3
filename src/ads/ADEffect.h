#pragma once
/// Makes an advertisement's banner blink: hidden half a second, shown half a second, for as
/// long as the object carrying this behaviour is active.

#include "engine/Behaviour.h"
#include "engine/Routine.h"

class ADEffect : public engine::Behaviour {
public:
    /// The banner that blinks.
    /// @warning Another object than this behaviour's own: hiding the carrier would end the blink.
    engine::GameObject* BG = nullptr;

    void start() override;

    /// The blink, forever. Started on the first frame; a later activation does not restart it.
    engine::Routine BlinkBanner();
};
