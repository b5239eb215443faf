/*
 * Calculates an expression by recursive descent over a stack of values. Expression handles sums
 * and comparisons, Term handles products and logical operators, and Factor pushes operands; each
 * operator then replaces the top two values with its result. A token that does not belong to the
 * current level is put back for the level above. Calculate runs one parser and keeps its error,
 * which Evaluate hands to its caller.
 */
#include "datagen/ExprEvaluator.h"

#include <vector>

#include "datagen/ExprValue.h"
#include "engine/PatternEngine.h"

namespace bm {
namespace {

// At most this many values wait on the stack; a further push is dropped.
constexpr size_t kStackLimit = 127;

// Parentheses open on this thread, over all calculations in progress: an
// operand's $$( ) starts a nested calculation on the same stack, so a limit
// per calculation alone would let calls and parentheses multiply.
thread_local int parenDepth = 0;

// One calculation: the input, its cursor, the current token with its
// push-back flag, and the value stack. Tokens are views into the input, so
// no token length limit applies.
class ExprParser {
public:
  ExprParser(PatternEngine &engine, std::string_view input)
      : engine(engine), input(input) {
    stack.reserve(16);
  }

  void Run() { Expression(); }

  ExprValue Pop() {
    // An empty stack gives a default value, so a calculation that pushed nothing still has a
    // result.
    if (stack.empty())
      return ExprValue{};
    ExprValue v = std::move(stack.back());
    stack.pop_back();
    return v;
  }

  int32_t errorCode = 0;
  std::string errorText;

private:
  void Push(ExprValue v) {
    if (stack.size() < kStackLimit)
      stack.push_back(std::move(v));
  }

  void Fail(int32_t code, std::string text) {
    // A later failure replaces an earlier one, so the last is the one reported.
    errorCode = code;
    errorText = std::move(text);
  }

  std::string_view NextToken() {
    // Only one token can be put back, the one read last.
    if (pushedBack) {
      pushedBack = false;
      return token;
    }
    while (cursor < input.size() &&
           (input[cursor] == ' ' || input[cursor] == '\t'))
      ++cursor;
    size_t start = cursor;
    if (cursor >= input.size()) {
      // An empty token means the end of the input. The branches below all move the cursor forward,
      // so none of them can produce one.
      token = {};
      return token;
    }
    char c = input[cursor];
    if (c == '@') {
      ++cursor;
      // One or two @ signs with a quoted name form a single token, blanks included, as in @@'a b'.
      // The search starts after the opening quote, which would otherwise end it.
      if (cursor < input.size() && input[cursor] == '@')
        ++cursor;
      if (cursor < input.size() && input[cursor] == '\'')
        SkipPast('\'', cursor + 1);
    } else if (c == '$') {
      // The token runs to the parenthesis that matches the first one: in $f(a,(b))+1 the depth
      // goes 1, 2, 1, 0 and the token is $f(a,(b)). Without a match it takes the rest of the
      // input.
      size_t open = input.find('(', cursor);
      cursor = input.size();
      if (open != std::string_view::npos) {
        int depth = 0;
        for (size_t i = open; i < input.size(); ++i) {
          if (input[i] == '(') {
            ++depth;
          } else if (input[i] == ')' && --depth == 0) {
            cursor = i + 1;
            break;
          }
        }
      }
    } else if (c >= '0' && c <= '9') {
      // A sign belongs to the number only directly after e or E, so 1.5e-3 is one token, while
      // 12-3 stops before the minus.
      bool dot = false, exponent = false;
      ++cursor;
      while (cursor < input.size()) {
        char d = input[cursor];
        if (d >= '0' && d <= '9') {
        } else if (d == '.' && !dot) {
          dot = true;
        } else if ((d == 'e' || d == 'E') && !exponent) {
          exponent = true;
        } else if ((d == '+' || d == '-') &&
                   (input[cursor - 1] == 'e' || input[cursor - 1] == 'E')) {
        } else {
          break;
        }
        ++cursor;
      }
    } else if (c == '\'') {
      SkipPast('\'', cursor + 1);
    } else if ((c == '<' || c == '>' || c == '=' || c == '!') &&
               cursor + 1 < input.size() && input[cursor + 1] == '=') {
      cursor += 2;
    } else if ((c == '&' || c == '|') && cursor + 1 < input.size() &&
               input[cursor + 1] == c) {
      // "&&" and "||" are the same operators as "&" and "|".
      cursor += 2;
      token = input.substr(start, 1);
      return token;
    } else {
      ++cursor;
    }
    token = input.substr(start, cursor - start);
    return token;
  }

  // Moves the cursor past the next `quote` at or after `from`, or to the
  // end of the input.
  void SkipPast(char quote, size_t from) {
    size_t end = input.find(quote, from);
    cursor = end == std::string_view::npos ? input.size() : end + 1;
  }

