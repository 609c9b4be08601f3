#pragma once
/// A short line over the game that says what a menu choice did ("score saved"), for a few
/// seconds of the player's time: it stays readable while the game stands frozen.

#include "engine/Behaviour.h"

namespace engine {
class Text;
}  // namespace engine

class MenuNotice : public engine::Behaviour {
public:
    static MenuNotice* instance;  ///< the live notice (set on creation)

    engine::Text* text = nullptr;  ///< the line itself; its object is shown and hidden
    float seconds = 2.5f;  ///< how long a notice stays, in unscaled seconds

    void onCreate() override;
    void onDestroy() override;
    void update() override;

    /// Shows `line` for `seconds`, replacing whatever showed.
    void Show(const char* line);
    /// `Show` on the live notice, if the scene has one.
    static void Say(const char* line);

private:
    float left_ = 0.0f;  ///< seconds until the line goes
};
