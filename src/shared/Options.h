#pragma once
/// The options players who need them look for first, beyond the design's settings: gentle
/// flashes, a still camera, the controls on the left, high-contrast bullets and pick-ups,
/// larger texts. Each is an int key of the store, 0 or 1, whose default gives the game's own
/// look; a scene's copy reads them when the scene starts and applies them to it, and the
/// options page of both settings panels changes them at once.

#include <string_view>
#include <vector>

#include "engine/Behaviour.h"

namespace engine {
class GameObject;
class Prefs;
class SpriteRenderer;
}  // namespace engine

class Options : public engine::Behaviour {
public:
    /// The scene's live copy, or nullptr.
    static Options* instance;

    /// One option: its key in the store, its caption, its default.
    struct Key {
        const char* key;
        const char* caption;
        bool fallback;
    };
    static constexpr int kCount = 5;
    static constexpr Key kKeys[kCount] = {
        {"ReduceFlash", "REDUCE FLASHES", false}, {"ScreenShake", "SCREEN SHAKE", true},
        {"LeftHanded", "LEFT-HANDED", false},     {"HighContrast", "HIGH CONTRAST", false},
        {"LargeText", "LARGE TEXT", false},
    };

    bool reduceFlash = false;  ///< bomb and damage flashes and blinking banners gentle
    bool screenShake = true;  ///< false keeps the camera still
    bool leftHanded = false;  ///< the bomb button and the pause control on the left
    bool highContrast = false;  ///< enemy bullets and pick-ups outlined, with a bright core
    bool largeText = false;  ///< the HUD's and panels' texts one step larger

    // Editor values (each may be left out).
    engine::SpriteRenderer* bombFlash = nullptr;  ///< the bomb's full-screen flash
    engine::GameObject* hud = nullptr;  ///< the HUD canvas: its corner elements change sides
    engine::GameObject* settingsPage = nullptr;  ///< the page the options page opens from
    engine::GameObject* optionsPage = nullptr;  ///< the options page
    std::vector<engine::GameObject*> toggleOn;  ///< each option's ON choice, in `kKeys` order
    std::vector<engine::GameObject*> toggleOff;  ///< each option's OFF choice

    /// The bomb flash's alpha with gentle flashes: the screen's mean brightness rises by at
    /// most a quarter.
    static constexpr float kGentleFlash = 0.25f;
    /// The least time between two damage flashes with gentle flashes: three a second at most.
    static constexpr float kFlashGap = 0.34f;
    /// How much larger large texts are.
    static constexpr float kLargeText = 1.2f;

    void onCreate() override;
    void onDestroy() override;

    /// Whether option `index` is on.
    bool Get(int index) const;
    /// Sets option `index`, stores it and applies it to the scene at once.
    void Set(int index, bool on);
    /// Reads every option from `prefs` (absent keys give the defaults).
    void Load(const engine::Prefs& prefs);
    /// Makes the scene look as the options say.
    void Apply();

    /// The settings page gives way to the options page, its choices lit as the options are.
    void OptionsOpen();
    /// Back to the settings page; the options are saved.
    void OptionsClose();

    /// What the game's parts ask: the live options, or the defaults in a scene without them.
    static bool ReduceFlash() { return instance && instance->reduceFlash; }
    static bool ScreenShake() { return !instance || instance->screenShake; }

private:
    bool* field(int index);
    void MirrorHud(bool left);
    bool mirrored_ = false;  ///< the HUD stands mirrored now
    float flashAlpha_ = 1.0f;  ///< the bomb flash's own alpha
};
