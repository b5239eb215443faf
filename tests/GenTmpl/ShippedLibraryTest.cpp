// Checks the library.db that the build places beside the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "GenTmpl/LibraryFixture.h"
#include "GenTmpl/VLibrary.h"
#include "datagen/SharedLibrary.h"
#include "engine/PatternEngine.h"
#include "engine/Random.h"

namespace bm {
namespace {

using testlib::Query;

// Makes a text fit to stand between single quotes in an SQL statement: L'Isle becomes L''Isle.
std::string DoubledQuotes(const std::string &s) {
  std::string out;
  for (char c : s)
    out += c == '\'' ? std::string("''") : std::string(1, c);
  return out;
}

// The tests query the built file through read-only connections, so they share it without changing
// it and can run in any order.
class ShippedLibrary : public ::testing::Test {
protected:
  // A failed assertion here also skips the test body, so a missing file is reported once by its
  // path.
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
  }
  // Gives -1 when the statement can't be prepared or doesn't yield exactly one row, so a check for
  // zero bad rows or for a minimum fails on a misspelt table instead of passing.
  long Count(const std::string &sql) {
    std::vector<std::string> rows = Query(file, sql);
    return rows.size() == 1 ? std::stol(rows[0]) : -1;
  }
  std::string file = std::string(BRINDLEMARK_BINARY_DIR) + "/library.db";
};

TEST_F(ShippedLibrary, EveryListHasItsColumnsAndEnoughRows) {
  // The columns stand in table order, and the minimum applies to distinct values of the first one.
  struct List {
    const char *name;
    std::vector<std::string> columns;
    long minimum;
  };
  const List lists[] = {
      {"Cities", {"Name", "Country", "State"}, 5000},
      {"Colors", {"Name"}, 20},
      {"Companies", {"Name", "ShortName", "Domain"}, 1000},
      {"Countries", {"Name", "Code2", "Code3", "Capital", "Currency", "CurrencyCode"}, 249},
      {"Departments", {"Name"}, 20},
      {"FirstNames", {"Name"}, 1000},
      {"FullNames", {"Name"}, 5000},
      {"Industries", {"Name"}, 20},
      {"LastNames", {"Name"}, 1000},
      {"Months", {"Name", "ShortName"}, 12},
      {"Occupations", {"Name"}, 100},
      {"Phrases", {"Phrase", "Language"}, 2000},
      {"Region", {"Name"}, 10},
      {"Streets", {"Name", "Country"}, 1000},
      {"US_States", {"Name", "Code", "Capital"}, 50},
      {"ZipCodes", {"ZipCode", "Country", "City", "State"}, 1000},
  };
  for (const List &l : lists) {
    std::vector<std::string> info =
        Query(file, std::string("select name from pragma_table_info('") +
                        l.name + "')");
    EXPECT_EQ(info, l.columns) << l.name;
    // Counting distinct values leaves out nulls and repeats, so padding a list with copies doesn't
    // help it reach its minimum.
    EXPECT_GE(Count(std::string("select count(distinct ") + l.columns[0] +
                    ") from " + l.name),
              l.minimum)
        << l.name;
  }
  // With at least 12 distinct names required above, exactly 12 rows means that no month is
  // repeated or null.
  EXPECT_EQ(Count("select count(*) from Months"), 12);
  // GLOB is case-sensitive and must match the whole value, so only codes of exactly two capital
  // letters count.
  EXPECT_EQ(Count("select count(*) from US_States where Code glob '[A-Z][A-Z]' "
                  "and Capital is not null"),
            50);
  for (const char *lang : {"EN", "DE", "FR", "ES"})
    EXPECT_GE(Count(std::string("select count(*) from Phrases where Language='") +
                    lang + "'"),
              500)
        << lang;
  // First names from several languages.
  for (const char *name : {"James", "Björn", "Françoise", "Jesús"})
    EXPECT_EQ(Count(std::string("select count(*) from FirstNames where Name='") +
                    name + "'"),
              1)
        << name;
}

TEST_F(ShippedLibrary, CountriesCarryCodesCapitalsAndCurrencies) {
  // A row with a null or malformed code drops out of the first count but not the second, so
  // equality means that every country has both codes.
  EXPECT_EQ(Count("select count(*) from Countries where Code2 glob '[A-Z][A-Z]' "
                  "and Code3 glob '[A-Z][A-Z][A-Z]'"),
            Count("select count(*) from Countries"));
  // Distinct skips nulls, so equal counts mean that no Code2 is shared or absent.
  EXPECT_EQ(Count("select count(distinct Code2) from Countries"),
            Count("select count(*) from Countries"));
  EXPECT_EQ(Query(file, "select Name, Code3, Capital, CurrencyCode from Countries "
                        "where Code2='FR'"),
            std::vector<std::string>{"France|FRA|Paris|EUR"});
  // Only the uninhabited territories lack a currency.
  EXPECT_LE(Count("select count(*) from Countries where CurrencyCode is null "
                  "or Currency is null"),
            2);
}

// Most checks here count the rows that break a rule and expect none. In the joins a null never
// equals anything, so a ZIP code without a state, for example, counts as a mismatch.
TEST_F(ShippedLibrary, CitiesStatesAndZipCodesAgree) {
  // Every country named by another list is a country of the list.
  for (const char *list : {"Cities", "Streets", "ZipCodes"})
    EXPECT_EQ(Count(std::string("select count(*) from ") + list +
                    " x where not exists (select 1 from Countries c "
                    "where c.Name = x.Country)"),
              0)
        << list;
  // US cities and ZIP codes name a state of US_States (or the District).
  for (const char *list : {"Cities", "ZipCodes"})
    EXPECT_EQ(Count(std::string("select count(*) from ") + list +
                    " where Country = 'United States' and State not in "
                    "(select Name from US_States) and State <> "
                    "'District of Columbia'"),
              0)
        << list;
  // Each ZIP code's city lies in the code's state and country.
  EXPECT_EQ(Count("select count(*) from ZipCodes z where not exists (select 1 "
                  "from Cities c where c.Name = z.City and c.Country = "
                  "z.Country and c.State = z.State)"),
            0);
  // The pattern asks for five digits, so a code that lost its leading zero, such as 1234 for
  // 01234, is counted as bad.
  EXPECT_EQ(Count("select count(*) from ZipCodes where ZipCode not glob "
                  "'[0-9][0-9][0-9][0-9][0-9]'"),
            0);
  // The floor is below 50, so a few states may go without ZIP codes.
  EXPECT_GE(Count("select count(distinct State) from ZipCodes where "
                  "Country = 'United States'"),
            45);
  EXPECT_GE(Count("select count(*) from ZipCodes where Country = 'France'"), 300);
  // Spot checks of well-known places.
  EXPECT_EQ(Count("select count(*) from ZipCodes where ZipCode = '75001' and "
                  "City = 'Paris' and State = 'Île-de-France'"),
            1);
  EXPECT_EQ(Count("select count(*) from ZipCodes where ZipCode = '94103' and "
                  "City = 'San Francisco' and State = 'California'"),
            1);
  EXPECT_EQ(Query(file, "select Capital from US_States where Code = 'MN'"),
            std::vector<std::string>{"Saint Paul"});
}

// Names under .example, and example.com, example.org and example.net, are reserved for
// documentation, so mail addresses built from this list don't belong to a real company.
TEST_F(ShippedLibrary, CompanyDomainsAreReservedNames) {
  const std::regex reserved(
      R"(([a-z0-9-]+\.)*([a-z0-9-]+\.example|example\.(com|org|net)))");
  std::vector<std::string> domains = Query(file, "select Domain from Companies");
  ASSERT_FALSE(domains.empty());
  for (const std::string &d : domains)
    ASSERT_TRUE(std::regex_match(d, reserved)) << d;
  // Equal counts mean that no two companies share a domain.
  EXPECT_EQ(Count("select count(distinct Domain) from Companies"),
            static_cast<long>(domains.size()));
}

// Through the program's own database back end and pattern scanner.
TEST_F(ShippedLibrary, PatternsDrawFromTheLibrary) {
  SharedLibrary::Release();
  PatternEngine engine;
  engine.Initialize(EngineInit{file, 21});
  // This is the only column, so it has index 0. The city is evaluated under that index below,
  // which lets the ZIP pattern refer to it by name.
  engine.AddColumn("Customer/City");
  std::string city, zip, mail;
  int zips = 0;
  for (int i = 0; i < 20; ++i) {
    engine.StartInitPass();
    engine.Evaluate(city, 0, "$Lib(Cities,Name,0,0,Country='France')", nullptr);
    ASSERT_EQ(engine.errorCode, 0) << engine.errorText;
    engine.Evaluate(zip, -1,
                    "$Lib(ZipCodes,ZipCode,0,0,City='@'Customer/City'' and "
                    "Country='France')",
                    nullptr);
    ASSERT_EQ(engine.errorCode, 0) << engine.errorText;
    // An empty ZIP code is no error: the condition may select nothing for a city that the ZIP list
    // doesn't cover. Such rounds only lower the count checked after the loop.
    zips += !zip.empty();
    if (!zip.empty()) {
      // Shows that the condition used this round's city: the pair must exist exactly once. The
      // city's quotes are doubled because French names may contain apostrophes.
      EXPECT_EQ(Count("select count(*) from ZipCodes where ZipCode='" + zip +
                      "' and City='" + DoubledQuotes(city) + "'"),
                1)
          << city << " " << zip;
    }
    // The pattern receives \@, which stands for a plain @; without the backslash, @ introduces a
    // column reference, as in the ZIP pattern.
    engine.Evaluate(mail, -1,
                    "$Lib(FirstNames).$Lib(LastNames)\\@$Lib(Companies,Domain)",
                    nullptr);
    ASSERT_EQ(engine.errorCode, 0) << engine.errorText;
    EXPECT_TRUE(std::regex_match(
        mail, std::regex(R"([^@.]+\.[^@.]+@[a-z0-9]+\.example)")))
        << mail;
    // The column is added again after Clear, so index 0 is valid in the next round.
    engine.Clear();
    engine.AddColumn("Customer/City");
  }
  // Most French cities of the list have a ZIP code.
  EXPECT_GE(zips, 10);
  SharedLibrary::Release();
}

} // namespace
} // namespace bm

