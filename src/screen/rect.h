// A rectangle of pixels, [x0, x1) x [y0, y1); empty when it covers no pixel.
#pragma once

#include <algorithm>
#include <array>

namespace mg {

struct Rect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    int w() const { return x1 - x0; }
    int h() const { return y1 - y0; }
    bool operator==(const Rect&) const = default;
};

inline Rect intersect(Rect a, Rect b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// The smallest rectangle that covers both; an empty one adds nothing.
inline Rect unite(Rect a, Rect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

inline Rect offset(Rect r, int dx, int dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

inline long area(Rect r) { return r.empty() ? 0 : long(r.w()) * r.h(); }

// A few rectangles that together cover a set of pixels. A tick draws in a handful of
// small places far apart (the cook, a label, the trash can); kept apart, they cost what
// they cover, where one rectangle around them all would cover half the picture.
struct Region {
    static constexpr int kMax = 8;
    std::array<Rect, kMax> rects{};
    int n = 0;

    bool empty() const { return n == 0; }
    const Rect* begin() const { return rects.data(); }
    const Rect* end() const { return rects.data() + n; }

    Rect bounds() const {
        Rect b;
        for (const Rect& r : *this) b = unite(b, r);
        return b;
    }

    // Adds a rectangle. It joins one already there when the two together waste little
    // (they overlap, touch or lie close), and the grown one takes in any other it now
    // lies close to; when there is no room left it joins the one that grows least.
    void add(Rect r) {
        if (r.empty()) return;
        for (int i = 0; i < n; ++i) {
            if (close(rects[size_t(i)], r)) {
                rects[size_t(i)] = unite(rects[size_t(i)], r);
                gather(i);
                return;
            }
        }
        if (n < kMax) {
            rects[size_t(n++)] = r;
            return;
        }
        int best = 0;
        long growth = -1;
        for (int i = 0; i < n; ++i) {
            const long g = area(unite(rects[size_t(i)], r)) - area(rects[size_t(i)]);
            if (growth < 0 || g < growth) best = i, growth = g;
        }
        rects[size_t(best)] = unite(rects[size_t(best)], r);
        gather(best);
    }

private:
    static bool close(Rect a, Rect b) {
        constexpr long kSlack = 32 * 32;
        return area(unite(a, b)) <= area(a) + area(b) + kSlack;
    }

    // Joins into rects[i] every other rectangle close to it, until none is.
    void gather(int i) {
        for (bool joined = true; joined;) {
            joined = false;
            for (int j = 0; j < n; ++j) {
                if (j == i || !close(rects[size_t(i)], rects[size_t(j)])) continue;
                rects[size_t(i)] = unite(rects[size_t(i)], rects[size_t(j)]);
                rects[size_t(j)] = rects[size_t(n - 1)];
                if (i == n - 1) i = j;
                --n;
                joined = true;
                break;
            }
        }
    }
};

}  // namespace mg
