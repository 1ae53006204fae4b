/*
 * Registers both probes as components and exposes UiProbe's label and two operations by name.
 */
#include "engine/scene/TypeBuilder.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {

MF_COMPONENT(UiProbe);
MF_COMPONENT(DragProbe);

void UiProbe::Describe(engine::TypeBuilder& t) {
  t.Field("label", &UiProbe::label).Method("OnClicked", &UiProbe::OnClicked).Method("Choose", &UiProbe::Choose);
}

}  // namespace uitest
