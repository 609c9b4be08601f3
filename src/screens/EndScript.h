#pragma once
/// The ending screen after the last life: the title music, the ending title and then its
/// menu, the way back into the game, and the reward of an advertisement watched here.

#include "engine/Behaviour.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class EndScript : public engine::Behaviour {
public:
    engine::GameObject* EndTitle = nullptr;  ///< the ending title
    engine::GameObject* EndMenu = nullptr;  ///< the ending menu with its buttons
    engine::GameObject* RewardTitle = nullptr;  ///< the reward panel's title
    engine::GameObject* RewardMenu = nullptr;  ///< the reward panel
    engine::Text* bestText = nullptr;  ///< the best score and furthest stage
    engine::Text* continueText = nullptr;  ///< which stage the continue control plays
    engine::Text* runText = nullptr;  ///< this run's score and stage, and whether it is a new best
    engine::GameObject* ScoresSet = nullptr;  ///< the score table's panel
    engine::Text* scoresText = nullptr;  ///< the score table's lines

    /// Seconds from the scene's opening to the title, and to the menu.
    static constexpr float kTitleDelay = 1.5f;
    static constexpr float kMenuDelay = 3.0f;
    /// Seconds from an earned reward to its panel, and from the panel to the next game.
    static constexpr float kRewardPanelDelay = 1.0f;
    static constexpr float kRewardRestartDelay = 6.0f;

    void start() override;
    void update() override;

    void ShowEndTitle();
    void ShowEndMenu();
    void RewardPanelDisp();
    void ButtonStart();
    void ButtonInit();
    void ButtonQuit();
    /// The score table, from the ending menu; BACK returns to it.
    void ButtonScores();
    void ScoresBack();

private:
    void CheckESCButton();
    void ShowRecord();
};
