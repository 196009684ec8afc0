#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "sdk/framework/TesmerSDK_BasePanel.h"
#include "sdk/framework/TesmerSDK_Singletons.h"

namespace eng {
class Node;
class Template;
}  // namespace eng

// Opens panels by name from their templates ("prefab/layer/" + name in the game's folder, or an
// asset of a bundle), keeps the open ones by name and closes them by name.
//
// One panel per name: opening a name that is open shows that panel again (a no-op once shown)
// and hands it to the callback; so does an open whose load arrives after another open of the
// name has put its panel in place (two loads that overlap in time), and its copy is never made.
// A load whose parent is destroyed before it arrives is dropped.
class TesmerSDK_UIManager : public TesmerSDK_BaseManager<TesmerSDK_UIManager> {
 public:
  template <class T>
  using Callback = std::function<void(T*)>;

  // The panel opens under `tempFather`, or under the scene's node "Canvas" when none is given,
  // filling it; `callBack` gets its component T before it is shown.
  template <class T>
  void ShowPanel(const std::string& panelName, Callback<T> callBack = nullptr, eng::Node* tempFather = nullptr,
                 bool isAsyn = false) {
    open(panelName, std::nullopt, typed(panelName, std::move(callBack)), tempFather, isAsyn);
  }
  // The same from the asset `panelName` of the bundle `ABName`.
  template <class T>
  void ShowPanel(const std::string& panelName, const std::string& ABName, Callback<T> callBack = nullptr,
                 eng::Node* tempFather = nullptr, bool isAsyn = false) {
    open(panelName, ABName, typed(panelName, std::move(callBack)), tempFather, isAsyn);
  }

  // Closes the panel and forgets it; a name that is not open does nothing.
  void HidePanel(const std::string& panelName);
  // Forgets the panel without closing it.
  void RemovePanel(const std::string& panelName);
  // The open panel of that name as a T, or null.
  template <class T>
  T* GetPanel(const std::string& name) const {
    return dynamic_cast<T*>(held(name));
  }

  std::map<std::string, eng::Weak<TesmerSDK_BasePanel>, std::less<>> panelDic;
  eng::Weak<eng::Node> canvas;  // the scene's node "Canvas", looked up again once it is gone

 private:
  using PanelCallback = std::function<void(TesmerSDK_BasePanel&)>;

  template <class T>
  static PanelCallback typed(const std::string& panelName, Callback<T> callBack) {
    static_assert(std::is_base_of_v<TesmerSDK_BasePanel, T>, "a panel derives from TesmerSDK_BasePanel");
    if (!callBack) return nullptr;
    return [panelName, callBack = std::move(callBack)](TesmerSDK_BasePanel& panel) {
      if (T* asked = dynamic_cast<T*>(&panel)) {
        callBack(asked);
      } else {
        warnNotA(panelName);
      }
    };
  }
  static void warnNotA(const std::string& panelName);

  TesmerSDK_BasePanel* held(const std::string& name) const;
  eng::Node* parentFor(eng::Node* tempFather);
  void open(const std::string& panelName, const std::optional<std::string>& ABName, PanelCallback callBack,
            eng::Node* tempFather, bool isAsyn);
  // Puts a copy of the loaded template under `parent` and shows it, unless the name is open by
  // now, in which case that panel is shown instead.
  void place(const std::string& panelName, const std::shared_ptr<eng::Template>& source, eng::Node* parent,
             const PanelCallback& callBack);
  // Shows the open panel of that name; false when none is open.
  bool showHeld(const std::string& panelName, const PanelCallback& callBack);
};
