// Puts a recording stand-in in place of one GL entry point for a scope, and the real one back
// after (for checking GL-facing code without a context).
#pragma once

namespace fc::test {

template <class Proc>
class GlStandIn {
 public:
  GlStandIn(Proc& slot, Proc standIn) : slot_(slot), saved_(slot) { slot = standIn; }
  ~GlStandIn() { slot_ = saved_; }
  GlStandIn(const GlStandIn&) = delete;
  GlStandIn& operator=(const GlStandIn&) = delete;

 private:
  Proc& slot_;
  Proc saved_;
};

}  // namespace fc::test
