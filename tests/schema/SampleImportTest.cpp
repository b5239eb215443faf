/*
 * Turns sample XML documents into project nodes and checks the tree, the numbering and the
 * generator guessed for each row. Text goes through XmlDocumentReader, and its document element is
 * handed to ImportSampleElement with parent 0, the top level. Row 0 of a node describes the
 * element's text and the rows after it the attributes in document order. Failures of the reader
 * are tested on their own at the end.
 */
#include <gtest/gtest.h>

#include <string>

#include "project/Project.h"
#include "schema/SampleImport.h"
#include "schema/SchemaTestUtil.h"
#include "shared/XmlDocumentReader.h"

namespace bm {
namespace {

using test::Shape;

void ImportText(const std::string &xml, Project &project) {
  XmlDocumentReader reader;
  // A failed ASSERT leaves only this helper, so the calling test goes on with a project that has
  // no nodes.
  ASSERT_EQ(reader.LoadText(xml), 0) << reader.errorDescription;
  ImportSampleElement(project, 0, reader.DocumentElement());
}

TEST(SampleImportTest, ShapeRowsAndNumberingFollowTheDocument) {
  Project project;
  ImportText(R"(<?xml version="1.0"?>
<!-- comment -->
<orders xmlns="urn:orders" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance"
        xsi:noNamespaceSchemaLocation="orders.xsd">
  <?pi ignored?>
  <item sku="beef" count="42"><name>Lamp</name></item>
  <item sku="12" count="0"/>
  <item/>
  <x:note xmlns:x="urn:x">  </x:note>
</orders>)",
             project);
  // Comments and processing instructions give no nodes. Repeated elements are not merged: three
  // items stay three nodes, each with Repeat 1.
  EXPECT_EQ(Shape(project), "orders(item(name),item,item,x:note)");
  for (size_t i = 0; i < project.nodes.size(); ++i) {
    EXPECT_EQ(project.nodes[i]->ID, static_cast<int>(i) + 1);
    EXPECT_EQ(project.nodes[i]->Repeat, 1u);
  }
  const StructNode &orders = *project.nodes[0];
  // The text row plus three attributes, as namespace declarations count like any other attribute.
  ASSERT_EQ(orders.AttributeCount(), 4u);
  EXPECT_EQ(orders.Attribute(1).AttrName, "xmlns");
  EXPECT_EQ(orders.Attribute(1).AttrGen, 2); // an ordinary attribute
  // "urn:orders" has 10 characters and is neither a number nor hex text.
  EXPECT_EQ(orders.Attribute(1).AttrOpt, "A{1:10}");
  EXPECT_EQ(orders.Attribute(2).AttrName, "xmlns:xsi");
  EXPECT_EQ(orders.Attribute(2).AttrGen, 1);
  EXPECT_EQ(orders.Attribute(2).AttrOpt, "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_EQ(orders.Attribute(3).AttrOpt, "orders.xsd");

  const StructNode &item = *project.nodes[1];
  // "beef" is made of hex digits only, so it gives X with its length 4, while "42" in the next row
  // is a number.
  EXPECT_EQ(item.Attribute(1).AttrOpt, "X{1:4}");
  EXPECT_EQ(item.Attribute(2).AttrOpt, "$RInt()");
  for (const auto &node : project.nodes)
    for (const auto &row : node->attributes)
      EXPECT_EQ(row->AttrFill, 100);

  // Element text includes the descendants' text; layout blanks are none.
  EXPECT_EQ(orders.Attribute(0).AttrGen, 2);
  EXPECT_EQ(orders.Attribute(0).AttrOpt, "A{1:4}");
  EXPECT_EQ(project.nodes[2]->Attribute(0).AttrOpt, "A{1:4}"); // name: Lamp
  // Indexes 3 and 4 are the items without content, and 5 is the note that holds nothing but
  // blanks.
  for (int empty : {3, 4, 5}) {
    EXPECT_EQ(project.nodes[empty]->Attribute(0).AttrGen, 0) << empty;
    EXPECT_EQ(project.nodes[empty]->Attribute(0).AttrOpt, "") << empty;
  }
}

TEST(SampleImportTest, MixedAndCDataTextJoinsInDocumentOrder) {
  Project project;
  ImportText("<r><a>12<b>3</b><![CDATA[4]]></a><year>1999</year><c>ab <d>cd</d></c></r>",
             project);
  EXPECT_EQ(Shape(project), "r(a(b),year,c(d))");
  // "1234" and "ab cd" come from the element and its descendants.
  EXPECT_EQ(project.nodes[1]->Attribute(0).AttrOpt, "$RInt()");
  // The name "year" decides here, before the value 1999 is looked at.
  EXPECT_EQ(project.nodes[3]->Attribute(0).AttrOpt, "$Rint(1950,2050)");
  EXPECT_EQ(project.nodes[4]->Attribute(0).AttrOpt, "A{1:5}");
  // The joined text starts with digits, which is enough for the number generator.
  EXPECT_EQ(project.nodes[0]->Attribute(0).AttrOpt, "$RInt()"); // "12341999ab cd"
}

TEST(SampleImportTest, DeepNestingIsImportedIteratively) {
  // Deep enough that a function calling itself once per level could run out of stack.
  constexpr int kDepth = 10000;
  std::string xml;
  for (int i = 0; i < kDepth; ++i)
    xml += "<n>";
  xml += "7";
  for (int i = 0; i < kDepth; ++i)
    xml += "</n>";
  Project project;
  ImportText(xml, project);
  ASSERT_EQ(project.nodes.size(), static_cast<size_t>(kDepth));
  // The innermost node has ID 10000, and its parent is the node made just before it.
  EXPECT_EQ(project.nodes.back()->Parent, kDepth - 1);
  // The 7 stands in the innermost element but counts as text of the outermost one too.
  EXPECT_EQ(project.nodes.front()->Attribute(0).AttrOpt, "$RInt()");
}

TEST(SampleImportTest, ReaderReportsReasonAndPosition) {
  XmlDocumentReader reader;
  // The end tag does not match the open <b>, and the reported position is in the second line,
  // where that tag stands.
  EXPECT_NE(reader.LoadText("<a>\n  <b></a>"), 0);
  EXPECT_NE(reader.errorDescription.find("line 2, column"), std::string::npos)
      << reader.errorDescription;
  EXPECT_NE(reader.LoadText("just text"), 0);
  EXPECT_FALSE(reader.errorDescription.empty());
  EXPECT_NE(reader.Load("/nonexistent/brindlemark/sample.xml"), 0);
  EXPECT_NE(reader.errorDescription.find("sample.xml"), std::string::npos);
}

} // namespace
} // namespace bm
