#pragma once
/// A button: a tap runs its action.

#include <functional>

#include "engine/ui/Selectable.h"

namespace engine {

/// A push button bound to an operation. A tap (touch began inside it) calls `onClick`.
/// @code
/// auto& b = obj.addComponent<Button>();
/// b.operation = "MenuActive";
/// b.onClick = [&gm] { gm.MenuActive(); };
/// @endcode
class Button : public Selectable {
public:
    /// The action; a button without one logs its press and does nothing.
    std::function<void()> onClick;

    void press() override;
};

}  // namespace engine
