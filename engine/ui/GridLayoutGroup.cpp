/*
 * Sizes and places a grid of equal cells. Children() supplies the order and Columns() keeps the
 * divisor at 1 or more; PreferredSize and Apply both work from these two, so the reported size
 * matches the cells that get filled.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

MF_COMPONENT(GridLayoutGroup);

float GridLayoutGroup::PreferredSize(int axis) {
  const int n = static_cast<int>(Children().size());
  const int cols = Columns();
  // Rows round up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows, while 2 children ask for the
  // width of only 2 columns.
  const int cells = axis == 0 ? std::min(n, cols) : (n + cols - 1) / cols;
  const float cell = axis == 0 ? cellSize.x : cellSize.y;
  const float gap = axis == 0 ? cellSpacing.x : cellSpacing.y;
  const float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
  // Without children the cell count is 0, and max stops the gap term from going negative, so just
  // the padding remains.
  return pad + cell * static_cast<float>(cells) + gap * static_cast<float>(std::max(cells - 1, 0));
}

void GridLayoutGroup::Apply() {
  const auto kids = Children();
  const int cols = Columns();
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const int col = static_cast<int>(i) % cols;
    const int row = static_cast<int>(i) / cols;
    const float x = static_cast<float>(padding.left) + static_cast<float>(col) * (cellSize.x + cellSpacing.x);
    const float y = static_cast<float>(padding.top) + static_cast<float>(row) * (cellSize.y + cellSpacing.y);
    kids[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, x, cellSize.x);
    kids[i]->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, y, cellSize.y);
  }
}

void GridLayoutGroup::Describe(TypeBuilder& t) {
  LayoutGroup::Describe(t);
  t.Field("cellSize", &GridLayoutGroup::cellSize)
      .Field("cellSpacing", &GridLayoutGroup::cellSpacing)
      .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

}  // namespace engine
