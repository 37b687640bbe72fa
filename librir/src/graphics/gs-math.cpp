// Vectors and 4x4 matrices (row vectors: p' = p * m).
#include "rir/graphics.h"

#include <cmath>
#include <cstring>

namespace {

// Reads the matrix as sixteen consecutive floats starting at m.x.x, so the element at a row and
// column sits at row * 4 + column: column 1 takes indices 1, 5, 9 and 13. This needs the rows x,
// y, z and t to follow each other without gaps.
float row_dot(const vec4 &r, const matrix4 &m, int column)
{
    const float *mx = &m.x.x;
    return r.x * mx[column] + r.y * mx[4 + column] + r.z * mx[8 + column] + r.w * mx[12 + column];
}

} // namespace

extern "C" {

void vec2_set(vec2 *dst, float x, float y)
{
    dst->x = x;
    dst->y = y;
}

void vec2_zero(vec2 *dst)
{
    vec2_set(dst, 0.0f, 0.0f);
}

void vec2_abs(vec2 *dst, const vec2 *v)
{
    vec2_set(dst, std::fabs(v->x), std::fabs(v->y));
}

// The fourth float is cleared too, so every float of the vector has a known value.
void vec3_set(vec3 *dst, float x, float y, float z)
{
    dst->x = x;
    dst->y = y;
    dst->z = z;
    dst->w = 0.0f;
}

void vec3_zero(vec3 *dst)
{
    vec3_set(dst, 0.0f, 0.0f, 0.0f);
}

// Treats v as a point: the w of 1 lets the translation row t take part. With identity axes and t =
// (5, 0, 0, 1), the point (1, 2, 3) becomes (6, 2, 3). The result's own w is not worked out and
// nothing is divided by it. Since p is a copy, dst may be v itself.
void vec3_transform(vec3 *dst, const vec3 *v, const matrix4 *m)
{
    const vec4 p{v->x, v->y, v->z, 1.0f};
    const float x = row_dot(p, *m, 0);
    const float y = row_dot(p, *m, 1);
    const float z = row_dot(p, *m, 2);
    vec3_set(dst, x, y, z);
}

void vec4_set(vec4 *dst, float x, float y, float z, float w)
{
    dst->x = x;
    dst->y = y;
    dst->z = z;
    dst->w = w;
}

// Red is the lowest byte and alpha the highest: 0xFF000080 gives x = 128 / 255, about 0.502, y and
// z = 0, and w = 1.
void vec4_from_rgba(vec4 *dst, uint32_t rgba)
{
    vec4_set(dst, float(rgba & 0xFF) / 255.0f, float((rgba >> 8) & 0xFF) / 255.0f, float((rgba >> 16) & 0xFF) / 255.0f,
             float((rgba >> 24) & 0xFF) / 255.0f);
}

void axisang_set(axisang *dst, float x, float y, float z, float angle)
{
    dst->x = x;
    dst->y = y;
    dst->z = z;
    dst->w = angle;
}

void matrix4_identity(matrix4 *dst)
{
    std::memset(dst, 0, sizeof(*dst));
    dst->x.x = dst->y.y = dst->z.z = dst->t.w = 1.0f;
}

// memmove lets dst and m be the same matrix, which happens when a rotation about a zero axis is
// done in place.
void matrix4_copy(matrix4 *dst, const matrix4 *m)
{
    std::memmove(dst, m, sizeof(*dst));
}

// Each row of the result is the same row of m1 taken through m2, so with row vectors the product
// applies m1 first and m2 second.
void matrix4_mul(matrix4 *dst, const matrix4 *m1, const matrix4 *m2)
{
    // Built in a local because dst may be m1 or m2; writing straight into it would change values
    // that later rows still read.
    matrix4 out;
    const vec4 *rows = &m1->x;
    vec4 *outRows = &out.x;
    for (int r = 0; r < 4; ++r)
        vec4_set(&outRows[r], row_dot(rows[r], *m2, 0), row_dot(rows[r], *m2, 1), row_dot(rows[r], *m2, 2),
                 row_dot(rows[r], *m2, 3));
    *dst = out;
}

// Divides the adjugate by the determinant. A matrix that can't be inverted gives the identity and
// false, so dst is filled either way. All reads of m come before the first write to dst, so
// inverting in place works.
bool matrix4_inv(matrix4 *dst, const matrix4 *m)
{
    const float *a = &m->x.x;
    float inv[16];
    // Each entry is a signed 3x3 minor, already stored transposed, so only the division is left to
    // do.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];

    // The first row of m times the first column of the adjugate, which sits at indices 0, 4, 8 and
    // 12.
    const double det = double(a[0]) * inv[0] + double(a[1]) * inv[4] + double(a[2]) * inv[8] + double(a[3]) * inv[12];
    // NaN would pass the comparison, hence the separate finite test. The limit is absolute: a
    // uniform scale of 0.001 has determinant 1e-9 and is inverted, while 0.00001 gives 1e-15 and
    // is refused.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) {
        matrix4_identity(dst);
        return false;
    }
    float *out = &dst->x.x;
    for (int i = 0; i < 16; ++i)
        out[i] = float(inv[i] / det);
    return true;
}

