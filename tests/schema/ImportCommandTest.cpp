/*
 * Runs the import command on small schemas and samples written to a temporary folder. It checks
 * the resulting project by its shape, the exit code, and the messages the command prints to the
 * stream it is given. A successful import replaces the nodes but keeps the project's other
 * settings, while a failed one leaves no nodes behind. Shape writes the tree as text, with
 * children in parentheses after their parent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/ImportCommand.h"
#include "project/Project.h"
#include "schema/SchemaTestUtil.h"
#include "schema/StructureImport.h"
#include "schema/XsdParser.h"

namespace bm {
namespace {

using test::Shape;

class ImportCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char pattern[] = "/tmp/bm-import-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    // Takes the place of the error stream, so the messages can be read back. The file is deleted
    // when it is closed in TearDown.
    err = std::tmpfile();
    ASSERT_NE(err, nullptr);
  }
  void TearDown() override {
    std::fclose(err);
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string Write(const std::string &name, const std::string &text) {
    std::string path = dir + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is used. Binary mode keeps the line ends as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Returns what has been printed since the test began, not just since the last call: the stream
  // is rewound but never emptied. Reading to the end leaves the position there, so the next
  // command's messages are appended.
  std::string Errors() {
    std::fflush(err);
    std::rewind(err);
    std::string out;
    // c is an int so that EOF stays distinct from the byte 0xFF.
    for (int c; (c = std::fgetc(err)) != EOF;)
      out.push_back(static_cast<char>(c));
    return out;
  }

  std::string dir;
  std::FILE *err = nullptr;
};

// "comment" is referenced by "order", while nothing refers to "order" or "receipt". The first
// global in the file is therefore not the first unreferenced one.
const char *kThreeGlobals = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="comment" type="xs:string"/>
  <xs:element name="order"><xs:complexType><xs:sequence>
    <xs:element ref="comment"/><xs:element name="id" type="xs:int"/>
  </xs:sequence></xs:complexType></xs:element>
  <xs:element name="receipt"><xs:complexType><xs:sequence>
    <xs:element name="total" type="xs:decimal"/></xs:sequence></xs:complexType></xs:element>
</xs:schema>)";

TEST_F(ImportCommandTest, WindowImportKeepsEveryGlobal) {
  Project project;
  XsdParser parser;
  // No root choice is passed, so all three globals become top-level nodes in schema order.
  StructureImportResult result =
      LoadStructureFromSchema(project, Write("a.xsd", kThreeGlobals), parser);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(Shape(project), "comment,order(comment,id),receipt(total)");
}

TEST_F(ImportCommandTest, PicksTheFirstUnreferencedGlobalAndSaysSo) {
  Project project;
  project.outFolder = "kept";
  project.nFiles = 7;
  project.prPrologue = "select 1";
  // This node must be gone after the import, while the folder, file count and script set above
  // stay.
  project.CreateNode("old", 0);
  ImportOptions options;
  options.fromXsd = Write("a.xsd", kThreeGlobals);
  ASSERT_EQ(RunImportCommand(project, options, err), 0);
  EXPECT_EQ(Shape(project), "order(comment,id)");
  EXPECT_EQ(project.nodes.front()->ID, 1); // numbering restarts
  EXPECT_EQ(project.outFolder, "kept");
  EXPECT_EQ(project.nFiles, 7u);
  EXPECT_EQ(project.prPrologue, "select 1");
  std::string errors = Errors();
  EXPECT_NE(errors.find("'order'"), std::string::npos) << errors;
  // The message names the globals that were left out, next to the one that was picked.
  EXPECT_NE(errors.find("comment, receipt"), std::string::npos) << errors;
  // The first line break is also the last character, so exactly one line was printed.
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << "one line: " << errors;
}

TEST_F(ImportCommandTest, RootOptionKeepsTheNamedGlobal) {
  Project project;
  ImportOptions options;
  options.fromXsd = Write("a.xsd", kThreeGlobals);
  options.root = "receipt";
  ASSERT_EQ(RunImportCommand(project, options, err), 0);
  EXPECT_EQ(Shape(project), "receipt(total)");
  // A root named by the user needs no notice, unlike one the command picks itself.
  EXPECT_EQ(Errors(), "");

  // Names are compared with their case. The nodes from the successful import above are gone after
  // this failure.
  options.root = "Receipt";
  EXPECT_EQ(RunImportCommand(project, options, err), 1);
  EXPECT_NE(Errors().find("'Receipt'"), std::string::npos);
  EXPECT_TRUE(project.nodes.empty());
}

TEST_F(ImportCommandTest, FailuresPrintTheirMessageAndExitOne) {
  struct Case {
    const char *text;
    const char *message;
  } cases[] = {
      {"not xml at all <", "Parse XSD Error: "},
      {"<schema><element name=\"a\"/></schema>",
       "XSD Parser Error: Could not find 'schema' root item."},
      {"<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:notation name=\"n\"/></xs:schema>",
       "XSD Parser Error: Found unrecognized schema item 'xs:notation'."},
  };
  for (const Case &c : cases) {
    Project project;
    project.CreateNode("old", 0);
    ImportOptions options;
    options.fromXsd = Write("bad.xsd", c.text);
    EXPECT_EQ(RunImportCommand(project, options, err), 1) << c.text;
    EXPECT_TRUE(project.nodes.empty());
  }
  // Read once after the loop, as the stream then holds the messages of all three runs.
  std::string errors = Errors();
  for (const Case &c : cases)
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  EXPECT_NE(errors.find("line 1"), std::string::npos) << errors;

  Project project;
  ImportOptions missing;
  missing.fromSample = dir + "/missing.xml";
  EXPECT_EQ(RunImportCommand(project, missing, err), 1);
  EXPECT_NE(Errors().find("Parse XML Error: "), std::string::npos);

  ImportOptions both;
  // Two sources at once are refused with a code of their own, 64, where a failed import gives 1.
  both.fromXsd = both.fromSample = "x";
  EXPECT_EQ(RunImportCommand(project, both, err), 64);
}

TEST_F(ImportCommandTest, SampleImportAndItsRoot) {
  std::string sample = Write("s.xml", "<order id=\"5\"><line/></order>");
  Project project;
  ImportOptions options;
  options.fromSample = sample;
  ASSERT_EQ(RunImportCommand(project, options, err), 0);
  EXPECT_EQ(Shape(project), "order(line)");
  // A sample has a single root element, so the option can only confirm its name and not choose
  // another.
  options.root = "invoice";
  EXPECT_EQ(RunImportCommand(project, options, err), 1);
  EXPECT_NE(Errors().find("'order', not 'invoice'"), std::string::npos);
}

TEST_F(ImportCommandTest, SaveWritesTheImportedProject) {
  Project project;
  ImportOptions options;
  options.fromXsd = Write("a.xsd", kThreeGlobals);
  options.root = "order";
  options.save = dir + "/order.xmlpr";
  ASSERT_EQ(RunImportCommand(project, options, err), 0) << Errors();
  Project loaded;
  ASSERT_EQ(loaded.Load(options.save), 0);
  EXPECT_EQ(Shape(loaded), "order(comment,id)");

  // The import itself still succeeds here. The failed save alone makes the command return 1, and
  // the message names the target file.
  options.save = dir + "/no/such/folder/x.xmlpr";
  EXPECT_EQ(RunImportCommand(project, options, err), 1);
  EXPECT_NE(Errors().find("x.xmlpr"), std::string::npos);
}

} // namespace
} // namespace bm