  // Comparisons rank equally with + and - and group from the left: 1+2<4 is (1+2)<4, but 1<2+3 is
  // (1<2)+3.
  static bool ExpressionOperator(std::string_view t, ExprOp &op) {
    if (t == "+")
      op = ExprOp::Add;
    else if (t == "-")
      op = ExprOp::Subtract;
    else if (t == "<")
      op = ExprOp::Less;
    else if (t == "<=")
      op = ExprOp::LessEqual;
    else if (t == "=" || t == "==")
      op = ExprOp::Equal;
    else if (t == "!" || t == "!=")
      op = ExprOp::NotEqual;
    else if (t == ">")
      op = ExprOp::Greater;
    else if (t == ">=")
      op = ExprOp::GreaterEqual;
    else
      return false;
    return true;
  }

  // The logical operators bind as tightly as * and /, and so before comparisons: 1<2&3 is 1<(2&3).
  static bool TermOperator(std::string_view t, ExprOp &op) {
    if (t == "*")
      op = ExprOp::Multiply;
    else if (t == "/")
      op = ExprOp::Divide;
    else if (t == "&")
      op = ExprOp::And;
    else if (t == "|")
      op = ExprOp::Or;
    else
      return false;
    return true;
  }

  void ApplyTop(ExprOp op) {
    // The right operand was pushed last and comes off first; swapping these lines would turn 5-3
    // into 3-5.
    ExprValue right = Pop();
    ExprValue left = Pop();
    Push(ApplyOperator(op, left, right));
  }

  void Expression() {
    Term();
    ExprOp op;
    while (ExpressionOperator(NextToken(), op)) {
      Term();
      ApplyTop(op);
    }
    // The token that ended the loop belongs to the caller, for instance the closing parenthesis
    // that Factor checks for.
    pushedBack = true;
  }

  void Term() {
    Factor();
    ExprOp op;
    while (TermOperator(NextToken(), op)) {
      Factor();
      ApplyTop(op);
    }
    // In 2*3+4 the loop stops at +, which Expression must then read as its own operator.
    pushedBack = true;
  }

  void Factor() {
    std::string_view t = NextToken();
    // The end of the input pushes nothing and raises no error.
    if (t.empty())
      return;
    char c = t[0];
    if (t == "(") {
      if (parenDepth >= kMaxExprNesting) {
        Fail(82, "Expression: nesting deeper than " +
                     std::to_string(kMaxExprNesting) + " levels.");
        // With the cursor at the end, the levels still open read empty tokens and return one after
        // another. The aborted flag stops them from replacing code 82 with the complaint about a
        // missing parenthesis.
        cursor = input.size();
        aborted = true;
        return;
      }
      ++parenDepth;
      // Leaves its result on the stack as the value of this factor, so nothing is pushed here.
      Expression();
      --parenDepth;
      if (!aborted && NextToken() != ")")
        Fail(80, "Expression: factor error: expect ')'");
      return;
    }
    if (c == '$' || c == '@') {
      std::string value, format;
      // The whole token goes to the engine, arguments included. The format it returns goes with
      // the text into the conversion to a value.
      engine.Evaluate(value, -1, t, &format);
      Push(ExprValue::FromEngine(value, format));
      return;
    }
    // Reached only where an operand is due, so in 3--2 the first minus subtracts and the second
    // makes the literal -2.
    if (t == "+" || t == "-") {
      // A sign applies to the literal token that follows it, whatever it
      // is.
      ExprValue v = ExprValue::FromLiteral(NextToken());
      if (c == '-')
        Negate(v);
      Push(std::move(v));
      return;
    }
    if ((c >= '0' && c <= '9') || c == '\'') {
      Push(ExprValue::FromLiteral(t));
      return;
    }
    // The unexpected token is used up without pushing a value, and parsing goes on with the next
    // one.
    Fail(81, "Expression: Factor error: expect value instead of '" +
                 std::string(t) + "'");
  }

  PatternEngine &engine;
  std::string_view input;
  size_t cursor = 0;
  std::string_view token;
  bool pushedBack = false;
  bool aborted = false; // the nesting limit ended the calculation
  std::vector<ExprValue> stack;
};

} // namespace

void ExprEvaluator::Calculate(std::string &out, std::string_view expression,
                              PatternEngine &engine) {
  exprErrorCode = 0;
  exprErrorText.clear();
  ExprParser parser(engine, expression);
  parser.Run();
  ExprValue result = parser.Pop();
  out.clear();
  result.AppendText(out);
  // Taken from the parser after the run, so that a nested calculation on this same object cannot
  // leave its own error behind.
  exprErrorCode = parser.errorCode;
  exprErrorText = std::move(parser.errorText);
}

int32_t ExprEvaluator::Evaluate(PatternEngine &engine, std::string_view text,
                                std::string &result, std::string &errorText) {
  Calculate(result, text, engine);
  // On success the caller's errorText is left as it was.
  if (exprErrorCode != 0)
    errorText = exprErrorText;
  return exprErrorCode;
}

} // namespace bm
