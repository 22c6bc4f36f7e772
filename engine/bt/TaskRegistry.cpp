/*
 * Keeps one table per engine from type names to task factories and field setters, and turns
 * attribute text into bound or literal shared fields. Registration builds a TaskType in the header
 * and passes it to Add, while lookup, creation and listing read the same table. The entry points
 * call EnsureBuiltins before touching the table, which fills it on first use. ApplySharedField
 * stands apart from the table: the setters stored in a TaskType call it with the variables the
 * tree declares.
 */
#include "engine/bt/TaskRegistry.h"

#include <algorithm>

#include "engine/bt/BuiltinTasks.h"
#include "engine/bt/Composites.h"
#include "engine/bt/Decorators.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fc {

// The match is exact, so "Self" is accepted and "self" is not; on failure `out` keeps its value.
bool ParseText(std::string_view text, AbortType& out) {
  for (AbortType a : {AbortType::None, AbortType::Self, AbortType::LowerPriority, AbortType::Both})
    if (text == AbortTypeName(a)) {
      out = a;
      return true;
    }
  return false;
}

bool ApplySharedField(SharedVariableBase& field, const std::string& text, const FieldContext& ctx,
                      std::string& error) {
  if (!text.empty() && text.front() == '{') {
    // The shortest accepted form is "{a}", three characters; "{}" would give an empty name, which
    // Bind takes as unbinding.
    if (text.size() < 3 || text.back() != '}') {
      error = "\"" + text + "\" is not a variable name in braces";
      return false;
    }
    std::string name = text.substr(1, text.size() - 2);
    auto it = ctx.variables ? ctx.variables->find(name)
                            : std::map<std::string, VariableType, std::less<>>::const_iterator();
    // The null test must come first: without a variable map, `it` belongs to no container and must
    // not be compared.
    if (!ctx.variables || it == ctx.variables->end()) {
      error = "variable \"" + name + "\" is not declared";
      return false;
    }
    // Bind takes only a name, so a type mismatch has to be caught here; later, Peek would just
    // answer null.
    if (it->second != field.type()) {
      error = fmt::format("variable \"{}\" is a {}, the field holds a {}", name,
                          VariableTypeName(it->second), VariableTypeName(field.type()));
      return false;
    }
    field.Bind(name);
    return true;
  }
  if (field.type() == VariableType::GameObject || field.type() == VariableType::GameObjectList) {
    error = fmt::format("a {} field is bound to a variable: write \"{{Name}}\"",
                        VariableTypeName(field.type()));
    return false;
  }
  // Unbinds first, since a field still bound to a variable would not read the local value that
  // SetLiteral writes.
  field.Bind("");
  if (!field.SetLiteral(text)) {
    error = fmt::format("\"{}\" is not a {}", text, VariableTypeName(field.type()));
    return false;
  }
  return true;
}

namespace {

using TypeMap = std::map<std::string, std::shared_ptr<const TaskType>, std::less<>>;

// The registered task types, one registry per engine (each starts with the built-in nodes).
struct TaskTypes : EngineService {
  TaskTypes() = default;
  explicit TaskTypes(Engine&) {}
  TypeMap types;
  bool builtinsAdded = false;
};

TypeMap& Types() { return EngineState<TaskTypes>().types; }

}  // namespace

// The built-in nodes are registered before anything else is added or looked up, so the game
// can replace one of them if it wants to.
static void EnsureBuiltins() {
  TaskTypes& registry = EngineState<TaskTypes>();
  if (registry.builtinsAdded) return;
  // Set before the calls below, because each Register reaches Add, which calls this function again
  // and would otherwise recurse without end.
  registry.builtinsAdded = true;
  TaskRegistry::Register<bt::Sequence>("Sequence");
  TaskRegistry::Register<bt::Selector>("Selector");
  TaskRegistry::Register<bt::Parallel>("Parallel");
  TaskRegistry::Register<bt::ParallelSelector>("ParallelSelector");
  TaskRegistry::Register<bt::Repeater>("Repeater");
  TaskRegistry::Register<bt::Inverter>("Inverter");
  TaskRegistry::Register<bt::ReturnSuccess>("ReturnSuccess");
  TaskRegistry::Register<bt::ReturnFailure>("ReturnFailure");
  TaskRegistry::Register<bt::UntilSuccess>("UntilSuccess");
  TaskRegistry::Register<bt::UntilFailure>("UntilFailure");
  TaskRegistry::Register<bt::HasReceivedEvent>("HasReceivedEvent");
  TaskRegistry::Register<bt::Wait>("Wait");
}

void TaskRegistry::Add(std::shared_ptr<TaskType> type) {
  EnsureBuiltins();
  std::string name = type->name;
  // Replaces an entry of the same name; a caller still holding the old type from Find keeps it
  // alive.
  Types()[name] = std::move(type);
}

std::shared_ptr<const TaskType> TaskRegistry::Find(std::string_view name) {
  EnsureBuiltins();
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second;
}

std::unique_ptr<Task> TaskRegistry::Create(std::string_view name) {
  auto type = Find(name);
  if (!type) {
    Log::Errorf("BehaviorTree: unknown task type \"{}\"", name);
    return nullptr;
  }
  auto task = type->make();
  task->SetLabel(type->name);
  return task;
}

std::vector<std::string> TaskRegistry::Names() {
  EnsureBuiltins();
  std::vector<std::string> out;
  for (auto& [k, v] : Types()) out.push_back(k);
  return out;
}

}  // namespace fc
