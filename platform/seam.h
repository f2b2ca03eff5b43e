#pragma once
// A seam: one replaceable function of the program (where messages go, how a
// page opens, how the program waits, ...). The program installs its own at
// start and tests install theirs; an empty one means the built-in behaviour.
// Each seam is a namespace-scope Seam<F> and enrols itself, when the program
// starts, in one list, from which a test saves and restores them all.
#include <functional>
#include <utility>
#include <vector>

namespace brontal {

class SeamBase {
 public:
  SeamBase(const SeamBase&) = delete;
  SeamBase& operator=(const SeamBase&) = delete;
  // A call that puts the seam back to the value it holds now.
  virtual std::function<void()> Saved() = 0;

 protected:
  SeamBase();
  ~SeamBase();
};

// Every seam of the running program, in the order they were made.
const std::vector<SeamBase*>& AllSeams();

template <typename F>
class Seam final : public SeamBase {
 public:
  Seam() = default;
  const F& get() const { return value_; }
  // Installs `value` and hands back the one it replaces.
  F Exchange(F value) { return std::exchange(value_, std::move(value)); }
  std::function<void()> Saved() override {
    return [this, saved = value_] { value_ = saved; };
  }

 private:
  F value_{};
};

}  // namespace brontal
