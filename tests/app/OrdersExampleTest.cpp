// The bundled orders example runs through the console into well-formed
// documents of the intended shape, without a single expression error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <pugixml.hpp>

namespace bm {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as empty text.
std::string ReadAll(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Names of the element children of `node`, in document order.
std::vector<std::string> ChildNames(const pugi::xml_node &node) {
  // Text and comments between the elements are left out, so the layout of a document does not
  // affect the comparison.
  std::vector<std::string> names;
  for (pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element)
      names.emplace_back(child.name());
  return names;
}

using Place = std::tuple<std::string, std::string, std::string, std::string>;

// (country, city, state, zip) of every row of the library's ZIP code list.
std::set<Place> KnownPlaces() {
  std::set<Place> places;
  std::ifstream in(std::string(BRINDLEMARK_SOURCE_DIR) + "/data/ZipCodes.tsv");
  std::string line;
  std::getline(in, line); // column names: ZipCode Country City State
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream split(line);
    for (std::string field; std::getline(split, field, '\t');)
      fields.push_back(field);
    // The file puts the ZIP code first and Place puts it last, hence the order 1, 2, 3, 0. Rows
    // without exactly four fields are left out. That includes a row whose last column is empty,
    // because getline yields no field after a final tab.
    if (fields.size() == 4)
      places.emplace(fields[1], fields[2], fields[3], fields[0]);
  }
  return places;
}

class OrdersExampleTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern =
        (fs::temp_directory_path() / "bm-orders-XXXXXX").string();
    // mkdtemp fills in the X characters in place and creates the directory, so each test works in
    // its own.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "out");
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

TEST_F(OrdersExampleTest, WritesWellFormedOrdersWithoutExpressionErrors) {
  const fs::path home = dir / "home", out = dir / "out";
  // The shell changes to the source directory first, because the project is named by a relative
  // path. The quotes keep paths with spaces in one piece, and the fixed seed makes a failure
  // repeatable.
  const std::string command =
      std::string("cd '") + BRINDLEMARK_SOURCE_DIR + "' && BRINDLEMARK_HOME='" +
      home.string() + "' '" + BRINDLEMARK_EXE +
      "' -c examples/orders.xmlpr --seed 17 --out '" + out.string() + "' >'" +
      (dir / "stdout.txt").string() + "' 2>'" + (dir / "stderr.txt").string() +
      "'";
  // The result is 0 only if both the change of directory and the program succeeded. Otherwise the
  // program's own error text explains the failure.
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "stderr.txt");
  EXPECT_EQ(ReadAll(dir / "stderr.txt").find("expression error"),
            std::string::npos)
      << ReadAll(dir / "stderr.txt");
  // Every expression error leaves an entry with its pattern as context.
  const std::string log = ReadAll(home / "state" / "brindlemark.log");
  EXPECT_EQ(log.find("context:"), std::string::npos) << log;

  const std::set<Place> places = KnownPlaces();
  // An empty set would mean that the list was not read. Stopping here avoids reporting every
  // address as unknown.
  ASSERT_FALSE(places.empty());
  // These lists are compared whole, so a missing, extra or misplaced child fails. The three item
  // entries also fix the number of items in an order.
  const std::vector<std::string> orderChildren = {
      "customer", "item", "item", "item", "payment", "note"};
  const std::vector<std::string> customerChildren = {
      "first-name", "last-name", "email", "phone", "address"};
  const std::vector<std::string> addressChildren = {"street", "city", "state",
                                                    "zip"};

  for (int file = 1; file <= 5; ++file) {
    SCOPED_TRACE("file " + std::to_string(file));
    pugi::xml_document doc;
    const fs::path path = out / (std::to_string(file) + ".xml");
    pugi::xml_parse_result parsed = doc.load_file(path.c_str());
    // Fatal, because the checks below need a parsed tree.
    ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset;
    pugi::xml_node root = doc.document_element();
    ASSERT_STREQ(root.name(), "orders");

    int orderNumber = 0;
    for (pugi::xml_node order : root.children("order")) {
      ++orderNumber;
      char id[32];
      // Both numbers count from 1, and the order number is padded to three digits: the third order
      // of file 2 is ORD-2-003.
      std::snprintf(id, sizeof id, "ORD-%d-%03d", file, orderNumber);
      EXPECT_STREQ(order.attribute("id").value(), id);
      EXPECT_EQ(ChildNames(order), orderChildren);

      pugi::xml_node customer = order.child("customer");
      EXPECT_EQ(ChildNames(customer), customerChildren);
      EXPECT_NE(std::string(customer.child_value("email")).find('@'),
                std::string::npos);
      pugi::xml_node address = customer.child("address");
      EXPECT_EQ(ChildNames(address), addressChildren);
      // City, state and ZIP code come from one record of the library.
      Place place{address.attribute("country").value(),
                  address.child_value("city"), address.child_value("state"),
                  address.child_value("zip")};
      EXPECT_TRUE(places.count(place))
          << std::get<0>(place) << " / " << std::get<1>(place) << " / "
          << std::get<2>(place) << " / " << std::get<3>(place);

      // Item numbers start again at 1 in each order. A missing attribute reads as 0 and so fails
      // as well.
      int line = 0;
      for (pugi::xml_node item : order.children("item"))
        EXPECT_EQ(item.attribute("line").as_int(), ++line);
    }
    // The loop above checks nothing if there are no orders, so the count is tested separately.
    EXPECT_EQ(orderNumber, 4);
  }
}

} // namespace
} // namespace bm
