#pragma once
/// The math whose C libraries differ, written once: every build computes the same bits.
///
/// glibc (the native build) and emscripten's musl (the browser build) round `sinf`, `cosf`,
/// `atan2f`, `expf`... differently in the last bit for some inputs, and one such bit is enough
/// for a replay recorded on a phone to part from its native replay. These functions use only
/// IEEE double arithmetic (no C library call, no fused multiply-add), so both builds give the
/// same result; they are within one unit in the last place of the true value, and round it
/// correctly for all but a vanishing share of inputs.
///
/// The game calls these instead of <cmath>'s. Box2D's own calls reach them too: the engine
/// defines the C library's `sinf`, `cosf`, `sincosf`, `atan2f` and `expf` as these functions,
/// so the dynamic linker binds Debian's libbox2d to them natively, and the browser build's
/// static link takes them in place of musl's.
/// @warning Do not include <cmath> functions of the same names in simulation code: a result
/// that differs between builds breaks cross-build replays only long after the call.

namespace engine::same {

/// Sine and cosine of `radians`, any finite value (huge ones reduced exactly); NaN for infinity.
float sin(float radians);
float cos(float radians);
/// Both at once (the same bits as `sin` and `cos`).
void sincos(float radians, float& sine, float& cosine);
/// The angle of (x, y) in radians, -pi to pi, with C's rules for zeros, infinities and NaN.
float atan2(float y, float x);
/// e to the `x`, 2 to the `x`, and the base-2 logarithm (NaN below 0, -infinity at 0).
float exp(float x);
float exp2(float x);
float log2(float x);

}  // namespace engine::same
