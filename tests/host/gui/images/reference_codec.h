// Pictures written and read by an independent JPEG codec (cjpeg and djpeg), for comparing our decoders with it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace reference_codec {

// 8-bit RGB, row after row.
struct Picture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> rgb;

  uint32_t At(uint32_t x, uint32_t y) const {
    const uint8_t* p = &rgb[(size_t{y} * width + x) * 3];
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
};

// Gradients, hard edges and saturated patches: every part of the decoder has something to get wrong.
inline Picture TestPattern(uint32_t width, uint32_t height) {
  Picture picture{width, height, std::vector<uint8_t>(size_t{width} * height * 3)};
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &picture.rgb[(size_t{y} * width + x) * 3];
      const bool patch = (x / 13 + y / 11) % 3 == 0;
      p[0] = patch ? 0x1C : static_cast<uint8_t>(x * 255 / width);
      p[1] = patch ? 0xEC : static_cast<uint8_t>(y * 255 / height);
      p[2] = patch ? 0xFE : static_cast<uint8_t>((x + y) % 64 < 32 ? 40 : 220);
    }
  }
  return picture;
}

class Workspace {
 public:
  Workspace() : folder_(std::filesystem::temp_directory_path() / ("images_test." + std::to_string(getpid()))) {
    std::filesystem::create_directories(folder_);
  }
  ~Workspace() { std::filesystem::remove_all(folder_); }

  std::filesystem::path Path(const std::string& name) const { return folder_ / name; }

  void WritePpm(const std::string& name, const Picture& picture) const {
    std::ofstream out(Path(name), std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()), static_cast<std::streamsize>(picture.rgb.size()));
  }

  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Runs a tool of the codec in the folder; false when it fails.
  bool Run(const std::string& command) const {
    const std::string line = "cd '" + folder_.string() + "' && " + command + " 2>/dev/null";
    return std::system(line.c_str()) == 0;
  }

  // A binary PPM as djpeg writes it.
  Picture ReadPpm(const std::string& name) const {
    const std::vector<uint8_t> file = Read(name);
    Picture picture;
    std::string text(file.begin(), file.end());
    size_t at = 0;
    std::vector<uint32_t> fields;
    while (fields.size() < 4 && at < text.size()) {
      while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
      size_t end = at;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      fields.push_back(fields.empty() ? 0 : static_cast<uint32_t>(std::stoul(text.substr(at, end - at))));
      at = end;
    }
    ++at;  // the one blank after the maximum value
    if (fields.size() != 4 || text.compare(0, 2, "P6") != 0) return picture;
    picture.width = fields[1];
    picture.height = fields[2];
    picture.rgb.assign(file.begin() + static_cast<std::ptrdiff_t>(at), file.end());
    if (picture.rgb.size() != size_t{picture.width} * picture.height * 3) picture = {};
    return picture;
  }

 private:
  std::filesystem::path folder_;
};

}  // namespace reference_codec
