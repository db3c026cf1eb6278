/*
 * Plain value types for points, sizes, rectangles and 2D transforms. Node builds Affine values,
 * chains them with then() up to the root and turns them round with inverted() for hit tests.
 */
#pragma once
#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    // Edges count as inside: the game's hit tests rely on it.
    bool containsPoint(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersectsRect(const Rect& o) const {
        // Misses only when a gap separates them, so shared edges count: x ranges 0 to 10 and 10 to
        // 15 meet.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
};

// 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const {
        return {static_cast<float>(a * p.x + c * p.y + tx), static_cast<float>(b * p.x + d * p.y + ty)};
    }
    // parent ∘ this: apply this first, then parent (a node's transform, then its parent's).
    Affine then(const Affine& parent) const {
        // The order matters: a child at x 3 under a parent scaled by 2 and placed at 10 lands at
        // 2*3 + 10 = 16.
        return {parent.a * a + parent.c * b,
                parent.b * a + parent.d * b,
                parent.a * c + parent.c * d,
                parent.b * c + parent.d * d,
                parent.a * tx + parent.c * ty + parent.tx,
                parent.b * tx + parent.d * ty + parent.ty};
    }
    Affine inverted() const {
        double det = a * d - b * c;
        // A transform squashed flat, such as by a zero scale, has no inverse; identity comes back
        // instead of a division by zero.
        if (det == 0) return {};
        Affine r{d / det, -b / det, -c / det, a / det, 0, 0};
        // The shift has to pass through the inverted linear part: for scale 2 and tx 10, r.a is
        // 0.5 and r.tx is -5, so 16 goes back to 3.
        r.tx = -(r.a * tx + r.c * ty);
        r.ty = -(r.b * tx + r.d * ty);
        return r;
    }
};

}  // namespace engine
