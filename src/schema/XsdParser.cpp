/*
 * Turns a schema's XML tree into records held by name, then turns those records into project nodes
 * and attribute rows. Parse sends each schema-level child to a Read handler, and the handlers call
 * one another downwards, appending to the record they are given. Build starts from the global
 * elements: BuildElement picks the record that describes an element, MakeNode creates the node
 * with its rows, and ExpandDefinition and BuildItem recurse into the content. The build methods
 * share `path`, which holds addresses of records, so the record lists must not change while Build
 * runs. Parse has to come first, since Build works only from the lists it filled.
 */
#include "schema/XsdParser.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "project/Project.h"
#include "schema/GeneratorPreset.h"
#include "schema/SchemaTypeMapping.h"
#include "shared/CLog.h"
#include "shared/TextCase.h"

namespace bm {
namespace {

bool Is(pugi::xml_node node, std::string_view bareName) {
  return MatchSchemaName(node.name(), bareName);
}

// A declaration attribute found by walking the attribute list and comparing
// names ignoring letter case.
std::string AttributeIgnoringCase(pugi::xml_node node, std::string_view name) {
  // The first matching attribute wins. A missing attribute and an empty one both come back as an
  // empty string, and callers treat the two alike.
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
    if (EqualsIgnoringCase(a.name(), name))
      return a.value();
  return {};
}

// pugixml returns an empty attribute handle for an unknown name, and its value() is "", so no
// presence check is needed here.
std::string AttributeExact(pugi::xml_node node, const char *name) {
  return node.attribute(name).value();
}

// Element children only; text, comments and instructions are skipped.
template <typename Visit> void ForEachElement(pugi::xml_node node, Visit visit) {
  for (pugi::xml_node child = node.first_child(); child;
       child = child.next_sibling())
    if (child.type() == pugi::node_element)
      visit(child);
}

// strtol stops at the first character that is not a digit, so "12abc" gives 12 and text without a
// leading number gives 0. Values out of range are clamped instead of wrapped: "40000" becomes
// 32767.
int16_t LeadingInt16(const std::string &text) {
  long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT16_MAX)
    return INT16_MAX;
  if (value < INT16_MIN)
    return INT16_MIN;
  return static_cast<int16_t>(value);
}

// Replaces only the first %s, by plain text substitution, so a percent sign inside a schema name
// is never taken as a format directive.
std::string Format(const char *shape, const std::string &value) {
  std::string out(shape);
  size_t at = out.find("%s");
  if (at != std::string::npos)
    out.replace(at, 2, value);
  return out;
}

} // namespace

// ---------------------------------------------------------------- reading

bool XsdParser::EnterNested() {
  // The counter rises only on success, so a refused call must not be paired with LeaveNested. The
  // flag stays set until the next Parse, which lets the handlers simply return while Parse reports
  // the failure at the end.
  if (nesting >= kMaxSchemaDepth) {
    tooDeep = true;
    return false;
  }
  ++nesting;
  return true;
}

// Guards a handler for the rest of its scope. The Leave object is declared after the check, so its
// destructor undoes only a successful entry, on whichever return the handler takes. The bare
// return limits the macro to void functions. Depth counts guarded handler calls, not XML tags: an
// element with an inline complexType holding a sequence uses three levels, for ReadElement,
// ReadComplexType and ReadParticles.
#define NESTED_OR_RETURN()                                                     \
  if (!EnterNested())                                                          \
    return;                                                                    \
  struct Leave {                                                               \
    XsdParser *p;                                                              \
    ~Leave() { p->LeaveNested(); }                                             \
  } leave{this};

