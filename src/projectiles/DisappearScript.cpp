/*
 * Schedules the object's destruction on start, with time as the delay.
 */
#include "src/projectiles/DisappearScript.h"

#include "engine/World.h"

void DisappearScript::start() { world().destroy(gameObject(), time); }
