// Where a renderable sits in its list of the render registry, so that leaving the list takes
// no search.
#pragma once

#include <cstddef>

namespace fc {

template <class T>
class RenderList;

class RenderSlot {
 private:
  template <class T>
  friend class RenderList;
  size_t renderSlot_ = static_cast<size_t>(-1);
};

}  // namespace fc