int XsdParser::Parse(pugi::xml_node schema) {
  definitions.clear();
  attributeGroups.clear();
  globalElements.clear();
  globalAttributes.clear();
  nesting = 0;
  tooDeep = false;

  // An empty node handle, as from a document without a root, is refused here together with a root
  // of another name.
  if (!schema || !Is(schema, "schema")) {
    errorText = "Could not find 'schema' root item.";
    return -1;
  }

  // Definitions first, from the last child to the first.
  for (pugi::xml_node child = schema.last_child(); child;
       child = child.previous_sibling()) {
    if (child.type() != pugi::node_element)
      continue;
    if (Is(child, "element") || Is(child, "annotation") ||
        Is(child, "include") || Is(child, "import"))
      continue;
    if (Is(child, "complexType")) {
      SchemaItem item(SchemaItem::Kind::ComplexType);
      ReadComplexType(child, item);
      definitions.push_back(std::move(item));
    } else if (Is(child, "simpleType")) {
      SchemaItem item(SchemaItem::Kind::SimpleType);
      ReadSimpleType(child, item);
      definitions.push_back(std::move(item));
    } else if (Is(child, "attribute")) {
      SchemaAttribute item(SchemaItem::Kind::Attribute);
      ReadAttribute(child, item);
      globalAttributes.push_back(std::move(item));
    } else if (Is(child, "attributeGroup")) {
      SchemaItem item(SchemaItem::Kind::AttributeGroup);
      ReadAttributeGroupDefinition(child, item);
      if (!item.name.empty())
        attributeGroups.push_back(std::move(item));
    } else if (Is(child, "group")) {
      SchemaItem item(SchemaItem::Kind::Group);
      ReadGroup(child, item);
      definitions.push_back(std::move(item));
    } else {
      // An unknown schema-level element ends the whole parse, unlike unknown elements deeper down,
      // which the handlers skip. Records read up to this point stay in the lists.
      errorText = Format("Found unrecognized schema item '%s'.", child.name());
      return -1;
    }
  }

  // Then the global elements, in document order.
  ForEachElement(schema, [&](pugi::xml_node child) {
    if (Is(child, "element")) {
      SchemaItem item(SchemaItem::Kind::Element);
      ReadElement(child, item);
      globalElements.push_back(std::move(item));
    }
  });

  // Tested before the reference check, because records cut off at the depth limit are incomplete.
  if (tooDeep) {
    errorText = "The schema nests its declarations more than " +
                std::to_string(kMaxSchemaDepth) + " levels deep.";
    return -1;
  }
  // An unresolved reference does not fail the parse: it is logged and left in errorText while the
  // result is still 0. Build then adds nothing for that reference.
  ReportUnresolvedReferences();
  return 0;
}

void XsdParser::ReadElement(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  target.kind = SchemaItem::Kind::Element;
  target.name = AttributeIgnoringCase(node, "name");
  target.facets.type = AttributeIgnoringCase(node, "type");
  target.ref = AttributeIgnoringCase(node, "ref");
  // A named type or a reference settles the content, so inline children are not read. Otherwise
  // the inline type is read into the element's own record, which then serves as its own definition
  // in BuildElement.
  if (!target.facets.type.empty() || !target.ref.empty())
    return;
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "complexType")) {
      ReadComplexType(child, target);
    } else if (Is(child, "simpleType")) {
      ReadSimpleType(child, target);
    } else if (Is(child, "attribute")) {
      AppendAttribute(child, target);
    }
  });
}

void XsdParser::ReadComplexType(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  std::string name = AttributeIgnoringCase(node, "name");
  // An inline type normally has no name. Assigning only a non-empty one keeps the name ReadElement
  // has already stored in the same record.
  if (!name.empty())
    target.name = name;
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "sequence"))
      ReadSequence(child, target);
    else if (Is(child, "choice"))
      ReadChoice(child, target);
    else if (Is(child, "simpleContent"))
      ReadSimpleContent(child, target);
    else if (Is(child, "complexContent"))
      ReadComplexContent(child, target);
    else if (Is(child, "attributeGroup"))
      ReadAttributeGroupReference(child, target);
    else if (Is(child, "all"))
      ReadAll(child, target);
    else if (Is(child, "group"))
      ReadGroupReference(child, target.children);
    else if (Is(child, "attribute")) {
      AppendAttribute(child, target);
    }
  });
}

