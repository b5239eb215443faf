#include "schema/SchemaTypeMapping.h"

#include <cctype>
#include <climits>
#include <string>

#include "engine/Random.h"
#include "shared/TextCase.h"
#include "shared/NumberText.h"

namespace bm {
namespace {

// Replaces the two "%s" of `text` with `first` and `second`.
std::string FillTwo(std::string_view text, std::string_view first,
                    std::string_view second) {
  std::string out;
  int filled = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 's' &&
        filled < 2) {
      out.append(filled++ == 0 ? first : second);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Month and day bounds are written --MM and ---DD in schemas; the numbers
// that $Rint takes are what follows the dashes.
SchemaFacets WithoutLeadingDashes(const SchemaFacets &facets) {
  SchemaFacets out = facets;
  for (std::string *bound : {&out.minExclusive, &out.maxExclusive,
                             &out.minInclusive, &out.maxInclusive}) {
    size_t dashes = bound->find_first_not_of('-');
    if (dashes != std::string::npos && dashes > 0)
      bound->erase(0, dashes);
  }
  return out;
}

// hexBinary lengths count octets, each written as two hex digits. The
// pattern language repeats single characters only, so an even digit count
// is written as a choice of exact runs, or for wide ranges as a base run
// followed by optional runs of 2, 4, 8 ... digits.
std::string HexBinaryExpression(const SchemaFacets &facets) {
  constexpr long long kMaxOctets = 1 << 20;
  long long low = ReadInt64(facets.minLength);
  long long high = ReadInt64(facets.maxLength);
  low = low < 0 ? 0 : (low > kMaxOctets ? kMaxOctets : low);
  high = high < low ? low : (high > kMaxOctets ? kMaxOctets : high);
  auto run = [](long long octets) {
    return "X{=" + std::to_string(octets * 2) + "}";
  };
  if (high == low)
    return run(low);
  if (high - low < 16) {
    std::string out = "<";
    for (long long n = low; n <= high; ++n) {
      if (n > low)
        out += '|';
      out += run(n);
    }
    return out + ">";
  }
  std::string out = run(low);
  for (long long step = 1; 2 * step - 1 <= high - low; step *= 2)
    out += "[" + run(step) + "]";
  return out;
}

// Values are evaluated as patterns, so the characters that start pattern
// elements (the class letters A, a, N, X among them) are escaped to come out
// as written.
std::string EscapeLiteral(std::string_view value) {
  static constexpr std::string_view kSpecial = "\\AaNX<[()#@$";
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (kSpecial.find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

// A list of alternatives ends at the first > and splits at every |, with no
// escape for either; values holding them are left out of the list, and when
// no value is left the first one is written on its own, where both are
// ordinary characters.
std::string EnumerationExpression(const std::vector<std::string> &values) {
  std::string out;
  for (const std::string &value : values) {
    if (value.find_first_of("|>") != std::string::npos)
      continue;
    out += out.empty() ? "<" : "|";
    out += EscapeLiteral(value);
  }
  if (out.empty())
    return EscapeLiteral(values.front());
  return out + ">";
}

struct BoundedEntry {
  const char *expression;
  const char *lower;
  const char *upper;
  bool integral;
};

std::string Bounded(const BoundedEntry &entry, const SchemaFacets &facets) {
  auto [lower, upper] =
      TypeBounds(facets, entry.lower, entry.upper, entry.integral);
  return FillTwo(entry.expression, lower, upper);
}

bool MatchesAny(std::string_view name,
                std::initializer_list<std::string_view> bareNames) {
  for (std::string_view bare : bareNames)
    if (MatchSchemaName(name, bare))
      return true;
  return false;
}

} // namespace

bool MatchSchemaName(std::string_view candidate, std::string_view bareName) {
  for (std::string_view prefix : {std::string_view("xs:"), std::string_view("xsd:")}) {
    if (candidate.size() == prefix.size() + bareName.size() &&
        EqualsIgnoringCase(candidate.substr(0, prefix.size()), prefix) &&
        EqualsIgnoringCase(candidate.substr(prefix.size()), bareName))
      return true;
  }
  return false;
}

std::pair<std::string, std::string> TypeBounds(const SchemaFacets &facets,
                                               std::string_view defaultLower,
                                               std::string_view defaultUpper,
                                               bool integral) {
  std::string lower(defaultLower), upper(defaultUpper);
  if (!facets.minExclusive.empty()) {
    long long v = ReadInt64(facets.minExclusive);
    lower = integral ? std::to_string(v == LLONG_MAX ? v : v + 1)
                     : facets.minExclusive;
  }
  if (!facets.maxExclusive.empty()) {
    long long v = ReadInt64(facets.maxExclusive);
    upper = integral ? std::to_string(v == -LLONG_MAX ? v : v - 1)
                     : facets.maxExclusive;
  }
  if (!facets.minInclusive.empty())
    lower = facets.minInclusive;
  if (!facets.maxInclusive.empty())
    upper = facets.maxInclusive;
  return {lower, upper};
}

std::string TypeExpression(std::string_view name, const SchemaFacets &facets) {
  if (name.empty())
    return {};
  // The a of false is escaped: unescaped it is the lower-case letter class.
  if (MatchSchemaName(name, "boolean"))
    return "<true|f\\alse>";
  if (MatchSchemaName(name, "dateTime"))
    return "$RDate(YYYY-MM-DD)T$RTime(HH:MM:SS)";
  if (MatchSchemaName(name, "time"))
    return "$RTime(HH:MM:SS)";
  if (MatchSchemaName(name, "date"))
    return Bounded({"$RDate(YYYY-MM-DD,%s,%s)", "1900-01-01", "2020-12-31", false},
                   facets);
  if (MatchSchemaName(name, "gYear"))
    return Bounded({"$Rint(%s,%s)", "1900", "2020", true}, facets);
  // Month and day values need their dashes and two digits to be valid.
  if (MatchSchemaName(name, "gMonth"))
    return Bounded({"--$Rint(%s,%s,%02d)", "1", "12", true},
                   WithoutLeadingDashes(facets));
  if (MatchSchemaName(name, "gDay"))
    return Bounded({"---$Rint(%s,%s,%02d)", "1", "30", true},
                   WithoutLeadingDashes(facets));
  // Days up to 28 so that every month gives a real day.
  if (MatchSchemaName(name, "gMonthDay"))
    return "--$Rint(1,12,%02d)-$Rint(1,28,%02d)";
  if (MatchSchemaName(name, "hexBinary"))
    return HexBinaryExpression(facets);
  if (MatchesAny(name, {"decimal", "float", "double"})) {
    std::string text = Bounded({"$RFloat(%s,%s,%d)", "0", "1000000", false}, facets);
    size_t at = text.rfind("%d");
    if (at != std::string::npos)
      text.replace(at, 2, std::to_string(facets.fractionDigits));
    return text;
  }
  if (MatchesAny(name, {"int", "integer", "short", "nonNegativeInteger",
                        "unsignedInt", "unsignedShort"}))
    return Bounded({"$Rint(%s,%s)", "0", "32000", true}, facets);
  if (MatchSchemaName(name, "long"))
    return Bounded({"$Rint(%s,%s)", "-2000000", "2000000", true}, facets);
  // Unsigned: no negative default.
  if (MatchSchemaName(name, "unsignedLong"))
    return Bounded({"$Rint(%s,%s)", "0", "2000000", true}, facets);
  if (MatchSchemaName(name, "unsignedByte"))
    return Bounded({"$Rint(%s,%s)", "0", "255", true}, facets);
  if (MatchSchemaName(name, "byte"))
    return Bounded({"$Rint(%s,%s)", "-128", "127", true}, facets);
  if (MatchSchemaName(name, "positiveInteger"))
    return Bounded({"$Rint(%s,%s)", "1", "32000", true}, facets);
  if (MatchSchemaName(name, "negativeInteger"))
    return Bounded({"$Rint(%s,%s)", "-32000", "-1", true}, facets);
  if (MatchSchemaName(name, "duration"))
    return "P$Rint(1,9)Y$Rint(0,11)M$Rint(0,30)DT$Rint(1,11)H$Rint(0,59)M$Rint(1,59)S";
  if (MatchesAny(name, {"QName", "NOTATION"}))
    return "[xsd:]a{3:6}";
  if (MatchSchemaName(name, "string"))
    return "A{" + facets.minLength + ":" + facets.maxLength + "}";
  if (MatchSchemaName(name, "anyURI"))
    return "<http|ftp>://a{5:15}.com/a{5:15}";
  return {};
}

std::string ExpressionFor(const SchemaFacets &facets) {
  return ExpressionFor(facets, [](const std::string &itemType,
                                  const SchemaFacets &f) {
    return TypeExpression(itemType, f);
  });
}

std::string ExpressionFor(const SchemaFacets &facets,
                          const ItemTypeExpression &itemExpression) {
  if (!facets.enumerations.empty())
    return EnumerationExpression(facets.enumerations);
  if (!facets.pattern.empty())
    return "$Regexp(" + facets.pattern + ")";
  if (!facets.itemType.empty()) {
    int copies = RandomDraw() % 5 + 1;
    std::string item = itemExpression(facets.itemType, facets);
    std::string out = item;
    for (int i = 1; i < copies; ++i)
      out += " " + item;
    return out;
  }
  return TypeExpression(facets.type, facets);
}

} // namespace bm
