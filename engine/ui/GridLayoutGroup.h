// GridLayoutGroup: places its active children in cells of one size, a fixed number of columns
// to a row, filled left to right from the top-left corner; its own preferred size is the whole
// grid's, so a ContentSizeFitter grows a scroll view's content with its rows.
#pragma once
#include "engine/core/Vector2.h"
#include "engine/ui/LayoutGroup.h"

namespace engine {

class GridLayoutGroup : public LayoutGroup {
 public:
  Vector2 cellSize{100, 100};
  Vector2 cellSpacing;
  int constraintCount = 3;  // columns; below 1 counts as 1

  void Apply() override;
  float MinSize(int axis) override { return PreferredSize(axis); }
  float PreferredSize(int axis) override;
  static void Describe(TypeBuilder& t);

 protected:
  bool vertical() const override { return true; }

 private:
  int Columns() const { return constraintCount < 1 ? 1 : constraintCount; }
};

}  // namespace engine
