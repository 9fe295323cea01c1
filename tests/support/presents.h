// Records every rectangle the library presents while alive.
#pragma once

#include <vector>

namespace testsupport {

struct Presented {
  int x, y, w, h;  // as handed to SDL_UpdateRect (0, 0, 0, 0 = whole surface)
  bool operator==(const Presented&) const = default;
};

class PresentRecorder {
 public:
  PresentRecorder();
  ~PresentRecorder();
  PresentRecorder(const PresentRecorder&) = delete;
  PresentRecorder& operator=(const PresentRecorder&) = delete;

  const std::vector<Presented>& shown() const { return shown_; }
  void clear() { shown_.clear(); }

 private:
  static inline std::vector<Presented> shown_;
};

}  // namespace testsupport
