#pragma once
/// Keeps a boss's health bar clear of the HUD: when the boss rises so far that its bar would
/// run under the top corners (the pause control, the score column), the bar slides down to
/// just below them, at every screen shape; otherwise it stays where the scene put it.

#include "engine/Behaviour.h"

class BarClearance : public engine::Behaviour {
public:
    /// The bar's top edge above its object's origin, world units (before any slide).
    float barTop = 0.0f;
    /// How far down from the screen's top the HUD's corners reach, in canvas units of a
    /// 720-high canvas: under the health bar and power-up row on the left, the pause
    /// control on the right, with a margin.
    float hudBottom = 280.0f;

    void update() override;
};