namespace bm {
namespace {

// $Text without a phrase file reads the library's sentences of a language.
TEST_F(ShippedLibrary, TextDrawsSentencesOfTheLanguage) {
  RandomSeed(5);
  std::string text;
  // The lower-case "de" checks that the language is matched without regard to case, since the
  // library stores its codes in capitals.
  for (const char *language : {"EN", "de"}) {
    PatternEngine fresh; // the phrase list is filled once per engine
    fresh.Initialize(EngineInit{file, 0});
    fresh.Evaluate(text, -1, std::string("$Text(200,") + language + ")",
                   nullptr);
    ASSERT_EQ(fresh.errorCode, 0) << fresh.errorText;
    ASSERT_FALSE(text.empty()) << language;
    // The limit is compared with the size in bytes, so an accented letter in UTF-8 takes more than
    // one.
    EXPECT_LE(text.size(), 200u);
    // The first sentence of the value is a whole phrase of that language.
    std::string upper = language;
    // The comparison in the query below is case-sensitive, so the code is raised to the stored
    // form first.
    for (char &c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    size_t found = 0;
    // Phrases contain spaces themselves, so the end of the first one is searched from the back,
    // trying the whole text and then each cut at a space. "Good day. Hello there." is tried at 22,
    // 15 and 9 bytes, and the last cut leaves "Good day.", a stored phrase.
    for (size_t cut = text.size(); cut > 0; --cut) {
      if (cut < text.size() && text[cut] != ' ')
        continue;
      found = static_cast<size_t>(
          Count("select count(*) from Phrases where Language='" + upper +
                "' and Phrase='" + DoubledQuotes(text.substr(0, cut)) + "'"));
      if (found)
        break;
    }
    EXPECT_GE(found, 1u) << language << ": " << text;
  }
}

} // namespace
} // namespace bm
