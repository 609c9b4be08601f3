#pragma once
/// Anything whose transparency an Animator may drive: sprite renderers, and UI graphics.

namespace engine {

/// Implemented by components that draw with a colour; the Animator finds the first one on
/// its object (a cross-cast from the behaviour) and writes its alpha.
class AlphaTarget {
public:
    virtual ~AlphaTarget() = default;
    /// The current alpha, 0..1.
    virtual float alpha() const = 0;
    /// Sets the alpha (0..1), keeping the colour.
    virtual void setAlpha(float alpha) = 0;
};

} // namespace engine
