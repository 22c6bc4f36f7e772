// A behaviour tree as loaded once and shared: its variables and a description of its tasks, from
// which every Behavior builds its own instance (each unit has its own task state).
//
// Tree files live under assets/ai/ and are XML:
//
//   <BehaviorTree name="Guard">
//     <Variables>
//       <Variable name="Target" type="GameObject"/>
//       <Variable name="Range" type="float" value="4"/>
//     </Variables>
//     <Root>
//       <Selector>
//         <Sequence abortType="LowerPriority">
//           <HasReceivedEvent eventName="Alarm"/>
//           <Task type="Flee"/>
//         </Sequence>
//         <Repeater repeatForever="true">
//           <Sequence>
//             <Task type="FindTarget" target="{Target}" range="{Range}"/>
//             <Task type="Chase" target="{Target}" name="chase the target"/>
//           </Sequence>
//         </Repeater>
//       </Selector>
//     </Root>
//   </BehaviorTree>
//
// - `name` on BehaviorTree is optional (the file name otherwise).
// - Variables: `type` is one of bool, int, float, string, Vec3 ("x, y, z"), GameObject,
//   GameObjectList; `value` (not for the object types) is the starting value.
// - Root holds exactly one task. A task element is named after its registered type, or is
//   <Task type="..."/>. Its attributes set its declared fields (see TaskRegistry.h): a value, or
//   "{Variable}" to bind a shared field to a tree variable. `name` is a label for logs. Parents
//   hold their children as child elements; decorators exactly one; leaf tasks none.
// - Anything else (bad XML, unknown type, unknown attribute, bad value, undeclared variable or
//   a variable of the wrong type) fails the whole load with an error naming the file and line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bt/Blackboard.h"
#include "engine/bt/Task.h"

namespace fc {

struct TaskType;
struct FieldContext;

struct VariableDecl {
  std::string name;
  BlackboardValue value;
};

class BehaviorTreeAsset {
 public:
  using Builder = std::function<std::unique_ptr<Task>()>;

  // The tree "ai/<name>" from the assets (a name already starting with "ai/" is taken as it
  // is), parsed once and cached in Resources. Null (logged) when missing or invalid.
  static std::shared_ptr<const BehaviorTreeAsset> Load(const std::string& name);
  // A tree from XML text; `source` names it in error messages ("ai/UnitAI.xml").
  static std::shared_ptr<const BehaviorTreeAsset> Parse(std::string_view xml,
                                                        const std::string& source);
  // A tree built in code: `build` makes a fresh root (with its children) for each instance.
  static std::shared_ptr<const BehaviorTreeAsset> FromCode(std::string name,
                                                           std::vector<VariableDecl> variables,
                                                           Builder build);

  const std::string& name() const { return name_; }
  const std::vector<VariableDecl>& variables() const { return variables_; }

  // A new, independent set of tasks; null (logged) if the description no longer builds, e.g. a
  // task type was replaced by one without a field the tree sets.
  std::unique_ptr<Task> Instantiate() const;

  // Internal: the parsed description of one task.
  struct Node {
    std::shared_ptr<const TaskType> type;
    std::string label;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;
    int line = 0;
  };

 private:
  std::unique_ptr<Task> Build(const Node& node, const FieldContext& ctx, std::string& error,
                              int& errorLine) const;
  std::unique_ptr<Task> BuildRoot(std::string& error, int& errorLine) const;

  std::string name_;
  std::string source_;
  std::vector<VariableDecl> variables_;
  std::shared_ptr<Node> root_;
  Builder builder_;
};

}  // namespace fc
