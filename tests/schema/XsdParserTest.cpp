/*
 * Runs small schemas, written as text, through the whole import and checks the node tree and
 * attribute rows that come out. Schema wraps a body in a root element, ImportSchemaText parses it
 * and builds nodes only when the parse status is 0, and Shape and RowOptions turn the result into
 * strings to compare. A refused schema gives -1 and a message in the parser's errorText.
 * Unresolved references and cut expansions still give 0, so there errorText is the only sign of
 * them. Several tests reuse one parser for a second schema, each time with a new Project.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Random.h"
#include "schema/SchemaTestUtil.h"
#include "schema/XsdParser.h"

namespace bm {
namespace {

using test::ImportSchemaText;
using test::RowOptions;
using test::Shape;

// `prefix` is used for the root's tags and its namespace declaration only. The body is inserted
// unchanged, so it must already be written with the same prefix.
std::string Schema(const std::string &body, const char *prefix = "xs") {
  std::string p(prefix);
  return "<" + p + ":schema xmlns:" + p +
         "=\"http://www.w3.org/2001/XMLSchema\">" + body + "</" + p +
         ":schema>";
}

// Two tests share this body, and one of them replaces each "xs:" in it by another prefix. That
// text must therefore not appear here in any other role.
const char *kOrderBody = R"(
  <xs:element name="order">
    <xs:complexType>
      <xs:sequence>
        <xs:element name="id" type="xs:int"/>
        <xs:element name="note" type="xs:string" minOccurs="0" maxOccurs="unbounded"/>
      </xs:sequence>
      <xs:attribute name="date" type="xs:date" use="required"/>
      <xs:attribute name="channel" use="optional">
        <xs:simpleType>
          <xs:restriction base="xs:string">
            <xs:enumeration value="web"/><xs:enumeration value="shop"/>
          </xs:restriction>
        </xs:simpleType>
      </xs:attribute>
    </xs:complexType>
  </xs:element>)";

TEST(XsdParserTest, AnonymousTypesBecomeNodesAndRows) {
  Project project;
  XsdParser parser;
  ASSERT_EQ(ImportSchemaText(Schema(kOrderBody), project, parser), 0);
  EXPECT_EQ(Shape(project), "order(id,note)");
  const StructNode *order = test::NodeNamed(project, "order");
  // Two attributes are declared but there are three rows: the declared ones follow a leading row
  // at index 0, in schema order, so date is 1 and channel is 2.
  ASSERT_EQ(order->AttributeCount(), 3u);
  EXPECT_EQ(order->Attribute(1).AttrName, "date");
  EXPECT_EQ(order->Attribute(1).AttrOpt, "$RDate(YYYY-MM-DD,1900-01-01,2020-12-31)");
  EXPECT_EQ(order->Attribute(2).AttrOpt, "<web|shop>");
  for (const auto &node : project.nodes) {
    // note is declared with maxOccurs "unbounded" and still has a Repeat of 1, so occurrence
    // limits do not reach the nodes. In the same way use="optional" leaves AttrFill at 100.
    EXPECT_EQ(node->Repeat, 1u);
    for (const auto &row : node->attributes) {
      EXPECT_EQ(row->AttrGen, 25);
      EXPECT_EQ(row->AttrFill, 100);
    }
  }
  // An element's own value is found in the row named $VALUE$, next to the rows of its attributes.
  EXPECT_EQ(RowOptions(project, "id", "$VALUE$"), "$Rint(0,32000)");
  // Parent before children, numbered from 1.
  EXPECT_EQ(order->ID, 1);
  // The numbering runs order 1, id 2, note 3.
  EXPECT_EQ(test::NodeNamed(project, "note")->ID, 3);
}

TEST(XsdParserTest, PrefixesAndLetterCase) {
  std::string xsd = Schema(kOrderBody);
  std::string withXsd = xsd;
  // The search restarts from the beginning after each replacement and still ends, because "xsd:"
  // does not contain "xs:". The declaration "xmlns:xs=" has no colon after xs, so it is missed
  // here and needs the second loop.
  for (size_t at; (at = withXsd.find("xs:")) != std::string::npos;)
    withXsd.replace(at, 3, "xsd:");
  for (size_t at; (at = withXsd.find("xmlns:xs=")) != std::string::npos;)
    withXsd.replace(at, 9, "xmlns:xsd=");
  Project a, b;
  XsdParser pa, pb;
  ASSERT_EQ(ImportSchemaText(xsd, a, pa), 0);
  ASSERT_EQ(ImportSchemaText(withXsd, b, pb), 0);
  EXPECT_EQ(Shape(a), Shape(b));
  EXPECT_EQ(RowOptions(b, "id", "$VALUE$"), "$Rint(0,32000)");

  Project c;
  XsdParser pc;
  // XML names are case-sensitive, so the reader only needs matching start and end tags. It is the
  // parser that accepts ELEMENT, NAME, TYPE and XS:INT in capitals.
  ASSERT_EQ(ImportSchemaText(Schema("<XS:ELEMENT NAME=\"x\" TYPE=\"XS:INT\"/>", "XS"),
                             c, pc), 0);
  EXPECT_EQ(Shape(c), "x");
  EXPECT_EQ(RowOptions(c, "x", "$VALUE$"), "$Rint(0,32000)");

  // The prefix text decides, not the namespace it is bound to: the first two roots are in the
  // schema namespace but have no prefix or the unknown prefix q. The third has a known prefix but
  // is not a schema element.
  for (const char *text :
       {"<schema xmlns=\"http://www.w3.org/2001/XMLSchema\"><element name=\"x\"/></schema>",
        "<q:schema xmlns:q=\"http://www.w3.org/2001/XMLSchema\"/>",
        "<xs:element xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" name=\"x\"/>"}) {
    Project p;
    XsdParser parser;
    EXPECT_EQ(ImportSchemaText(text, p, parser), -1) << text;
    EXPECT_EQ(parser.errorText, "Could not find 'schema' root item.");
    // A status other than 0 keeps ImportSchemaText from calling Build, so the project stays
    // untouched.
    EXPECT_TRUE(p.nodes.empty());
  }
}

TEST(XsdParserTest, UnknownTopLevelItemFailsIncludeImportSkipped) {
  Project p;
  XsdParser parser;
  EXPECT_EQ(ImportSchemaText(Schema(R"(<xs:include schemaLocation="a.xsd"/>
      <xs:import namespace="urn:x"/><xs:annotation/><xs:element name="a"/>)"),
                             p, parser), 0);
  EXPECT_EQ(Shape(p), "a");
  // Skipped items leave no message behind, so an empty errorText after status 0 means there was
  // nothing to report.
  EXPECT_EQ(parser.errorText, "");

  Project q;
  // The valid element in front of the unknown item does not rescue the import: one unrecognized
  // top-level item fails the whole schema.
  EXPECT_EQ(ImportSchemaText(Schema(R"(<xs:element name="a"/><xs:redefine schemaLocation="a.xsd"/>)"),
                             q, parser), -1);
  EXPECT_EQ(parser.errorText, "Found unrecognized schema item 'xs:redefine'.");
}

TEST(XsdParserTest, ReferencesNamedTypesAndTheirLetterCase) {
  Project p;
  XsdParser parser;
  // The names differ in letter case on purpose: "Title" against the element title, and
  // "addressType" and "zipType" against types that start with a capital. Most definitions also
  // stand after their first use, so they can only be resolved once the whole schema has been read.
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:element name="book">
      <xs:complexType><xs:sequence>
        <xs:element ref="title"/>
        <xs:element ref="Title"/>
        <xs:element name="shipTo" type="addressType"/>
        <xs:element ref="missing"/>
        <xs:element name="odd" type="NoSuchType"/>
      </xs:sequence></xs:complexType>
    </xs:element>
    <xs:element name="title" type="xs:string"/>
    <xs:complexType name="AddressType">
      <xs:sequence><xs:element name="zip" type="zipType"/></xs:sequence>
      <xs:attribute name="kind" type="KindType"/>
    </xs:complexType>
    <xs:simpleType name="ZipType"><xs:restriction base="xs:string">
      <xs:pattern value="\d{5}"/></xs:restriction></xs:simpleType>
    <xs:simpleType name="KindType"><xs:restriction base="xs:string">
      <xs:enumeration value="home"/><xs:enumeration value="work"/>
    </xs:restriction></xs:simpleType>)"),
                             p, parser), 0);
  // Every global element is a top-level node, also a referenced one; a
  // reference is exact, a type name is not.
  EXPECT_EQ(Shape(p), "book(title,shipTo(zip),odd),title");
  // Two nodes are called title, one under book and one at the top. RowOptions reads the first in
  // project order, the one under book.
  EXPECT_EQ(RowOptions(p, "title", "$VALUE$"), "A{1:3}");
  EXPECT_EQ(RowOptions(p, "zip", "$VALUE$"), "$Regexp(\\d{5})");
  EXPECT_EQ(RowOptions(p, "shipTo", "kind"), "<home|work>");
  EXPECT_EQ(RowOptions(p, "odd", "$VALUE$"), "");
}

// A derived type gets its base's content first, wherever the base stands.
TEST(XsdParserTest, ExtensionsInBothOrders) {
  const char *base = R"(
    <xs:complexType name="Base">
      <xs:sequence><xs:element name="b1"/></xs:sequence>
      <xs:attribute name="ba" type="xs:boolean"/>
    </xs:complexType>)";
  const char *derived = R"(
    <xs:complexType name="Derived"><xs:complexContent>
      <xs:extension base="Base">
        <xs:sequence><xs:element name="d1"/></xs:sequence>
        <xs:attribute name="da" type="xs:int"/>
      </xs:extension></xs:complexContent>
    </xs:complexType>)";
  const char *element = R"(<xs:element name="e" type="Derived"/>)";
  // The element comes first in both rounds, so Derived is always used before its definition. Only
  // the order of Base and Derived changes, and the expected result is the same for both.
  for (bool baseFirst : {true, false}) {
    Project p;
    XsdParser parser;
    std::string body = std::string(element) + (baseFirst ? base : derived) +
                       (baseFirst ? derived : base);
    ASSERT_EQ(ImportSchemaText(Schema(body), p, parser), 0);
    EXPECT_EQ(Shape(p), "e(b1,d1)") << baseFirst;
    const StructNode *e = test::NodeNamed(p, "e");
    // The count is the leading row plus one attribute from each type. The base's attribute comes
    // first, just as its child b1 comes before d1.
    ASSERT_EQ(e->AttributeCount(), 3u);
    EXPECT_EQ(e->Attribute(1).AttrName, "ba");
    EXPECT_EQ(e->Attribute(2).AttrName, "da");
  }
}

TEST(XsdParserTest, SimpleContentAndDerivedSimpleTypes) {
  Project p;
  XsdParser parser;
  // Small restricts Count, which is defined after it, and Amount extends Small in turn. The bounds
  // of amount therefore have to travel through two simple types and one complex type.
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:element name="prices"><xs:complexType><xs:sequence>
      <xs:element name="price">
        <xs:complexType><xs:simpleContent>
          <xs:extension base="xs:decimal"><xs:attribute name="currency" type="xs:string"/></xs:extension>
        </xs:simpleContent></xs:complexType>
      </xs:element>
      <xs:element name="qty" type="Small"/>
      <xs:element name="amount" type="Amount"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:simpleType name="Small"><xs:restriction base="Count">
      <xs:maxExclusive value="10"/></xs:restriction></xs:simpleType>
    <xs:simpleType name="Count"><xs:restriction base="xs:int">
      <xs:minInclusive value="1"/><xs:maxInclusive value="500"/></xs:restriction></xs:simpleType>
    <xs:complexType name="Amount"><xs:simpleContent>
      <xs:extension base="Small"><xs:attribute name="unit"/></xs:extension>
    </xs:simpleContent></xs:complexType>)"),
                             p, parser), 0);
  EXPECT_EQ(Shape(p), "prices(price,qty,amount)");
  // With simple content the extension's base describes the element's own value, so it ends up in
  // $VALUE$, while the attribute gets a row of its own.
  EXPECT_EQ(RowOptions(p, "price", "$VALUE$"), "$RFloat(0,1000000,0)");
  EXPECT_EQ(RowOptions(p, "price", "currency"), "A{1:3}");
  // The derived bound replaces the base's on its side only.
  EXPECT_EQ(RowOptions(p, "qty", "$VALUE$"), "$Rint(1,9)");
  EXPECT_EQ(RowOptions(p, "amount", "$VALUE$"), "$Rint(1,9)");
}

TEST(XsdParserTest, GroupsAndAttributeGroupsExpandAtTheirReference) {
  Project p;
  XsdParser parser;
  // Early is defined before the type that refers to it, Late and When after their references. Both
  // directions must expand alike, and When is reached only through Stamp, one attribute group
  // inside another.
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:group name="Early"><xs:sequence>
      <xs:element name="g1"/><xs:element name="g2"/></xs:sequence></xs:group>
    <xs:attributeGroup name="Stamp">
      <xs:attribute name="by" type="xs:string"/>
      <xs:attributeGroup ref="When"/>
    </xs:attributeGroup>
    <xs:complexType name="T">
      <xs:sequence>
        <xs:element name="first"/>
        <xs:group ref="Early"/>
        <xs:group ref="Late"/>
      </xs:sequence>
      <xs:attribute name="own"/>
      <xs:attributeGroup ref="Stamp"/>
    </xs:complexType>
    <xs:element name="root" type="T"/>
    <xs:group name="Late"><xs:choice>
      <xs:element name="c1"/><xs:element name="c2"/></xs:choice></xs:group>
    <xs:attributeGroup name="When"><xs:attribute name="at" type="xs:dateTime"/></xs:attributeGroup>)"),
                             p, parser), 0);
  EXPECT_EQ(parser.errorText, "");
  // The members of a group join the parent directly, without a node for the group. Late is a
  // choice, so only its first alternative c1 is built.
  EXPECT_EQ(Shape(p), "root(first,g1,g2,c1)");
  const StructNode *root = test::NodeNamed(p, "root");
  // The leading row is followed by own, then by the contents of Stamp in order, with the nested
  // When expanded where it is referred to.
  ASSERT_EQ(root->AttributeCount(), 4u);
  EXPECT_EQ(root->Attribute(1).AttrName, "own");
  EXPECT_EQ(root->Attribute(2).AttrName, "by");
  EXPECT_EQ(root->Attribute(3).AttrName, "at");
  EXPECT_EQ(root->Attribute(3).AttrOpt, "$RDate(YYYY-MM-DD)T$RTime(HH:MM:SS)");
}

TEST(XsdParserTest, UnresolvedReferencesAreKeptAndParsingGoesOn) {
  Project p;
  XsdParser parser;
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:element name="r"><xs:complexType>
      <xs:sequence><xs:group ref="Nowhere"/><xs:element name="x"/></xs:sequence>
      <xs:attributeGroup ref="NoAttrs"/>
    </xs:complexType></xs:element>)"),
                             p, parser), 0);
  // The unresolved group adds nothing to the tree, and the element after it is still read.
  EXPECT_EQ(Shape(p), "r(x)");
  // Records are checked in order; the last unresolved one stays.
  EXPECT_EQ(parser.errorText, "Unresolved AttributeGroup reference to 'NoAttrs'");

  Project q;
  // Here the group reference stands directly in the complex type, without a sequence around it.
  // The parser is the one used above, so the check also shows that the earlier message has been
  // replaced.
  ASSERT_EQ(ImportSchemaText(Schema(R"(<xs:complexType name="T">
      <xs:group ref="Gone"/></xs:complexType><xs:element name="e" type="T"/>)"),
                             q, parser), 0);
  EXPECT_EQ(parser.errorText, "Unresolved Group reference to 'Gone'");
  EXPECT_EQ(Shape(q), "e");
}

TEST(XsdParserTest, ChoicesNestedCompositorsListsAndWildcards) {
  Project p;
  XsdParser parser;
  // The number of items in a list is drawn at random. The seed keeps the run repeatable, and the
  // checks on the two list elements hold for any number of copies.
  RandomSeed(3);
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:element name="r"><xs:complexType><xs:sequence>
      <xs:choice><xs:element name="a"/><xs:element name="b"/><xs:element name="c"/></xs:choice>
      <xs:sequence><xs:element name="s1"/><xs:element name="s2"/></xs:sequence>
      <xs:choice>
        <xs:sequence><xs:element name="t1"/><xs:element name="t2"/></xs:sequence>
        <xs:element name="u"/>
      </xs:choice>
      <xs:any/>
      <xs:element name="sizes" type="Sizes"/>
      <xs:element name="codes"><xs:simpleType><xs:list itemType="Code"/></xs:simpleType></xs:element>
    </xs:sequence></xs:complexType></xs:element>
    <xs:simpleType name="Sizes"><xs:list itemType="xs:unsignedByte"/></xs:simpleType>
    <xs:simpleType name="Code"><xs:restriction base="xs:string">
      <xs:enumeration value="K1"/></xs:restriction></xs:simpleType>)"),
                             p, parser), 0);
  // A choice contributes its first alternative: a from the first one, and the whole sequence t1,
  // t2 from the second. A nested sequence is flattened into its parent, and the wildcard yields no
  // node.
  EXPECT_EQ(Shape(p), "r(a,s1,s2,t1,t2,sizes,codes)");
  std::string sizes = RowOptions(p, "sizes", "$VALUE$");
  // "$Rint(0,255)" is exactly 12 characters long, so this compares the first item and ignores how
  // many follow.
  EXPECT_EQ(sizes.substr(0, 12), "$Rint(0,255)");
  std::string codes = RowOptions(p, "codes", "$VALUE$");
  EXPECT_EQ(codes.substr(0, 4), "<K1>");
  // This tests single characters, not the whole item: anything besides <, K, 1, > and a space
  // fails, which rules out a foreign separator or an unresolved type name.
  EXPECT_EQ(codes.find_first_not_of("<K1> "), std::string::npos) << codes;
}

TEST(XsdParserTest, RecursionStopsAtTheRepeatedDefinition) {
  Project p;
  XsdParser parser;
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:element name="part"><xs:complexType><xs:sequence>
      <xs:element name="label" type="xs:string"/>
      <xs:element ref="part" minOccurs="0"/>
      <xs:element name="tree" type="Tree"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:complexType name="Tree"><xs:sequence>
      <xs:element name="leaf"/>
      <xs:element name="sub" type="Tree" minOccurs="0"/>
      <xs:group ref="Loop"/>
    </xs:sequence></xs:complexType>
    <xs:group name="Loop"><xs:sequence>
      <xs:element name="inLoop"/><xs:group ref="Loop"/></xs:sequence></xs:group>
    <xs:complexType name="Circle"><xs:complexContent><xs:extension base="Circle"/></xs:complexContent></xs:complexType>
    <xs:element name="round" type="Circle"/>)"),
                             p, parser), 0);
  // Each loop is cut where a definition would be entered again. Inside part the reference to part
  // yields no node, inside Tree the element sub is dropped, and Loop adds inLoop once. Circle
  // extends itself, so round is left without children.
  EXPECT_EQ(Shape(p), "part(label,tree(leaf,inLoop)),round");
}

// Each level doubles the one below: without limits this would be 2^40 nodes.
TEST(XsdParserTest, ExponentialExpansionIsCut) {
  std::string body = R"(<xs:group name="G0"><xs:sequence><xs:element name="x"/></xs:sequence></xs:group>)";
  // Each group names the one below it twice, so the text grows by one short line per level while
  // the number of x elements doubles: 2 in G1, 4 in G2, 8 in G3.
  for (int i = 1; i <= 40; ++i)
    body += "<xs:group name=\"G" + std::to_string(i) +
            "\"><xs:sequence><xs:group ref=\"G" + std::to_string(i - 1) +
            "\"/><xs:group ref=\"G" + std::to_string(i - 1) +
            "\"/></xs:sequence></xs:group>";
  body += R"(<xs:element name="top"><xs:complexType><xs:group ref="G40"/></xs:complexType></xs:element>)";
  Project p;
  XsdParser parser;
  ASSERT_EQ(ImportSchemaText(Schema(body), p, parser), 0);
  // The project holds exactly the limit, no node more. The status is still 0, so a caller learns
  // only from errorText that the tree is incomplete.
  EXPECT_EQ(p.nodes.size(), XsdParser::kMaxBuiltEntries);
  EXPECT_NE(parser.errorText.find("cut"), std::string::npos);
}

TEST(XsdParserTest, DeepSchemasFailOrCutWithoutOverflow) {
  // Nested anonymous types far beyond the reading limit.
  std::string deep;
  // Start and end tags come from separate loops, so the elements nest 5000 levels deep instead of
  // following one another.
  for (int i = 0; i < 5000; ++i)
    deep += "<xs:element name=\"e\"><xs:complexType><xs:sequence>";
  for (int i = 0; i < 5000; ++i)
    deep += "</xs:sequence></xs:complexType></xs:element>";
  Project p;
  XsdParser parser;
  // ImportSchemaText returns -2 when the reader rejects the text, so -1 shows that the document
  // was read and the parser refused its depth.
  EXPECT_EQ(ImportSchemaText(Schema(deep), p, parser), -1);
  EXPECT_NE(parser.errorText.find("deep"), std::string::npos);

  // A long chain of named types, each used by the one before.
  std::string chain = "<xs:element name=\"top\" type=\"T0\"/>";
  // Each type is shallow as text, so the limit on nested reading is not met. The depth arises only
  // when type names are followed, and that shortens the tree instead of failing the import.
  for (int i = 0; i < 5000; ++i)
    chain += "<xs:complexType name=\"T" + std::to_string(i) +
             "\"><xs:sequence><xs:element name=\"n\" type=\"T" +
             std::to_string(i + 1) + "\"/></xs:sequence></xs:complexType>";
  Project q;
  ASSERT_EQ(ImportSchemaText(Schema(chain), q, parser), 0);
  EXPECT_NE(parser.errorText.find("cut"), std::string::npos);
  // The bound is loose on purpose: the exact depth may change, but a limit that leaves 100 nodes
  // or fewer would fail here.
  EXPECT_GT(q.nodes.size(), 100u);
}

TEST(XsdParserTest, UnreferencedGlobalElements) {
  Project p;
  XsdParser parser;
  ASSERT_EQ(ImportSchemaText(Schema(R"(
    <xs:element name="comment" type="xs:string"/>
    <xs:element name="node"><xs:complexType><xs:sequence>
      <xs:element ref="node" minOccurs="0"/><xs:element ref="comment"/>
    </xs:sequence></xs:complexType></xs:element>
    <xs:element name="doc"><xs:complexType><xs:sequence>
      <xs:element name="body" type="Body"/></xs:sequence></xs:complexType></xs:element>
    <xs:complexType name="Body"><xs:sequence><xs:element ref="comment"/></xs:sequence></xs:complexType>)"),
                             p, parser), 0);
  // node refers only to itself, so nothing else uses it.
  EXPECT_EQ(parser.UnreferencedGlobalElements(), (std::vector<size_t>{1, 2}));
}

} // namespace
} // namespace bm
