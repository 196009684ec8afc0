/*
 * Writes how many of each prop the player owns into the list's labels; a label's position in
 * counts decides which entry of propKey it shows.
 */
#include "game/meta/G1_Pondro_PropListShow.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/level/G1_Pondro_Global.h"
#include "game/meta/G1_Pondro_i18nLabel.h"

namespace {

constexpr const char* kCountLabel = "prop_count";

}  // namespace

void G1_Pondro_PropListShow::bind(eng::Fields& fields) {
  G1_Pondro_DiaBase::bind(fields);
  fields.list("counts", counts);
}

void G1_Pondro_PropListShow::refresh() {
  const auto& props = G1_Pondro_Global::propKey;
  if (counts.size() != props.size()) {
    eng::Log::warning("G1_Pondro_PropListShow: " + node()->name() + " has " + std::to_string(counts.size()) +
                      " count labels for " + std::to_string(props.size()) + " props; the extra ones stay as they are");
  }
  // The shorter of the two lists sets the end: 4 labels for 3 props write 3 and leave the last one
  // alone.
  for (size_t i = 0; i < counts.size() && i < props.size(); ++i) {
    if (G1_Pondro_i18nLabel* count = counts[i].get()) {
      count->init(kCountLabel, {std::to_string(G1_Pondro_Global::getPropNumByKey(props[i], 0))});
    }
  }
}