void XsdParser::ReadSimpleType(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  std::string name = AttributeIgnoringCase(node, "name");
  if (!name.empty())
    target.name = name;
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "restriction")) {
      // The restriction's base goes into the same field as an element's type attribute, so
      // EffectiveFacets can follow both kinds of link in one way.
      target.facets.type = AttributeIgnoringCase(child, "base");
      ReadFacets(child, target.facets);
    } else if (Is(child, "union")) {
      target.facets.memberTypes = AttributeExact(child, "memberTypes");
    } else if (Is(child, "list")) {
      target.facets.itemType = AttributeExact(child, "itemType");
    }
  });
}

void XsdParser::ReadFacets(pugi::xml_node restriction, SchemaFacets &f) {
  ForEachElement(restriction, [&](pugi::xml_node facet) {
    std::string value = AttributeExact(facet, "value");
    if (Is(facet, "pattern")) {
      f.pattern = value;
    } else if (Is(facet, "enumeration")) {
      f.enumerations.push_back(value);
    } else if (Is(facet, "length")) {
      // A fixed length is stored as equal bounds: length 5 gives minLength "5" and maxLength "5".
      f.minLength = f.maxLength = value;
      f.hasMinLength = f.hasMaxLength = true;
    } else if (Is(facet, "minLength")) {
      f.minLength = value;
      f.hasMinLength = true;
    } else if (Is(facet, "maxLength")) {
      f.maxLength = value;
      f.hasMaxLength = true;
    } else if (Is(facet, "minInclusive")) {
      f.minInclusive = value;
    } else if (Is(facet, "maxInclusive")) {
      f.maxInclusive = value;
    } else if (Is(facet, "minExclusive")) {
      f.minExclusive = value;
    } else if (Is(facet, "maxExclusive")) {
      f.maxExclusive = value;
    } else if (Is(facet, "fractionDigits")) {
      // The separate flag tells a declared 0, which allows no fraction digits, from a facet that
      // was never given.
      f.fractionDigits = LeadingInt16(value);
      f.hasFractionDigits = true;
    } else if (Is(facet, "totalDigits")) {
      f.totalDigits = LeadingInt16(value);
      f.hasTotalDigits = true;
    }
  });
}

void XsdParser::ReadAttribute(pugi::xml_node node, SchemaAttribute &target) {
  NESTED_OR_RETURN();
  target.kind = SchemaItem::Kind::Attribute;
  target.name = AttributeIgnoringCase(node, "name");
  target.facets.type = AttributeIgnoringCase(node, "type");
  target.ref = AttributeExact(node, "ref");
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "simpleType"))
      ReadSimpleType(child, target);
  });
}

void XsdParser::ReadGroup(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  std::string ref = AttributeExact(node, "ref");
  if (!ref.empty()) {
    // A reference at schema level names no definition of its own; it is
    // checked with the others once everything is read.
    target.kind = SchemaItem::Kind::GroupRef;
    // Only the reference is kept and the children are not visited. The record has no name.
    target.ref = ref;
    return;
  }
  target.name = AttributeExact(node, "name");
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "element")) {
      SchemaItem element(SchemaItem::Kind::Element);
      ReadElement(child, element);
      target.children.push_back(std::move(element));
    } else if (Is(child, "sequence")) {
      ReadSequence(child, target);
    } else if (Is(child, "choice")) {
      ReadChoice(child, target);
    } else if (Is(child, "all")) {
      ReadAll(child, target);
    }
  });
}

void XsdParser::ReadGroupReference(pugi::xml_node node,
                                   std::vector<SchemaItem> &into) {
  SchemaItem item(SchemaItem::Kind::GroupRef);
  item.ref = AttributeExact(node, "ref");
  if (item.ref.empty()) {
    // An inline group without ref is read like a definition and expanded
    // where it stands.
    ReadGroup(node, item);
    // ReadGroup has filled the item as a definition, but no lookup could find it by name. As a
    // nameless Sequence, BuildItem expands its content directly below the current parent.
    item.kind = SchemaItem::Kind::Sequence;
    item.name.clear();
  }
  into.push_back(std::move(item));
}

