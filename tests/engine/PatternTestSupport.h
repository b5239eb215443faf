// Helpers shared by the pattern-language tests.
#pragma once

#include <gtest/gtest.h>

// libstdc++'s regex trips GCC's maybe-uninitialized analysis under the
// sanitizers; the warning concerns the library, not these tests.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#include <string>

#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm::test {

struct Evaluated {
  std::string value;
  int32_t code = 0;
  std::string text;
  std::string format;
};

inline Evaluated Eval(PatternEngine &engine, std::string_view pattern,
                      int column = -1) {
  Evaluated r;
  engine.Evaluate(r.value, column, pattern, &r.format);
  r.code = engine.GetError(r.text);
  return r;
}

// An initialised engine on a fixed seed.
class PatternTest : public ::testing::Test {
protected:
  void SetUp() override {
    RandomSeed(12345);
    engine.Initialize(EngineInit{"", 12345});
  }
  Evaluated Eval(std::string_view pattern, int column = -1) {
    return test::Eval(engine, pattern, column);
  }
  PatternEngine engine;
};

// A pattern whose values, over many draws, must all match `shape` (a full
// ECMAScript regular expression) and report `code`.
struct ShapeCase {
  const char *pattern;
  const char *shape;
  int32_t code;
};

inline void ExpectShapes(PatternEngine &engine, const ShapeCase &c,
                         int draws = 200) {
  std::regex re(c.shape);
  for (int i = 0; i < draws; ++i) {
    Evaluated r = Eval(engine, c.pattern);
    ASSERT_TRUE(std::regex_match(r.value, re))
        << "pattern " << c.pattern << " gave '" << r.value << "'";
    ASSERT_EQ(r.code, c.code) << c.pattern << ": " << r.text;
  }
}

} // namespace bm::test
