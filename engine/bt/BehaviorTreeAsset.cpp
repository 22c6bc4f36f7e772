/*
 * Turns the XML description of a behaviour tree into a checked asset and builds fresh task
 * instances from it. Loading looks in the resource cache first; on a miss the text is parsed into
 * variable declarations and a tree of nodes whose field values stay as text. One trial build then
 * tests those values, and later instantiations repeat the same build from the nodes. An asset made
 * in code skips the XML and calls its builder instead. Parsing and building stop at the first
 * error, which is logged with the source and line.
 */
#include "engine/bt/BehaviorTreeAsset.h"

#include <tinyxml2.h>

#include <map>

#include "engine/bt/TaskRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace fc {

namespace {

using VariableTypes = std::map<std::string, VariableType, std::less<>>;

struct ParseError {
  int line = 0;
  std::string message;
};

// Reads the XML description; the first error stops it.
class Reader {
 public:
  // Appends to `out` and records each name in `types`, which outlives the call. A second list read
  // by the same Reader therefore adds to the first, and a name repeated across the two is still
  // refused.
  bool Variables(const tinyxml2::XMLElement* list, std::vector<VariableDecl>& out) {
    for (auto* e = list->FirstChildElement(); e; e = e->NextSiblingElement()) {
      if (std::string_view(e->Name()) != "Variable")
        return Fail(e, fmt::format("<{}> found where a <Variable> was expected", e->Name()));
      for (auto* a = e->FirstAttribute(); a; a = a->Next()) {
        std::string_view n = a->Name();
        if (n != "name" && n != "type" && n != "value")
          return Fail(e, fmt::format("unknown attribute \"{}\" on <Variable>", n));
      }
      const char* name = e->Attribute("name");
      const char* type = e->Attribute("type");
      if (!name || !*name) return Fail(e, "a <Variable> needs a name");
      if (types.count(name)) return Fail(e, fmt::format("variable \"{}\" is declared twice", name));
      if (!type) return Fail(e, fmt::format("variable \"{}\" needs a type", name));
      auto t = ParseVariableType(type);
      if (!t) return Fail(e, fmt::format("variable \"{}\" has an unknown type \"{}\"", name, type));
      // Without a `value` attribute the variable keeps its type's default; an attribute that is
      // present must parse, even when empty.
      BlackboardValue value = DefaultValue(*t);
      if (const char* text = e->Attribute("value")) {
        std::string why;
        auto v = ParseValue(*t, text, why);
        if (!v) return Fail(e, fmt::format("variable \"{}\": {}", name, why));
        value = std::move(*v);
      }
      types.emplace(name, *t);
      out.push_back({name, std::move(value)});
    }
    return true;
  }

  // Fills `node` and, recursively, its children. A task can be written as an element named after
  // its type or as <Task type="...">; both give the same node. Only names are checked here,
  // against the type's field table; the values wait for Build.
  bool Task(const tinyxml2::XMLElement* e, BehaviorTreeAsset::Node& node) {
    std::string typeName = e->Name();
    if (typeName == "Task") {
      const char* t = e->Attribute("type");
      if (!t || !*t) return Fail(e, "a <Task> needs a type");
      typeName = t;
    }
    node.type = TaskRegistry::Find(typeName);
    if (!node.type) return Fail(e, fmt::format("unknown task type \"{}\"", typeName));
    // Kept in the node so that Build can still point at the source once the XML document is gone.
    node.line = e->GetLineNum();
    bool isTaskElement = std::string_view(e->Name()) == "Task";
    for (auto* a = e->FirstAttribute(); a; a = a->Next()) {
      std::string_view n = a->Name();
      // Only on <Task> does `type` choose the task; on an element named after its type it is
      // looked up as a field like the rest. `name` becomes the label on both forms, so it never
      // reaches the field table.
      if (n == "type" && isTaskElement) continue;
      if (n == "name") {
        node.label = a->Value();
        continue;
      }
      if (!node.type->fields.count(n))
        return Fail(e, fmt::format("task \"{}\" has no field \"{}\"", typeName, n));
      node.attributes.emplace_back(std::string(n), a->Value());
    }
    for (auto* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
      // The child is added first and filled in place. The recursion grows only the child's own
      // list, so the reference to it holds throughout the call.
      node.children.emplace_back();
      if (!Task(c, node.children.back())) return false;
    }
    return true;
  }

