// Font file images written field by field for the font and text tests, memory
// that ends at a guard page, and files in a scratch folder.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace fontimage {

// The defaults describe a glyph without an image. Nothing compares pixels.size() with width times
// height, so the caller keeps them in step.
struct Glyph {
  int32_t width = 0, height = 0, advance = 0, xoffset = 0, yoffset = 0;
  std::vector<uint8_t> pixels;  // height rows of width coverage bytes
};

// The map yields codes in ascending order, which fixes the order of the images in the file: 'A'
// (65) comes before 'b' (98).
struct Font {
  std::map<int, Glyph> glyphs;  // by character code
};

// Byte position of one 4-byte field of a glyph record: 0 width, 1 height, 2 data offset, 3
// advance, 4 and 5 the x and y offsets, 6 and 7 reserved. A code below FIRSTGLYPHCODE would give a
// position before the font's own records.
inline constexpr size_t kGlyphField(int font, int code, int field) {
  return static_cast<size_t>(font) * desktop::FONTRECORDBYTES +
         static_cast<size_t>(code - desktop::FIRSTGLYPHCODE) * desktop::GLYPHRECORDBYTES + 4 * field;
}
// The glyph records fill the first 7168 bytes of a font: 224 codes, 32 to 255, with eight 4-byte
// fields each.
inline constexpr size_t kDataField(int font) { return static_cast<size_t>(font) * desktop::FONTRECORDBYTES + 7168; }
inline constexpr size_t kSizeField(int font) { return kDataField(font) + 4; }
inline constexpr size_t kReservedField(int font) { return kSizeField(font) + 4; }

// Writes the least significant byte first whatever the host's byte order. Going through unsigned
// lets negative values through as two's complement: -3 becomes FD FF FF FF.
inline void put32(std::vector<uint8_t>& image, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// Where the glyphs beyond code 255 are announced (font 0's record trailer)
// and how big one of their entries is.
inline constexpr size_t kExtensionMark = kReservedField(0) + 1000, kExtensionSize = kReservedField(0) + 1008;
inline constexpr size_t kExtensionGlyphBytes = 28;

// The table followed by each font's images, in the file layout; glyphs of
// codes above 255 go into the extension after the images (announced only
// when some font has one, so fonts of codes 32..255 keep the old layout).
inline std::vector<uint8_t> build(const std::vector<Font>& fonts) {
  std::vector<uint8_t> image(desktop::FONTTABLEBYTES, 0);
  std::vector<uint8_t> data, extension;
  bool extended = false;
  auto append32 = [&](int32_t v) {
    extension.resize(extension.size() + 4);
    put32(extension, extension.size() - 4, v);
  };
  for (int f = 0; f < desktop::FONTCOUNT; ++f) {
    const size_t start = data.size();
    const size_t count_at = extension.size();
    append32(0);
    int32_t count = 0;
    if (f < static_cast<int>(fonts.size())) {
      for (const auto& [code, g] : fonts[f].glyphs) {
        const auto offset = static_cast<int32_t>(data.size() - start);
        if (code > 255) {
          for (const int32_t v : {code, g.width, g.height, offset, g.advance, g.xoffset, g.yoffset}) append32(v);
          ++count;
          extended = true;
        } else {
          put32(image, kGlyphField(f, code, 0), g.width);
          put32(image, kGlyphField(f, code, 1), g.height);
          put32(image, kGlyphField(f, code, 2), offset);
          put32(image, kGlyphField(f, code, 3), g.advance);
          put32(image, kGlyphField(f, code, 4), g.xoffset);
          put32(image, kGlyphField(f, code, 5), g.yoffset);
        }
        data.insert(data.end(), g.pixels.begin(), g.pixels.end());
      }
    }
    put32(extension, count_at, count);
    put32(image, kSizeField(f), static_cast<int32_t>(data.size() - start));
  }
  image.insert(image.end(), data.begin(), data.end());
  if (extended) {
    std::memcpy(image.data() + kExtensionMark, "MVFNTUC1", 8);
    put32(image, kExtensionSize, static_cast<int32_t>(extension.size()));
    image.insert(image.end(), extension.begin(), extension.end());
  }
  return image;
}

// A copy of some bytes whose last byte is the last before a guard page.
class GuardedBytes {
 public:
  // Maps whole pages plus one that stays PROT_NONE and pushes the bytes up against it, so that
  // reading one byte too many faults. With 4096-byte pages, 73738 bytes take 19 pages and start
  // 4086 bytes in, so data() need not be aligned. An empty vector gets the guard page alone, and
  // data() points at it.
  explicit GuardedBytes(const std::vector<uint8_t>& bytes) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t body = (bytes.size() + page - 1) / page * page;
    size_ = body + page;
    void* m = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) throw std::runtime_error("mmap failed");
    mapping_ = static_cast<uint8_t*>(m);
    if (body && mprotect(mapping_, body, PROT_READ | PROT_WRITE) != 0) throw std::runtime_error("mprotect failed");
    data_ = mapping_ + (body - bytes.size());
    if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
  }
  ~GuardedBytes() { munmap(mapping_, size_); }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;
  const uint8_t* data() const { return data_; }

 private:
  uint8_t* mapping_ = nullptr;
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

// A scratch folder removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    // An array and not a literal, because mkdtemp writes the chosen name over the X's.
    char pattern[] = "/tmp/movrala-fonts-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string file = path_ + "/" + name;
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + file);
    // An empty vector's data() may be null, so fwrite is skipped; the file is still created, with
    // length 0.
    const size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    if (n != bytes.size()) throw std::runtime_error("short write " + file);
    return file;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace fontimage
