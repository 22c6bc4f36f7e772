// Implemented by components that want trigger contacts of the colliders on their own object.
// The physics step calls every enabled listener on both objects of a contact.
#pragma once

namespace fc {

class Collider;

class ITriggerListener {
 public:
  virtual ~ITriggerListener() = default;
  // `other` is the collider on the other object of the contact.
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  // `other` is null when the other object was destroyed before the contact ended.
  virtual void OnTriggerExit(Collider* /*other*/) {}
};

}  // namespace fc