void XsdParser::ReadAttributeGroupDefinition(pugi::xml_node node,
                                             SchemaItem &target) {
  NESTED_OR_RETURN();
  target.name = AttributeExact(node, "name");
  if (target.name.empty()) {
    // A schema-level reference: checked, recorded nowhere.
    SchemaItem ignored(SchemaItem::Kind::AttributeGroup);
    ReadAttributeGroupReference(node, ignored);
    ReportUnresolved(ignored.attributes.front());
    return;
  }
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "attribute")) {
      AppendAttribute(child, target);
    } else if (Is(child, "attributeGroup")) {
      ReadAttributeGroupReference(child, target);
    }
  });
}

void XsdParser::AppendAttribute(pugi::xml_node node, SchemaItem &target) {
  SchemaAttribute attribute(SchemaItem::Kind::Attribute);
  ReadAttribute(node, attribute);
  target.attributes.push_back(std::move(attribute));
}

void XsdParser::ReadAttributeGroupReference(pugi::xml_node node,
                                            SchemaItem &target) {
  // References go into the same list as plain attributes, so CollectAttributes can put the group's
  // rows at the place where the reference stood.
  SchemaAttribute item(SchemaItem::Kind::AttributeGroupRef);
  item.ref = AttributeExact(node, "ref");
  target.attributes.push_back(std::move(item));
}

// The members land directly in the target's children, so a type's outermost sequence gets no
// record of its own. Only sequences nested inside another particle do.
void XsdParser::ReadSequence(pugi::xml_node node, SchemaItem &target) {
  ReadParticles(node, target.children, /*choices=*/true);
}

void XsdParser::ReadChoice(pugi::xml_node node, SchemaItem &target) {
  // A choice directly inside a choice is not read.
  ReadParticles(node, target.alternatives, /*choices=*/false);
}

void XsdParser::ReadParticles(pugi::xml_node node,
                              std::vector<SchemaItem> &into, bool choices) {
  NESTED_OR_RETURN();
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "element")) {
      SchemaItem item(SchemaItem::Kind::Element);
      ReadElement(child, item);
      into.push_back(std::move(item));
    } else if (choices && Is(child, "choice")) {
      SchemaItem item(SchemaItem::Kind::Choice);
      ReadChoice(child, item);
      into.push_back(std::move(item));
    } else if (Is(child, "sequence")) {
      // A nested sequence must stay one entry. In a choice between sequence(a, b) and c, the first
      // alternative is then the whole sequence, and the build yields a and b; flattened, it would
      // yield a alone.
      SchemaItem item(SchemaItem::Kind::Sequence);
      ReadSequence(child, item);
      into.push_back(std::move(item));
    } else if (Is(child, "group")) {
      ReadGroupReference(child, into);
    } else if (Is(child, "any")) {
      // Recorded to hold its position, although BuildItem makes no node for it. A choice whose
      // first alternative is a wildcard therefore renders nothing.
      into.emplace_back(SchemaItem::Kind::Any);
    }
  });
}

void XsdParser::ReadAll(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "element")) {
      SchemaItem item(SchemaItem::Kind::Element);
      ReadElement(child, item);
      target.children.push_back(std::move(item));
    }
  });
}

void XsdParser::ReadComplexContent(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "extension"))
      ReadExtension(child, target, true);
  });
}

void XsdParser::ReadSimpleContent(pugi::xml_node node, SchemaItem &target) {
  NESTED_OR_RETURN();
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "extension"))
      ReadExtension(child, target, false);
  });
}