// The offset is applied after m, so m does not scale or turn it: with m scaling by 2 and an offset
// of 10, x = 3 goes to 6 and then to 16.
void matrix4_translate3f(matrix4 *dst, const matrix4 *m, float x, float y, float z)
{
    matrix4 t;
    matrix4_identity(&t);
    vec4_set(&t.t, x, y, z, 1.0f);
    matrix4_mul(dst, m, &t);
}

void matrix4_translate3v(matrix4 *dst, const matrix4 *m, const vec3 *v)
{
    matrix4_translate3f(dst, m, v->x, v->y, v->z);
}

void matrix4_translate(matrix4 *dst, const matrix4 *m, const vec3 *v)
{
    matrix4_translate3f(dst, m, v->x, v->y, v->z);
}

// Also applied after m, so it scales the translation m already holds: with m moving by 10 and a
// scale of 2, x = 3 goes to 13 and then to 26.
void matrix4_scale3f(matrix4 *dst, const matrix4 *m, float x, float y, float z)
{
    matrix4 s;
    matrix4_identity(&s);
    s.x.x = x;
    s.y.y = y;
    s.z.z = z;
    matrix4_mul(dst, m, &s);
}

void matrix4_scale(matrix4 *dst, const matrix4 *m, const vec3 *v)
{
    matrix4_scale3f(dst, m, v->x, v->y, v->z);
}

// The angle is in radians and the axis may have any length above zero, as it is normalised here.
// An axis of zero length has no direction, so m is passed on unturned instead of dividing by zero.
void matrix4_rotate_aa4f(matrix4 *dst, const matrix4 *m, float x, float y, float z, float rot)
{
    const float len = std::sqrt(x * x + y * y + z * z);
    if (len <= 0.0f) {
        matrix4_copy(dst, m);
        return;
    }
    x /= len;
    y /= len;
    z /= len;
    const float c = std::cos(rot);
    const float s = std::sin(rot);
    const float t = 1.0f - c;
    matrix4 r;
    matrix4_identity(&r);
    // Rows laid out for row vectors: a quarter turn about +z makes this row (0, 1, 0, 0), so +x is
    // carried to +y.
    vec4_set(&r.x, t * x * x + c, t * x * y + s * z, t * x * z - s * y, 0.0f);
    vec4_set(&r.y, t * x * y - s * z, t * y * y + c, t * y * z + s * x, 0.0f);
    vec4_set(&r.z, t * x * z + s * y, t * y * z - s * x, t * z * z + c, 0.0f);
    matrix4_mul(dst, m, &r);
}

void matrix4_rotate_aa(matrix4 *dst, const matrix4 *m, const axisang *aa)
{
    matrix4_rotate_aa4f(dst, m, aa->x, aa->y, aa->z, aa->w);
}

} // extern "C"
