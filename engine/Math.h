#pragma once
/// Small value types shared by the whole engine: vectors, colours, angles.

#include <algorithm>
#include <cmath>

#include "engine/SameMath.h"

namespace engine {

/// A 2D vector in world units (or pixels, where a function says so).
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    /// Component-wise arithmetic; `==` is exact (no tolerance).
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr bool operator==(const Vec2&) const = default;
    /// Euclidean length.
    float length() const { return std::sqrt(x * x + y * y); }
};

/// A 3D vector: positions keep a z that the 2D game mostly ignores but may reset.
struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    constexpr Vec3(Vec2 v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    /// Component-wise arithmetic; `==` is exact (no tolerance).
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    /// The x and y parts.
    constexpr Vec2 xy() const { return {x, y}; }
    /// Euclidean length (z included).
    float length() const { return std::sqrt(x * x + y * y + z * z); }
};

/// A colour with straight (not premultiplied) alpha, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    constexpr bool operator==(const Color&) const = default;
    /// Opaque white, the neutral tint.
    static constexpr Color white() { return {1, 1, 1, 1}; }
};

/// Pi, and the factors between degrees (the engine's unit) and radians (Box2D's and SDL's).
inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

/// `v` rotated by `degrees` counter-clockwise.
inline Vec2 rotate(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    float s = 0.0f, c = 0.0f;
    same::sincos(r, s, c);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

/// `a` at t = 0 to `b` at t = 1 (not clamped).
inline constexpr float lerp(float a, float b, float t) { return a + (b - a) * t; }
/// `v` limited to 0..1.
inline constexpr float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace engine
