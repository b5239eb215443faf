// Imports schemas, generates documents from the structure and checks that
// every document is a valid instance of its schema.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <libxml/parser.h>
#include <libxml/xmlschemas.h>

#include "engine/Random.h"
#include "generator/XMLGenerator.h"
#include "project/Project.h"
#include "schema/SchemaTestUtil.h"
#include "schema/StructureImport.h"
#include "schema/XsdParser.h"

namespace bm {
namespace {

// Collects libxml2's messages instead of printing them.
void Collect(void *ctx, const char *format, ...) {
  // ctx is the string registered with xmlSchemaSetValidErrors. A message longer than 1023
  // characters is cut to fit the buffer, and successive messages are appended to the same string.
  va_list args;
  va_start(args, format);
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  static_cast<std::string *>(ctx)->append(text);
}

class SchemaEndToEndTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/bm-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::string command = "rm -rf '" + dir + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  // Generates `files` documents from the schema at `xsdPath` and returns
  // the validation failures, empty when every document is valid.
  std::string GenerateAndValidate(const std::string &xsdPath, uint32_t files) {
    Project project;
    project.outFolder = dir;
    project.nFiles = files;
    XsdParser parser;
    SchemaRootChoice root;
    // A document may have only one root element, so a single global is kept even if the schema
    // declares several.
    root.mode = SchemaRootChoice::Mode::FirstUnreferenced;
    StructureImportResult result =
        LoadStructureFromSchema(project, xsdPath, parser, root);
    if (!result.ok())
      return "import failed: " + result.message;

    XMLGenerator generator;
    generator.header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    std::string console;
    // Keeps the generator's console output, so that it can be returned as the reason for a
    // failure.
    generator.SetConsoleWriter([&](std::string_view text) {
      console.append(text).append("\n");
    });
    if (generator.Run(project, nullptr, nullptr) != 0)
      return "run failed: " + console;
    // Checked apart from the result of Run, so that expression errors are reported even when Run
    // returns 0.
    if (generator.ExpressionErrors() != 0)
      return "expression errors: " + console;

    std::string failures;
    xmlSchemaParserCtxtPtr parserContext =
        xmlSchemaNewParserCtxt(xsdPath.c_str());
    xmlSchemaPtr schema = xmlSchemaParse(parserContext);
    // Freed before the null check, so both paths release it. The parsed schema does not need the
    // parser context any more.
    xmlSchemaFreeParserCtxt(parserContext);
    if (!schema)
      return "libxml2 cannot read the schema";
    xmlSchemaValidCtxtPtr valid = xmlSchemaNewValidCtxt(schema);
    // The generated files are numbered from 1, so the loop runs from 1.xml up to and including the
    // file count.
    for (uint32_t i = 1; i <= files; ++i) {
      std::string path = dir + "/" + std::to_string(i) + ".xml";
      std::string messages;
      // Set again in each pass because messages is local to the loop body, and the pointer from
      // the pass before is no longer valid.
      xmlSchemaSetValidErrors(valid, Collect, Collect, &messages);
      // Zero means valid. A positive value is a validation error and a negative one an internal
      // failure, and both count here.
      if (xmlSchemaValidateFile(valid, path.c_str(), 0) != 0) {
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)),
                         std::istreambuf_iterator<char>());
        failures += path + ": " + messages + "\n" + text.substr(0, 3000) + "\n";
        // Stops at the first bad document but does not return, so the context and schema below are
        // still freed.
        break;
      }
    }
    // The validation context refers to the schema and therefore goes first.
    xmlSchemaFreeValidCtxt(valid);
    xmlSchemaFree(schema);
    return failures;
  }

  std::string dir;
};

TEST_F(SchemaEndToEndTest, ExampleSchemaGivesValidDocuments) {
  // A fixed seed makes the same documents come out in each run, so a failure can be repeated.
  RandomSeed(20240601);
  std::string xsd = std::string(BRINDLEMARK_SOURCE_DIR) + "/examples/po.xsd";
  EXPECT_EQ(GenerateAndValidate(xsd, 60), "");
}

// The built-in types whose values the mapping can produce, each as an
// element and as an attribute.
TEST_F(SchemaEndToEndTest, BuiltInTypesGiveValidValues) {
  const char *types[] = {
      "boolean", "dateTime", "time", "date", "gYear", "gMonth", "gDay",
      "gMonthDay", "hexBinary", "decimal", "float", "double", "int",
      "integer", "short", "nonNegativeInteger", "unsignedInt",
      "unsignedShort", "long", "unsignedLong", "unsignedByte", "byte",
      "positiveInteger", "negativeInteger", "duration", "string", "anyURI"};
  std::string xsd = R"(<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
  <xs:element name="all"><xs:complexType><xs:sequence>)";
  // The prefixes keep the names apart by use: "int" gives the element "e-int" here and the
  // attribute "a-int" further down.
  for (const char *type : types)
    xsd += std::string("<xs:element name=\"e-") + type + "\" type=\"xs:" + type + "\"/>";
  // Cases with limits of their own. Lengths of hexBinary count bytes, so 2 to 40 means 4 to 80 hex
  // digits and always an even number. The exclusive bounds of "few" leave the integers -4 to 4.
  // "ints" is a list whose items are separated by blanks.
  xsd += R"(
    <xs:element name="hexRange"><xs:simpleType><xs:restriction base="xs:hexBinary">
      <xs:minLength value="2"/><xs:maxLength value="40"/></xs:restriction></xs:simpleType></xs:element>
    <xs:element name="few"><xs:simpleType><xs:restriction base="xs:int">
      <xs:minExclusive value="-5"/><xs:maxExclusive value="5"/></xs:restriction></xs:simpleType></xs:element>
    <xs:element name="ints"><xs:simpleType><xs:list itemType="xs:byte"/></xs:simpleType></xs:element>
  </xs:sequence>)";
  // Attributes are added after the sequence is closed, as a complex type must declare its content
  // first.
  for (const char *type : types)
    xsd += std::string("<xs:attribute name=\"a-") + type + "\" type=\"xs:" + type + "\"/>";
  xsd += "</xs:complexType></xs:element></xs:schema>";
  std::string path = dir + "/types.xsd";
  std::ofstream(path) << xsd;
  RandomSeed(7);
  // Many documents are needed because each one shows just one random value per element and
  // attribute.
  EXPECT_EQ(GenerateAndValidate(path, 200), "");
}

} // namespace
} // namespace bm
