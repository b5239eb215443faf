// The bundled example project that draws from files, a database, XML and the
// example plug-in runs through the console without an expression error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "DatagenTestUtil.h"

namespace bm {
namespace {

std::string ReadAll(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool ContainsAny(const std::string &text,
                 std::initializer_list<const char *> parts) {
  for (const char *part : parts)
    if (text.find(part) != std::string::npos)
      return true;
  return false;
}

TEST(SourcesExampleTest, RunsFromTheSourceTree) {
  testing::ScratchDir out;
  std::filesystem::create_directory(out.Path("docs"));
  std::string log = out.Path("console.txt");
  std::string command = std::string("cd '") + BRINDLEMARK_SOURCE_DIR +
                        "' && '" + BRINDLEMARK_EXE +
                        "' -c examples/sources.xmlpr --files 1 --seed 5 --out '" +
                        out.Path("docs") + "' >'" + log + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(log);
  EXPECT_EQ(ReadAll(log).find("error"), std::string::npos) << ReadAll(log);
  std::string doc = ReadAll(out.Path("docs/1.xml"));
  // The plug-in restarts its numbers for every file; the file group reads
  // the people in order and $Group gives the same person's fields.
  EXPECT_NE(doc.find("ref=\"ORD-000001-7\""), std::string::npos) << doc;
  EXPECT_NE(doc.find("first=\"Ann\" last=\"Smith\" town=\"Leeds\""),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find("first=\"Bob\" last=\"Jones\" town=\"Bristol\""),
            std::string::npos)
      << doc;
  EXPECT_TRUE(ContainsAny(doc, {"sku=\"BK-1001\"", "sku=\"BK-1002\"",
                                "sku=\"TL-2001\"", "sku=\"TL-2002\""}))
      << doc;
  EXPECT_TRUE(ContainsAny(doc, {"city=\"Leeds\" country=\"UK\"",
                                "city=\"Bremen\" country=\"DE\"",
                                "city=\"Nantes\" country=\"FR\"",
                                "city=\"Duluth\" country=\"US\""}))
      << doc;
}

} // namespace
} // namespace bm
