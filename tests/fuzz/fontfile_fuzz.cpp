// Fuzzes the font file loader with whole files (short, truncated, anything)
// and with good files whose fields are overwritten, in the font table or in
// the glyphs beyond code 255. A refused file must leave the previous table
// exactly as it was; an accepted one must have every glyph image inside its
// font's data, which is then read whole (ASan checks).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "desktop/text/glyphmap.h"
#include "tests/desktop/font_image.h"

namespace {

std::string previous_file, fuzzed_file;
desktop::TFONTREC before[desktop::FONTCOUNT];

// A good file with glyphs in every font, the base the field patches damage.
constexpr int kCodes[] = {32, 65, 98, 255, 0x300, 0x416, 0x2192, 0xFFFD, 0x1F600};

std::vector<uint8_t> make_base_image() {
  std::vector<fontimage::Font> fonts(desktop::FONTCOUNT);
  for (int f = 0; f < desktop::FONTCOUNT; ++f)
    for (const int code : kCodes) {
      fontimage::Glyph g{code % 5, f % 3 + 1, code % 9, f - 2, -f, {}};
      g.pixels.assign(static_cast<size_t>(g.width * g.height), static_cast<uint8_t>(code));
      fonts[f].glyphs[code] = g;
    }
  return fontimage::build(fonts);
}

const std::vector<uint8_t>& base_image() {
  static const std::vector<uint8_t> image = make_base_image();
  return image;
}

void write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

std::string scratch_file(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir ? dir : "/tmp") + "/" + name + "-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) std::abort();
  close(fd);
  return pattern;
}

// The fuzz input as a file: raw bytes, or patches of (font, field, value)
// applied to the base image (a font byte with its top bit set patches a
// field of the glyphs beyond code 255 instead), the last byte cutting off
// its end.
std::vector<uint8_t> file_from(const uint8_t* data, size_t size) {
  if (data[0] & 1) return {data + 1, data + size};
  std::vector<uint8_t> file = base_image();
  // Each font's count and its five glyphs above 255, as 32-bit fields.
  constexpr size_t extension_fields = desktop::FONTCOUNT * (4 + 5 * fontimage::kExtensionGlyphBytes) / 4;
  size_t i = 1;
  for (; i + 7 <= size; i += 7) {
    const int font = data[i] % desktop::FONTCOUNT;
    const size_t index = static_cast<size_t>(data[i + 1]) | static_cast<size_t>(data[i + 2]) << 8;
    int32_t value;
    std::memcpy(&value, data + i + 3, 4);
    if (data[i] & 0x80)
      fontimage::put32(file, file.size() - 4 * (1 + index % extension_fields), value);
    else
      fontimage::put32(file, static_cast<size_t>(font) * desktop::FONTRECORDBYTES + index % 2048 * 4, value);
  }
  if (i < size) file.resize(file.size() - std::min<size_t>(file.size(), data[i] % 32));
  return file;
}

void check_accepted() {
  uint32_t sum = 0;
  for (const desktop::TFONTREC& f : desktop::FONT) {
    if (f.GLYPHDATASIZE < 0) std::abort();
    for (const desktop::TGLYPHREC& g : f.GLYPHS) {
      const int64_t end = int64_t{g.DATAOFFSET} + int64_t{g.WIDTH} * g.HEIGHT;
      if (g.WIDTH < 0 || g.HEIGHT < 0 || g.DATAOFFSET < 0 || end > f.GLYPHDATASIZE) std::abort();
      for (int64_t b = g.DATAOFFSET; b < end; ++b) sum += f.GLYPHDATA[b];
    }
  }
  for (int32_t i = 0; i < desktop::FONTCOUNT; ++i) {
    const desktop::TFONTREC& f = desktop::FONT[i];
    for (const int code : kCodes) {  // and what a patched code moved, if it landed on one of these
      const desktop::TGLYPHREC* g = desktop::detail::EXTRAGLYPHS[i].find(static_cast<uint32_t>(code));
      if (!g) continue;
      const int64_t end = int64_t{g->DATAOFFSET} + int64_t{g->WIDTH} * g->HEIGHT;
      if (g->WIDTH < 0 || g->HEIGHT < 0 || g->DATAOFFSET < 0 || end > f.GLYPHDATASIZE) std::abort();
      for (int64_t b = g->DATAOFFSET; b < end; ++b) sum += f.GLYPHDATA[b];
    }
  }
  volatile uint32_t sink = sum;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  previous_file = scratch_file("movrala-previous");
  fuzzed_file = scratch_file("movrala-fuzzed");
  std::atexit([] {  // a run leaves nothing behind
    std::remove(previous_file.c_str());
    std::remove(fuzzed_file.c_str());
  });
  write_file(previous_file, base_image());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  write_file(fuzzed_file, file_from(data, size));
  if (!desktop::CACHETRUETYPEFONT(previous_file)) std::abort();
  std::memcpy(before, desktop::FONT, sizeof before);
  if (desktop::CACHETRUETYPEFONT(fuzzed_file)) {
    check_accepted();
  } else if (std::memcmp(before, desktop::FONT, sizeof before) != 0) {
    std::abort();  // a refused file changed the table
  }
  desktop::RELEASEFONTCACHE();
  return 0;
}
