/*
 * Fills the ComponentTypes registry with the UI classes in a single call, pairing each class with
 * a name string.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng {

void registerUiComponents() {
  // The name is written out apart from the class, so renaming a class in the code leaves the name
  // that templates use unchanged, while editing the string changes it for them. A new component
  // needs its own line here, with its header included above.
  ComponentTypes::add<Canvas>("Canvas");
  ComponentTypes::add<CanvasScaler>("CanvasScaler");
  ComponentTypes::add<CanvasGroup>("CanvasGroup");
  ComponentTypes::add<Image>("Image");
  ComponentTypes::add<Text>("Text");
  ComponentTypes::add<Button>("Button");
  ComponentTypes::add<InputField>("InputField");
  ComponentTypes::add<ScrollRect>("ScrollRect");
  ComponentTypes::add<Mask>("Mask");
  ComponentTypes::add<Toggle>("Toggle");
  ComponentTypes::add<ToggleGroup>("ToggleGroup");
  ComponentTypes::add<Slider>("Slider");
  ComponentTypes::add<HorizontalLayoutGroup>("HorizontalLayoutGroup");
  ComponentTypes::add<VerticalLayoutGroup>("VerticalLayoutGroup");
  ComponentTypes::add<GridLayoutGroup>("GridLayoutGroup");
  ComponentTypes::add<ContentSizeFitter>("ContentSizeFitter");
}

}  // namespace eng
