/*
 * Prints one line for each evaluation, even a failed one, and reads the engine's error right after
 * it.
 */
#include "app/EvalCommand.h"

#include "engine/PatternEngine.h"
#include "shared/CDB.h"

namespace bm {

int RunEvalCommand(const std::string &pattern, long count, std::FILE *out,
                   std::FILE *err, CDB *connection) {
  PatternEngine engine;
  engine.Initialize(EngineInit{"", 0});
  if (connection && connection->IsConnected())
    engine.SetDatabase(*connection);
  int status = 0;
  std::string value, text, format;
  // A count of 0 or -5 still gives one evaluation.
  for (long i = 0; i < (count < 1 ? 1 : count); ++i) {
    if (i > 0)
      engine.StartValuePass();
    engine.Evaluate(value, -1, pattern, &format);
    std::fwrite(value.data(), 1, value.size(), out);
    std::fputc('\n', out);
    int32_t code = engine.GetError(text);
    if (code != 0) {
      std::fprintf(err, "error %d: %s\n", static_cast<int>(code),
                   text.c_str());
      // The status stays 1 even when later values succeed.
      status = 1;
    }
  }
  std::fflush(out);
  return status;
}

} // namespace bm