  // Returns false so that a check can record its error and leave in one statement. Callers pass
  // the false straight up, which keeps the first error from being overwritten.
  bool Fail(const tinyxml2::XMLElement* e, std::string message) {
    error = {e ? e->GetLineNum() : 0, std::move(message)};
    return false;
  }

  VariableTypes types;
  ParseError error;
};

}  // namespace

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::Load(const std::string& name) {
  // "guard.xml" and "ai/guard.xml" both become "ai/guard.xml", so either spelling finds the same
  // cache entry.
  std::string path = name.rfind("ai/", 0) == 0 ? name : "ai/" + name;
  if (auto cached = Resources::Load<BehaviorTreeAsset>(path)) return cached;
  auto text = Resources::LoadText(path);
  if (!text) {
    Log::Errorf("BehaviorTree: no tree asset \"{}\"", path);
    return nullptr;
  }
  auto parsed = Parse(text->text, path);
  // A failed parse is not cached: the next Load of that name reads the text and logs the error
  // again.
  if (!parsed) return nullptr;
  Resources::Add<BehaviorTreeAsset>(path, std::const_pointer_cast<BehaviorTreeAsset>(parsed));
  return parsed;
}

std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::Parse(std::string_view xml,
                                                                  const std::string& source) {
  auto fail = [&](int line,
                  const std::string& message) -> std::shared_ptr<const BehaviorTreeAsset> {
    Log::Errorf("BehaviorTree: {}:{}: {}", source, line, message);
    return nullptr;
  };
  tinyxml2::XMLDocument doc;
  if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
    // The reader's text ends with what it stumbled on ("... Line number=3: XMLElement name=X").
    std::string detail = doc.ErrorStr() ? doc.ErrorStr() : "";
    // In the example the search finds "Line number=", then the first ": " after it, and keeps "
    // (XMLElement name=X)". Starting there skips any earlier colon. Without the marker the detail
    // is left empty.
    size_t at = detail.find("Line number=");
    at = at == std::string::npos ? std::string::npos : detail.find(": ", at);
    detail = at == std::string::npos ? "" : " (" + detail.substr(at + 2) + ")";
    return fail(doc.ErrorLineNum(), fmt::format("bad XML: {}{}", doc.ErrorName(), detail));
  }

  const tinyxml2::XMLElement* top = doc.RootElement();
  if (!top || std::string_view(top->Name()) != "BehaviorTree")
    return fail(top ? top->GetLineNum() : 1, "the document is not a <BehaviorTree>");

  auto asset = std::shared_ptr<BehaviorTreeAsset>(new BehaviorTreeAsset());
  asset->source_ = source;
  if (const char* n = top->Attribute("name"); n && *n) {
    asset->name_ = n;
  } else {
    // For "ai/guard.xml" this gives "guard.xml" and then "guard". With no slash, npos + 1 wraps to
    // 0 and the whole source is used; the name ends at the first dot.
    std::string base = source.substr(source.find_last_of('/') + 1);
    asset->name_ = base.substr(0, base.find('.'));
  }
  for (auto* a = top->FirstAttribute(); a; a = a->Next())
    if (std::string_view(a->Name()) != "name")
      return fail(top->GetLineNum(),
                  fmt::format("unknown attribute \"{}\" on <BehaviorTree>", a->Name()));

  Reader reader;
  const tinyxml2::XMLElement* rootElement = nullptr;
  for (auto* e = top->FirstChildElement(); e; e = e->NextSiblingElement()) {
    std::string_view n = e->Name();
    if (n == "Variables") {
      if (!reader.Variables(e, asset->variables_))
        return fail(reader.error.line, reader.error.message);
    } else if (n == "Root") {
      if (rootElement) return fail(e->GetLineNum(), "a tree has one <Root>");
      rootElement = e;
    } else {
      return fail(e->GetLineNum(), fmt::format("<{}> does not belong in a <BehaviorTree>", n));
    }
  }
  if (!rootElement) return fail(top->GetLineNum(), "the tree has no <Root>");
  const tinyxml2::XMLElement* first = rootElement->FirstChildElement();
  if (!first) return fail(rootElement->GetLineNum(), "<Root> holds no task");
  if (first->NextSiblingElement())
    return fail(first->NextSiblingElement()->GetLineNum(),
                "<Root> holds one task; wrap several in a composite");

  // The variables must be known before the tasks, wherever <Variables> stands.
  asset->root_ = std::make_shared<Node>();
  if (!reader.Task(first, *asset->root_)) return fail(reader.error.line, reader.error.message);

  // Building one instance checks what only the task types know: the values of the fields,
  // the variables they bind to, and how many children each task takes.
  std::string error;
  int line = 0;
  // The trial instance is destroyed as soon as the condition is evaluated, so task constructors,
  // field setters and destructors run here without a Behavior attached.
  if (!asset->BuildRoot(error, line)) return fail(line, error);
  return asset;
}

