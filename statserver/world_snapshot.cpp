/*
 * Copies the world and builds each account document on first demand. The player's address selects
 * its cache slot, so it must be an element of the snapshot's own player list.
 */
#include "statserver/world_snapshot.h"

#include "statserver/documents.h"

namespace brontal::statserver {

WorldSnapshot::WorldSnapshot(const World& world)
    : world_(world), accounts_(std::make_unique<Cached[]>(world_.players().size())) {}

const std::string& WorldSnapshot::AccountDocumentOf(const Player& player) const {
  Cached& cached = accounts_[static_cast<size_t>(&player - world_.players().data())];
  std::call_once(cached.once, [&] { cached.text = AccountDocument(world_, player); });
  return cached.text;
}

}  // namespace brontal::statserver