void XsdParser::ReadExtension(pugi::xml_node node, SchemaItem &target,
                              bool complex) {
  NESTED_OR_RETURN();
  // The base's content is placed ahead of the extension's own when the
  // structure is built; here only its name is kept.
  target.base = AttributeExact(node, "base");
  ForEachElement(node, [&](pugi::xml_node child) {
    if (Is(child, "attribute")) {
      AppendAttribute(child, target);
    } else if (Is(child, "attributeGroup")) {
      ReadAttributeGroupReference(child, target);
    } else if (!complex) {
      // Leaves only the visitor for this child. The loop goes on, so attributes that follow an
      // ignored child are still read.
      return;
    } else if (Is(child, "sequence")) {
      ReadSequence(child, target);
    } else if (Is(child, "choice")) {
      ReadChoice(child, target);
    } else if (Is(child, "all")) {
      ReadAll(child, target);
    } else if (Is(child, "group")) {
      ReadGroupReference(child, target.children);
    }
  });
}

void XsdParser::ReportUnresolved(const SchemaItem &item) {
  const char *shape = nullptr;
  if (item.kind == SchemaItem::Kind::GroupRef && FindDefinition(item.ref) < 0)
    shape = "Unresolved Group reference to '%s'";
  else if (item.kind == SchemaItem::Kind::AttributeGroupRef &&
           !FindAttributeGroupItem(item.ref))
    shape = "Unresolved AttributeGroup reference to '%s'";
  if (!shape)
    return;
  errorText = Format(shape, item.ref);
  CLog::Bug(errorText, nullptr, nullptr, 0);
}

void XsdParser::ReportUnresolvedReferences() {
  // Depth-first over every record, with an explicit stack.
  std::vector<const SchemaItem *> pending;
  // Entries are pushed in reverse so that they are popped in list order. The list pushed last is
  // popped first, so global elements are checked before attribute groups and definitions. Each
  // unresolved reference overwrites errorText, so the last one visited remains there, while the
  // log receives them all.
  for (auto *list : {&definitions, &attributeGroups, &globalElements})
    for (auto it = list->rbegin(); it != list->rend(); ++it)
      pending.push_back(&*it);
  while (!pending.empty()) {
    const SchemaItem *item = pending.back();
    pending.pop_back();
    ReportUnresolved(*item);
    for (auto *list : {&item->attributes, &item->alternatives, &item->children})
      for (auto it = list->rbegin(); it != list->rend(); ++it)
        pending.push_back(&*it);
  }
}

int XsdParser::FindDefinition(std::string_view name) const {
  for (size_t i = 0; i < definitions.size(); ++i)
    if (EqualsIgnoringCase(definitions[i].name, name))
      return static_cast<int>(i);
  return -1;
}

int XsdParser::FindAttributeGroup(std::string_view name) const {
  for (size_t i = 0; i < attributeGroups.size(); ++i)
    if (EqualsIgnoringCase(attributeGroups[i].name, name))
      return static_cast<int>(i);
  return -1;
}

const SchemaItem *XsdParser::FindAttributeGroupItem(std::string_view name) const {
  int i = FindAttributeGroup(name);
  if (i >= 0)
    return &attributeGroups[i];
  // Same-named type or group definitions lend their attributes too.
  i = FindDefinition(name);
  return i >= 0 ? &definitions[i] : nullptr;
}

// Compares names exactly, unlike FindDefinition and FindAttributeGroup, which ignore letter case.
const SchemaItem *XsdParser::FindGlobalElement(std::string_view name) const {
  for (const SchemaItem &element : globalElements)
    if (element.name == name)
      return &element;
  return nullptr;
}

