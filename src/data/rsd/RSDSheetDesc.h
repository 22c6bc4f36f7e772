// One sheet of a sheet-data asset: its name, the row type it becomes and the dimension the
// sheet-export service reads it by.
#pragma once

#include <string>
#include <utility>

namespace game {

enum class Dimension { Rows = 0, Columns = 1 };

inline const char* DimensionName(Dimension d) {
  return d == Dimension::Columns ? "Columns" : "Rows";
}

class RSDSheetDesc {
 public:
  RSDSheetDesc() = default;
  RSDSheetDesc(std::string sheetName, std::string targetClass,
               Dimension majorDimension = Dimension::Rows)
      : _sheetName(std::move(sheetName)),
        _targetClass(std::move(targetClass)),
        _majorDimension(majorDimension) {}

  const std::string& SheetName() const { return _sheetName; }
  const std::string& TargetClass() const { return _targetClass; }
  Dimension MajorDimension() const { return _majorDimension; }

 private:
  std::string _sheetName;
  std::string _targetClass;
  Dimension _majorDimension = Dimension::Rows;
};

}  // namespace game
