#include "platform/seam.h"

#include <algorithm>

namespace brontal {
namespace {

// Made at its first use, so that a seam of any file can enrol whatever the
// order in which the files' values are made.
std::vector<SeamBase*>& Seams() {
  static std::vector<SeamBase*> seams;
  return seams;
}

}  // namespace

SeamBase::SeamBase() { Seams().push_back(this); }

SeamBase::~SeamBase() { std::erase(Seams(), this); }

const std::vector<SeamBase*>& AllSeams() { return Seams(); }

}  // namespace brontal