// An element that refers only to itself still counts as unreferenced: one reference in total minus
// one of its own leaves 0. With three in total and one of its own, two come from elsewhere and it
// is left out. The result can be empty, for example when two global elements refer to each other
// and there are no more.
std::vector<size_t> XsdParser::UnreferencedGlobalElements() const {
  // Element references per name, over all records, and those inside each
  // global element's own declaration.
  auto countRefs = [](const SchemaItem &root,
                      std::unordered_map<std::string, size_t> &counts) {
    std::vector<const SchemaItem *> pending{&root};
    while (!pending.empty()) {
      const SchemaItem *item = pending.back();
      pending.pop_back();
      if (item->kind == SchemaItem::Kind::Element && !item->ref.empty())
        ++counts[item->ref];
      for (auto *list : {&item->children, &item->alternatives})
        for (const SchemaItem &child : *list)
          pending.push_back(&child);
    }
  };
  std::unordered_map<std::string, size_t> all;
  for (const SchemaItem &d : definitions)
    countRefs(d, all);
  for (const SchemaItem &e : globalElements)
    countRefs(e, all);

  std::vector<size_t> out;
  for (size_t i = 0; i < globalElements.size(); ++i) {
    std::unordered_map<std::string, size_t> own;
    countRefs(globalElements[i], own);
    const std::string &name = globalElements[i].name;
    auto total = all.find(name);
    // The subtraction cannot go below zero, because this element's own references were also
    // counted into the total above.
    size_t fromOthers = total == all.end() ? 0 : total->second - own[name];
    if (fromOthers == 0)
      out.push_back(i);
  }
  return out;
}

// ---------------------------------------------------------------- building

int XsdParser::Build(Project &target, int parentId) {
  project = &target;
  path.clear();
  topLevelNodes.assign(globalElements.size(), 0);
  builtEntries = 0;
  buildDepth = 0;
  cut = false;
  for (size_t i = 0; i < globalElements.size() && !cut; ++i) {
    const SchemaItem &element = globalElements[i];
    // An element's node is created before its descendants, so it takes the first ID handed out
    // after this value. If LastNode has not moved, nothing was made, as for an unnamed element,
    // and the entry stays 0. Elements not reached after a cut keep 0 as well.
    int before = project->LastNode;
    // Puts the element on the path itself, so that a reference back to it from within its own
    // content is not expanded again.
    path.insert(&element);
    BuildElement(parentId, element.name, element);
    path.erase(&element);
    if (project->LastNode > before)
      topLevelNodes[i] = before + 1;
  }
  project = nullptr;
  return cut ? 1 : 0;
}

bool XsdParser::OnPath(const SchemaItem *definition) const {
  return path.count(definition) != 0;
}

void XsdParser::Cut(const std::string &why) {
  // Keeps the first cause. Later limits hit while the recursion unwinds neither replace errorText
  // nor log again.
  if (cut)
    return;
  cut = true;
  errorText = why;
  CLog::Bug(errorText, "XsdParser::Build", nullptr, 0);
}

bool XsdParser::Spend() {
  // Nodes and rows draw on the same budget. The check precedes the increment, so exactly
  // kMaxBuiltEntries entries are granted and the next request cuts the build.
  if (builtEntries >= kMaxBuiltEntries) {
    Cut("The schema expands to more than " + std::to_string(kMaxBuiltEntries) +
        " nodes and rows; the structure was cut there.");
    return false;
  }
  ++builtEntries;
  return true;
}

bool XsdParser::WithinDepth() {
  if (cut)
    return false;
  // Callers have already counted their own level through DepthScope, so level 2000 passes and
  // level 2001 cuts. BuildItem and ExpandDefinition each count one, so a nested element with
  // content uses two levels. Once the build is cut, this returns false everywhere, which winds the
  // recursion down.
  if (buildDepth > kMaxBuildDepth) {
    Cut("The schema nests its content more than " +
        std::to_string(kMaxBuildDepth) +
        " levels deep; the structure was cut there.");
    return false;
  }
  return true;
}

namespace {
// Counts one level of build nesting for the lifetime of a scope.
struct DepthScope {
  int &depth;
  explicit DepthScope(int &d) : depth(++d) {}
  ~DepthScope() { --depth; }
};
} // namespace

