#include "gui/kit/rect.h"

namespace {

constexpr int32_t kFullTurn = 360;
constexpr int32_t kQuarterTurn = 90;
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

struct SinCos {
  double sin;
  double cos;
};

// Taylor series to well below a pixel at screen sizes, for an angle within a quarter turn. The firmware has no maths
// library of its own outside the library guard.
SinCos SinCosWithinQuarter(double radians) {
  const double square = radians * radians;
  double term = radians;
  double sin = 0;
  constexpr int kTerms = 8;
  for (int n = 0; n < kTerms; ++n) {
    sin += term;
    term *= -square / ((2 * n + 2) * (2 * n + 3));
  }
  double cosTerm = 1;
  double cos = 0;
  for (int n = 0; n < kTerms; ++n) {
    cos += cosTerm;
    cosTerm *= -square / ((2 * n + 1) * (2 * n + 2));
  }
  return {sin, cos};
}

// Whole quarter turns are exact, the rest comes from the series.
SinCos SinCosDegrees(int32_t degrees) {
  int32_t turned = degrees % kFullTurn;
  if (turned < 0) turned += kFullTurn;
  const int32_t quarters = turned / kQuarterTurn;
  const SinCos part = SinCosWithinQuarter((turned % kQuarterTurn) * kRadiansPerDegree);
  switch (quarters) {
    case 0: return part;
    case 1: return {part.cos, -part.sin};
    case 2: return {-part.sin, -part.cos};
    default: return {-part.cos, part.sin};
  }
}

}  // namespace

RectF RotatedHull(const RectF& rect, int32_t degrees, float pivotX, float pivotY) {
  const SinCos turn = SinCosDegrees(degrees);
  const float xs[4] = {rect.left, rect.right, rect.right, rect.left};
  const float ys[4] = {rect.top, rect.top, rect.bottom, rect.bottom};
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const double dx = xs[i] - pivotX;
    const double dy = ys[i] - pivotY;
    const float x = static_cast<float>(pivotX + dx * turn.cos - dy * turn.sin);
    const float y = static_cast<float>(pivotY + dx * turn.sin + dy * turn.cos);
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  return {static_cast<float>(static_cast<int32_t>(minX)), static_cast<float>(static_cast<int32_t>(minY)),
          static_cast<float>(static_cast<int32_t>(maxX)), static_cast<float>(static_cast<int32_t>(maxY))};
}
