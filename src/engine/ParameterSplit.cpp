#include "engine/ParameterSplit.h"

namespace bm {
namespace {

std::string_view TrimSpaces(std::string_view s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string_view::npos)
    return {};
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Stores parameter n, reusing the string already in that slot so that a
// list kept between calls does not allocate again.
void Put(std::vector<std::string> &params, size_t n, std::string_view p) {
  if (n < params.size())
    params[n].assign(p);
  else
    params.emplace_back(p);
}

} // namespace

size_t FindClosingParenthesis(std::string_view text, size_t open) {
  size_t depth = 1;
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i;
    }
  }
  return std::string_view::npos;
}

void SplitParameters(std::string_view inner,
                     std::vector<std::string> &params) {
  size_t count = 0;
  size_t depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0)
        --depth;
    } else if (c == ',' && depth == 0) {
      std::string_view p = TrimSpaces(inner.substr(start, i - start));
      // Parentheses let a parameter hold commas; they are not part of it.
      if (p.size() > 2 && p.front() == '(' && p.back() == ')')
        p = p.substr(1, p.size() - 2);
      Put(params, count++, p);
      start = i + 1;
    }
  }
  std::string_view last = inner.substr(start);
  if (!last.empty())
    Put(params, count++, TrimSpaces(last));
  params.resize(count);
}

} // namespace bm
