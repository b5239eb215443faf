// XsdParser: reads an XML Schema document into SchemaItem records and
// builds the project's node tree from its global element declarations.
//
// Parse records declarations without resolving references between them;
// Build resolves types, extension bases, element, group and attribute-group
// references when it expands them, so the document order of definitions
// does not matter. A definition that is already being expanded further up
// the current path is not expanded again, which ends recursive schemas.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <pugixml.hpp>

#include "schema/SchemaItem.h"

namespace bm {

class Project;

class XsdParser {
public:
  // Nested schema elements Parse accepts before it gives up.
  static constexpr int kMaxSchemaDepth = 1000;
  // Nodes plus rows one Build may create; expansion stops beyond it.
  static constexpr size_t kMaxBuiltEntries = 200000;
  // Nested expansions (elements, compositors, references) one Build follows.
  static constexpr int kMaxBuildDepth = 2000;

  // Reads the schema rooted at `schema`; 0 when the records can be built,
  // -1 with errorText set otherwise.
  int Parse(pugi::xml_node schema);

  // Creates one top-level node (below `parentId`) per global element, in
  // document order, and their subtrees. Returns 0, or 1 when the expansion
  // was cut at one of the limits above (errorText says which).
  int Build(Project &project, int parentId = 0);

  // Position in `definitions` of the first entry whose name equals `name`
  // ignoring letter case, else -1.
  int FindDefinition(std::string_view name) const;
  // Same for attribute-group definitions.
  int FindAttributeGroup(std::string_view name) const;

  // Positions in `globalElements` of the elements that no declaration other
  // than their own refers to, in document order.
  std::vector<size_t> UnreferencedGlobalElements() const;
  // The node ID Build gave each global element (0 when none was made).
  const std::vector<int> &TopLevelNodes() const { return topLevelNodes; }

  std::string errorText; // last failure or unresolved reference
  std::vector<SchemaItem> definitions;      // complexType, simpleType, group
  std::vector<SchemaItem> attributeGroups;  // attributeGroup definitions
  std::vector<SchemaItem> globalElements;
  std::vector<SchemaAttribute> globalAttributes;

private:
  // Reading. Each handler fills `target`.
  void ReadElement(pugi::xml_node node, SchemaItem &target);
  void ReadComplexType(pugi::xml_node node, SchemaItem &target);
  void ReadSimpleType(pugi::xml_node node, SchemaItem &target);
  void ReadAttribute(pugi::xml_node node, SchemaAttribute &target);
  // Reads an attribute declaration and appends it to target's rows.
  void AppendAttribute(pugi::xml_node node, SchemaItem &target);
  void ReadGroup(pugi::xml_node node, SchemaItem &target);
  void ReadGroupReference(pugi::xml_node node, std::vector<SchemaItem> &into);
  void ReadAttributeGroupDefinition(pugi::xml_node node, SchemaItem &target);
  void ReadAttributeGroupReference(pugi::xml_node node, SchemaItem &target);
  void ReadSequence(pugi::xml_node node, SchemaItem &target);
  void ReadChoice(pugi::xml_node node, SchemaItem &target);
  // The particles of a sequence or choice; `choices` admits nested choices.
  void ReadParticles(pugi::xml_node node, std::vector<SchemaItem> &into,
                     bool choices);
  void ReadAll(pugi::xml_node node, SchemaItem &target);
  void ReadComplexContent(pugi::xml_node node, SchemaItem &target);
  void ReadSimpleContent(pugi::xml_node node, SchemaItem &target);
  void ReadExtension(pugi::xml_node node, SchemaItem &target, bool complex);
  void ReadFacets(pugi::xml_node restriction, SchemaFacets &facets);
  bool EnterNested();
  void LeaveNested() { --nesting; }
  void ReportUnresolvedReferences();
  void ReportUnresolved(const SchemaItem &item);

  // Building.
  void BuildItem(int parentId, const SchemaItem &item);
  void BuildElement(int parentId, const std::string &name,
                    const SchemaItem &element);
  void ExpandDefinition(int parentId, const SchemaItem &definition);
  int MakeNode(int parentId, const std::string &name,
               const SchemaItem &definition);
  void CollectAttributes(const SchemaItem &definition, class StructNode &node);
  void AddAttributeRow(const SchemaAttribute &attribute, StructNode &node);
  SchemaFacets EffectiveFacets(const SchemaItem &item, int hops = 0) const;
  std::string ExpressionOf(const SchemaItem &item) const;
  const SchemaItem *FindGlobalElement(std::string_view name) const;
  const SchemaItem *FindAttributeGroupItem(std::string_view name) const;
  bool Spend();
  bool WithinDepth();
  bool OnPath(const SchemaItem *definition) const;
  void Cut(const std::string &why);

  int nesting = 0;
  bool tooDeep = false;

  Project *project = nullptr;
  std::unordered_set<const SchemaItem *> path; // definitions being expanded
  std::vector<int> topLevelNodes;
  size_t builtEntries = 0;
  int buildDepth = 0;
  bool cut = false;
};

} // namespace bm
