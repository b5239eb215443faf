#include <gtest/gtest.h>

#include "engine/PatternEngine.h"

namespace bm {
namespace {

TEST(PatternEngineTest, GensValueOutOfRangeSetsOnlyText) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 1});
  std::string out = "x";
  engine.GensValue(out, 0);
  EXPECT_EQ(out, "");
  EXPECT_EQ(engine.errorCode, 0);
  EXPECT_EQ(engine.errorText,
            "GensValue: call without correct initialization [0 of 0]");
}

} // namespace
} // namespace bm