void XsdParser::BuildItem(int parentId, const SchemaItem &item) {
  DepthScope scope(buildDepth);
  if (!WithinDepth())
    return;
  switch (item.kind) {
  case SchemaItem::Kind::Element:
    if (item.ref.empty()) {
      BuildElement(parentId, item.name, item);
    } else if (const SchemaItem *found = FindGlobalElement(item.ref);
               found && !OnPath(found)) {
      // BuildElement adds only a named type to the path, so the referenced element has to be added
      // here. Each insert follows an OnPath check, so the matching erase never removes an outer
      // caller's entry. Erasing afterwards lets a sibling refer to the same element and be
      // expanded in full.
      path.insert(found);
      BuildElement(parentId, item.name.empty() ? found->name : item.name,
                   *found);
      path.erase(found);
    }
    break;
  case SchemaItem::Kind::GroupRef:
    if (int i = FindDefinition(item.ref); i >= 0 && !OnPath(&definitions[i])) {
      const SchemaItem *group = &definitions[i];
      path.insert(group);
      // A group gets no node of its own; its members are attached directly to the parent.
      ExpandDefinition(parentId, *group);
      path.erase(group);
    }
    break;
  case SchemaItem::Kind::Sequence:
  case SchemaItem::Kind::Choice:
  case SchemaItem::Kind::All:
    // Unnamed compositors render by their content: a sequence by its
    // children, a choice by its first alternative.
    ExpandDefinition(parentId, item);
    break;
  default:
    break;
  }
}

void XsdParser::BuildElement(int parentId, const std::string &name,
                             const SchemaItem &element) {
  if (name.empty())
    return; // an unnamed node would read as a removed one
  // When the type names a recorded definition, that record supplies the rows and content, while
  // the node keeps the element's name. A type without a record, such as a built-in one, leaves the
  // element as its own definition.
  const SchemaItem *definition = &element;
  if (!element.facets.type.empty()) {
    int i = FindDefinition(element.facets.type);
    if (i >= 0)
      definition = &definitions[i];
  }
  if (definition != &element) {
    // Returns before any node is made. If global element part has type Part, and Part contains an
    // element of type Part, the outer node is created, and the inner element finds Part on the
    // path and adds nothing.
    if (OnPath(definition))
      return; // recursion through a named type
    path.insert(definition);
  }
  int id = MakeNode(parentId, name, *definition);
  // MakeNode returns 0 once the budget is spent, and there is then no node to attach content to.
  if (id > 0)
    ExpandDefinition(id, *definition);
  if (definition != &element)
    path.erase(definition);
}

void XsdParser::ExpandDefinition(int parentId, const SchemaItem &definition) {
  DepthScope scope(buildDepth);
  if (!WithinDepth())
    return;
  // Inherited content goes under the same parent and comes first: with a base holding street and
  // an extension adding floor, the node gets street, then floor. The base joins the path while it
  // is expanded, which ends circular extension chains.
  if (!definition.base.empty()) {
    int i = FindDefinition(definition.base);
    if (i >= 0 && !OnPath(&definitions[i]) && &definitions[i] != &definition) {
      const SchemaItem *base = &definitions[i];
      path.insert(base);
      ExpandDefinition(parentId, *base);
      path.erase(base);
    }
  }
  for (const SchemaItem &child : definition.children)
    BuildItem(parentId, child);
  // Only the first alternative is built, after the children, so a choice yields one possible
  // content and not all of them at once.
  if (!definition.alternatives.empty())
    BuildItem(parentId, definition.alternatives.front());
}

int XsdParser::MakeNode(int parentId, const std::string &name,
                        const SchemaItem &definition) {
  if (!Spend())
    return 0;
  auto node =
      std::make_unique<StructNode>(name, project->NextID(), parentId);
  NodeAttribute &value = node->Attribute(0);
  value.AttrGen = GeneratorPreset::kCustom;
  value.AttrOpt = ExpressionOf(definition);
  // The rows are added before the node is handed to the project. If the budget runs out among
  // them, the node is still appended with the rows it has, and the following ExpandDefinition
  // stops at once.
  CollectAttributes(definition, *node);
  return project->AppendNode(std::move(node));
}

