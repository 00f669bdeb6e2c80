#include "model/GeometryToolkit.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace {

double squared(const Vector2d& v)
{
    return v * v;
}

// |v·d|·(v·d) / |v|²: the signed square of the cosine between d and v, scaled
// by |d|², which is the same for every candidate of one wrapping step.
double wrapMeasure(const Vector2d& v, const Vector2d& d, double lengthSquared)
{
    const double dot = v * d;
    return std::fabs(dot) * dot / lengthSquared;
}

} // namespace

unsigned int convexMN(unsigned int n, Vector2d* p)
{
    if (n < 2) {
        return n;
    }
    unsigned int start = n - 1;
    for (unsigned int j = n - 1; j-- > 0;) {
        if (p[j].y < p[start].y || (p[j].y == p[start].y && p[j].x > p[start].x)) {
            start = j;
        }
    }
    std::swap(p[0], p[start]);

    Vector2d d{1.0, 0.0};
    for (unsigned int i = 0;; ++i) {
        double best = -2.0;
        double bestLength = 0.0;
        unsigned int k = 0;
        if (i > 0) {
            const Vector2d v = p[0] - p[i];
            bestLength = squared(v);
            if (bestLength == 0.0) {
                return i + 1;
            }
            best = wrapMeasure(v, d, bestLength);
        }
        for (unsigned int j = i + 1; j < n; ++j) {
            const Vector2d v = p[j] - p[i];
            const double l = squared(v);
            if (l > 0.0) {
                const double m = wrapMeasure(v, d, l);
                if (m > best || (m == best && l > bestLength)) {
                    best = m;
                    bestLength = l;
                    k = j;
                }
            }
        }
        if (k == 0) {
            return i + 1;
        }
        std::swap(p[i + 1], p[k]);
        d = p[i + 1] - p[i];
    }
}

bool centerPlg(unsigned int n, const Vector2d* p, Vector2d& centre)
{
    if (n < 3) {
        return false;
    }
    double s = 0.0, x = 0.0, y = 0.0;
    Vector2d q = p[n - 1];
    for (unsigned int i = 0; i < n; ++i) {
        const double t = q.x * p[i].y - q.y * p[i].x;
        s += t;
        x += (q.x + p[i].x) * t;
        y += (q.y + p[i].y) * t;
        q = p[i];
    }
    if (s == 0.0) {
        return false;
    }
    centre = Vector2d{x / (3.0 * s), y / (3.0 * s)};
    return true;
}

bool getCircle(const Vector2d& a, const Vector2d& b, const Vector2d& c, Vector2d& centre,
               double& radiusSquared)
{
    const Vector2d ba = b - a;
    const Vector2d ca = c - a;
    const double d = 2.0 * (ba % ca);
    if (d == 0.0) {
        return false;
    }
    const double lb = squared(ba);
    const double lc = squared(ca);
    const Vector2d u{(ca.y * lb - ba.y * lc) / d, (ba.x * lc - ca.x * lb) / d};
    centre = a + u;
    radiusSquared = squared(u);
    return true;
}

bool minCircle(int n, const Vector2d* points, Vector2d& centre, double& radiusSquared)
{
    if (n <= 0 || !points) {
        return false;
    }
    std::vector<Vector2d> q(points, points + n);
    // A fixed seed: the result never depends on the process's random state.
    std::mt19937 engine(0x5eed2d);
    std::shuffle(q.begin(), q.end(), engine);

    Vector2d c = q[0];
    double r2 = 0.0;
    auto inside = [&](const Vector2d& v) { return squared(v - c) <= r2 * (1.0 + 1e-10); };
    auto diameter = [&](const Vector2d& a, const Vector2d& b) {
        c = (a + b) / 2.0;
        r2 = squared(b - a) / 4.0;
    };
    for (size_t i = 1; i < q.size(); ++i) {
        if (inside(q[i])) {
            continue;
        }
        c = q[i];
        r2 = 0.0;
        for (size_t j = 0; j < i; ++j) {
            if (inside(q[j])) {
                continue;
            }
            diameter(q[i], q[j]);
            for (size_t k = 0; k < j; ++k) {
                if (inside(q[k])) {
                    continue;
                }
                if (!getCircle(q[i], q[j], q[k], c, r2)) {
                    // Collinear: the circle on the two extreme points.
                    const double ij = squared(q[i] - q[j]);
                    const double ik = squared(q[i] - q[k]);
                    const double jk = squared(q[j] - q[k]);
                    if (ij >= ik && ij >= jk) {
                        diameter(q[i], q[j]);
                    } else if (ik >= jk) {
                        diameter(q[i], q[k]);
                    } else {
                        diameter(q[j], q[k]);
                    }
                }
            }
        }
    }
    centre = c;
    radiusSquared = r2;
    return true;
}
