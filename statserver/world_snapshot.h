#pragma once
// One moment of the simulated world, shared by every request that reads it:
// immutable, so documents are built from it with no lock held, and each
// account document is built once, by the first request that asks for it
// (the program asks for the same accounts again and again).
#include <memory>
#include <mutex>
#include <string>

#include "statserver/world.h"

namespace brontal::statserver {

class WorldSnapshot {
 public:
  // A copy of `world`, whose rating places must be up to date.
  explicit WorldSnapshot(const World& world);

  const World& world() const { return world_; }
  // AccountDocument(world(), player), for a player of world().
  const std::string& AccountDocumentOf(const Player& player) const;

 private:
  struct Cached {
    std::once_flag once;
    std::string text;
  };
  const World world_;
  const std::unique_ptr<Cached[]> accounts_;
};

}  // namespace brontal::statserver
