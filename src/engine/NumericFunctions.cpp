/*
 * Draws random integers and reals between two bounds and writes them through the safe formatter.
 * Each bound may be a pattern, which is evaluated to text before it is read as a number. Integers
 * are drawn uniformly with both ends included; reals follow a uniform, normal or linear
 * distribution chosen by parameter. The span arithmetic is done unsigned, because the distance
 * between two 64-bit numbers may not fit a signed one.
 */
#include "engine/NumericFunctions.h"

#include <cmath>
#include <limits>
#include <vector>

#include "engine/FunctionTable.h"
#include "shared/NumberText.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"
#include "engine/SafeFormat.h"

namespace bm {
namespace {

// Rejection loops end long before this with any working source; the cap
// only guards against a source stuck on rejected values.
constexpr int kMaxRejections = 10000;

// Beyond 18 the power of ten no longer fits a 64-bit integer.
constexpr int32_t kMaxPrecision = 18;

std::string_view Param(const std::vector<std::string> &params, size_t i,
                       std::string_view fallback) {
  return i < params.size() && !params[i].empty() ? std::string_view(params[i])
                                                 : fallback;
}

// The lower limit is tested first, so it wins for a value below it even if the limits are
// reversed. A NaN fails both comparisons and passes through.
double Clamp(double v, double low, double high) {
  if (v < low)
    return low;
  if (v > high)
    return high;
  return v;
}

} // namespace

std::string_view SubstituteBound(PatternEngine &engine, std::string_view text,
                                 std::string &scratch) {
  if (text.size() < 2 || text[0] != '$')
    return text;
  // The result views scratch, so scratch must outlive it and must not be reused while the view is
  // needed.
  engine.Evaluate(scratch, -1, text, nullptr);
  return scratch;
}

// The polar method: a point is kept only inside the unit circle and then scaled to a normal
// deviate. The centre is rejected because q = 0 would break both the logarithm and the division.
double NormalDraw(double mean, double sigma) {
  for (int i = 0; i < kMaxRejections; ++i) {
    double x1 = 1.0 - RandomDraw() / 16380.0;
    double x2 = 1.0 - RandomDraw() / 16380.0;
    double q = x1 * x1 + x2 * x2;
    if (q == 0 || q > 1)
      continue;
    return mean + sigma * x1 * std::sqrt(-2.0 * std::log(q) / q);
  }
  return mean;
}

double LinearDraw(double base, double span) {
  for (int i = 0; i < kMaxRejections; ++i) {
    double u = 1.0 - RandomDraw() / 32760.0;
    double t = 1.0 - RandomDraw() / 32760.0;
    // A t is kept only when u does not exceed it, so larger values survive more often and results
    // lean towards base + span.
    if (u > t)
      continue;
    return base + t * span;
  }
  return base + span;
}

void RIntFunction(const CallArgs &call, std::string &out) {
  const std::vector<std::string> &p = call.params;
  std::string minScratch, maxScratch;
  int64_t minimum =
      ReadInt64(SubstituteBound(call.engine, Param(p, 0, "0"), minScratch));
  int64_t maximum =
      ReadInt64(SubstituteBound(call.engine, Param(p, 1, "32000"), maxScratch));
  // A format parameter that is present but empty is passed on empty; the default applies only when
  // it is absent.
  std::string_view format = p.size() >= 3 ? std::string_view(p[2]) : "%I64d";
  if (format == "%d")
    format = "%I64d";
  // A long maximum below the minimum was most likely meant as "no upper
  // limit" but overflowed a 32-bit field.
  if (minimum > maximum && p.size() >= 2 && p[1].size() > 8)
    maximum = 2147483647;
  int64_t value = minimum;
  // Equal bounds, or a maximum still below the minimum, give the minimum without a draw.
  if (maximum > minimum) {
    // The span may not fit a signed 64-bit number; unsigned arithmetic
    // wraps correctly and the draw bound is capped.
    uint64_t span = static_cast<uint64_t>(maximum) -
                    static_cast<uint64_t>(minimum) + 1;
    // Both ends count: 5 to 7 gives a span of 3 and values 5, 6 and 7. The full 64-bit range wraps
    // the span to 0, which is why 0 is capped as well.
    int64_t bound = span == 0 || span > uint64_t{INT64_MAX}
                        ? INT64_MAX
                        : static_cast<int64_t>(span);
    value = static_cast<int64_t>(static_cast<uint64_t>(minimum) +
                                 static_cast<uint64_t>(RandomBelow64(bound)));
  }
  out.clear();
  SafeFormatInt(format, value, out);
}

void RFloatFunction(const CallArgs &call, std::string &out) {
  const std::vector<std::string> &p = call.params;
  std::string minScratch, maxScratch;
  double minimum =
      ReadReal(SubstituteBound(call.engine, Param(p, 0, "0"), minScratch));
  double maximum = ReadReal(
      SubstituteBound(call.engine, Param(p, 1, "1000000"), maxScratch));
  // Precision affects only the uniform draw; the number of digits printed is up to the format.
  int32_t precision = p.size() >= 3 ? ReadInt32(p[2]) : 2;
  if (precision > kMaxPrecision)
    precision = kMaxPrecision;
  std::string_view format = p.size() >= 4 ? std::string_view(p[3]) : "%f";
  enum class Distribution { Uniform, Normal, Linear } distribution =
      Distribution::Uniform;
  if (p.size() >= 5) {
    // The names must match exactly; other texts leave the distribution uniform.
    if (p[4] == "Normal" || p[4] == "N")
      distribution = Distribution::Normal;
    else if (p[4] == "Linear" || p[4] == "L")
      distribution = Distribution::Linear;
  }
  double sigma = p.size() >= 6 ? ReadReal(p[5]) : 1.0;

  double value = minimum;
  switch (distribution) {
  case Distribution::Uniform: {
    // The whole part and the fraction are drawn separately: 0 to 10 with precision 2 adds 0 to 9
    // and then 0.00 to 0.99, so the largest value is 9.99. A precision of 0 or less adds no
    // fraction.
    int64_t high = TruncateToInt64(maximum), low = TruncateToInt64(minimum);
    uint64_t diff = high > low ? static_cast<uint64_t>(high) -
                                     static_cast<uint64_t>(low)
                               : 0;
    int64_t d = diff > uint64_t{INT64_MAX} ? INT64_MAX
                                           : static_cast<int64_t>(diff);
    if (d > 0)
      value += static_cast<double>(RandomBelow64(d));
    if (precision > 0) {
      int64_t scale = 1;
      for (int32_t i = 0; i < precision; ++i)
        scale *= 10;
      value += static_cast<double>(RandomBelow64(scale)) /
               static_cast<double>(scale);
    }
    break;
  }
  case Distribution::Normal:
    // The mean is the midpoint of the bounds. Draws outside them are moved onto the nearer bound,
    // not repeated, so a large sigma makes the bounds themselves frequent.
    value = Clamp(NormalDraw((minimum + maximum) * 0.5, sigma), minimum,
                  maximum);
    break;
  case Distribution::Linear:
    value = Clamp(LinearDraw(minimum, maximum - minimum), minimum, maximum);
    break;
  }
  out.clear();
  SafeFormatReal(format, value, out);
}

} // namespace bm