// Nothing is built or checked here; a builder that makes no task shows up only at Instantiate. The
// name doubles as the source.
std::shared_ptr<const BehaviorTreeAsset> BehaviorTreeAsset::FromCode(
    std::string name, std::vector<VariableDecl> variables, Builder build) {
  auto asset = std::shared_ptr<BehaviorTreeAsset>(new BehaviorTreeAsset());
  asset->name_ = std::move(name);
  asset->source_ = asset->name_;
  asset->variables_ = std::move(variables);
  asset->builder_ = std::move(build);
  return asset;
}

// Each call on a parsed tree builds new tasks, owned by the caller, and leaves the nodes
// untouched. Callers must handle null, which is what any failure returns.
std::unique_ptr<Task> BehaviorTreeAsset::Instantiate() const {
  if (builder_) {
    auto root = builder_();
    if (!root) Log::Errorf("BehaviorTree: the builder of \"{}\" made no task", name_);
    return root;
  }
  if (!root_) return nullptr;
  std::string error;
  int line = 0;
  auto root = BuildRoot(error, line);
  if (!root) Log::Errorf("BehaviorTree: {}:{}: {}", source_, line, error);
  return root;
}

std::unique_ptr<Task> BehaviorTreeAsset::BuildRoot(std::string& error, int& errorLine) const {
  VariableTypes types;
  for (auto& v : variables_) types.emplace(v.name, TypeOf(v.value));
  // The context points at the local `types`, so it is valid only while this build runs; a field
  // setter must not keep it.
  return Build(*root_, FieldContext{&types}, error, errorLine);
}

// Builds depth first: a task's fields are set before its children are made. The failing node
// writes the error and its line, and its ancestors pass null up without changing them; tasks
// already built are freed by their owners.
std::unique_ptr<Task> BehaviorTreeAsset::Build(const Node& node, const FieldContext& ctx,
                                               std::string& error, int& errorLine) const {
  auto fail = [&](std::string message) -> std::unique_ptr<Task> {
    error = std::move(message);
    errorLine = node.line;
    return nullptr;
  };
  std::unique_ptr<Task> task = node.type->make();
  task->SetLabel(node.label.empty() ? node.type->name : node.label);

  for (auto& [field, text] : node.attributes) {
    auto it = node.type->fields.find(field);
    if (it == node.type->fields.end())
      return fail(fmt::format("task \"{}\" has no field \"{}\"", node.type->name, field));
    std::string why;
    // The setter converts the text and stores it in the task, or explains in `why`; `ctx` tells it
    // the types of the declared variables.
    if (!it->second(*task, text, ctx, why))
      return fail(fmt::format("task \"{}\": {}", node.type->name, why));
  }

  auto* parent = dynamic_cast<ParentTask*>(task.get());
  if (!parent) {
    if (!node.children.empty())
      return fail(fmt::format("task \"{}\" takes no child tasks", node.type->name));
    return task;
  }
  // A decorator with zero or two children is refused here, while other parent tasks may have any
  // number, including none.
  if (dynamic_cast<Decorator*>(parent) && node.children.size() != 1)
    return fail(fmt::format("decorator \"{}\" takes exactly one child task, not {}",
                            node.type->name, node.children.size()));
  for (auto& c : node.children) {
    auto child = Build(c, ctx, error, errorLine);
    if (!child) return nullptr;
    // The parent takes ownership, and children arrive in document order.
    parent->AddChild(std::move(child));
  }
  return task;
}

}  // namespace fc
