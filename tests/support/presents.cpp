/*
 * Points gravlin's PRESENTHOOK at one static list while a recorder lives, emptying that list on
 * construction.
 */
#include "tests/support/presents.h"

#include "gravlin/gravlin.h"

namespace testsupport {

PresentRecorder::PresentRecorder() {
  shown_.clear();
  gravlin::PRESENTHOOK = [](int32_t x, int32_t y, int32_t w, int32_t h) { shown_.push_back({x, y, w, h}); };
}

PresentRecorder::~PresentRecorder() { gravlin::PRESENTHOOK = nullptr; }

}  // namespace testsupport