void XsdParser::CollectAttributes(const SchemaItem &definition,
                                  StructNode &node) {
  // Rows of the extension base precede the definition's own. This uses the same path as the
  // content expansion, so each base is removed again before ExpandDefinition visits it for its
  // children.
  if (!definition.base.empty()) {
    int i = FindDefinition(definition.base);
    if (i >= 0 && !OnPath(&definitions[i]) && &definitions[i] != &definition) {
      const SchemaItem *base = &definitions[i];
      path.insert(base);
      CollectAttributes(*base, node);
      path.erase(base);
    }
  }
  for (const SchemaAttribute &attribute : definition.attributes) {
    if (attribute.kind != SchemaItem::Kind::AttributeGroupRef) {
      AddAttributeRow(attribute, node);
      continue;
    }
    const SchemaItem *group = FindAttributeGroupItem(attribute.ref);
    if (group && group != &definition && !OnPath(group)) {
      path.insert(group);
      CollectAttributes(*group, node);
      path.erase(group);
    }
  }
}

void XsdParser::AddAttributeRow(const SchemaAttribute &attribute,
                                StructNode &node) {
  const SchemaAttribute *declaration = &attribute;
  std::string name = attribute.name;
  if (name.empty() && !attribute.ref.empty()) {
    name = attribute.ref;
    // The global declaration supplies the value's type and facets. If none has this exact name,
    // the row is still made under the referenced name, with its expression taken from the
    // reference itself.
    for (const SchemaAttribute &global : globalAttributes)
      if (global.name == attribute.ref) {
        declaration = &global;
        break;
      }
  }
  // The name is tested first, so a nameless attribute uses up none of the budget.
  if (name.empty() || !Spend())
    return;
  auto row = std::make_unique<NodeAttribute>();
  row->AttrName = name;
  row->AttrGen = GeneratorPreset::kCustom;
  row->AttrOpt = ExpressionOf(*declaration);
  row->AttrFill = 100;
  node.attributes.push_back(std::move(row));
}

SchemaFacets XsdParser::EffectiveFacets(const SchemaItem &item, int hops) const {
  // A derived simple type keeps its own facets over those of its base; an
  // extension takes its base's facets; a built-in extension base is the
  // item's type.
  constexpr int kMaxHops = 64;
  // An extension base takes precedence over a type as the link to follow. Example: Code restricts
  // Short to maxLength 10, and Short restricts a built-in string to 20. Short has no recorded
  // base, so it returns its own facets, and Code's are laid over them, giving 10.
  const std::string &typeName = item.base.empty() ? item.facets.type : item.base;
  // This const method does not use `path`; the hop limit is what ends a circle such as A based on
  // B based on A. At the limit the item's own facets are returned.
  if (!typeName.empty() && hops < kMaxHops) {
    int i = FindDefinition(typeName);
    if (i >= 0 && &definitions[i] != &item)
      return SchemaFacets::Overlay(EffectiveFacets(definitions[i], hops + 1),
                                   item.facets);
  }
  SchemaFacets facets = item.facets;
  // Reached with a base when no record was followed. For simpleContent extending xs:decimal, the
  // base name becomes the type, so the expression is made for a decimal.
  if (!item.base.empty())
    facets.type = item.base;
  return facets;
}

std::string XsdParser::ExpressionOf(const SchemaItem &item) const {
  SchemaFacets facets = EffectiveFacets(item);
  // The callback lets ExpressionFor ask for the expression of a list's item type without knowing
  // the records. A recorded item type is resolved through its own chain of bases; any other name
  // goes to TypeExpression along with the list's facets.
  return ExpressionFor(facets, [this](const std::string &itemType,
                                      const SchemaFacets &listFacets) {
    int i = FindDefinition(itemType);
    if (i < 0)
      return TypeExpression(itemType, listFacets);
    SchemaFacets itemFacets = EffectiveFacets(definitions[i]);
    itemFacets.itemType.clear(); // lists of lists do not exist
    return ExpressionFor(itemFacets);
  });
}

} // namespace bm
