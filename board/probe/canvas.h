// The probe's picture: the board's logo, a greeting in every language, the last key and the pointer, drawn with
// Cairo and FreeType into memory laid out as the screen takes it. With the font library's unit, this is the only
// part of the probe that calls into the libraries, and every call runs inside the library guard.
#pragma once

#include <memory>
#include <vector>

#include "uefi/status.h"

// Font files in fallback order: a character is drawn by the first face that has it.
using FontChainFiles = std::vector<std::vector<uint8_t>>;

struct ProbeResources {
  FontChainFiles textFaces;
  FontChainFiles titleFaces;
  std::vector<uint8_t> logoPng;
  std::vector<uint8_t> keyIconPng;
  std::vector<uint8_t> pointerIconPng;
};

struct ProbeGreeting {
  String language;  // The language's name in itself.
  String text;
};

struct ProbeScene {
  std::vector<ProbeGreeting> greetings;
  String lastKey;        // Empty until a key comes.
  String pointerButton;  // The last button or wheel step; empty until one comes.
  bool pointerSeen = false;
  int32_t pointerX = 0;
  int32_t pointerY = 0;
};

// The fonts and images, decoded once and shared by every canvas.
class ProbeAssets {
 public:
  struct State;

  static Result<std::unique_ptr<ProbeAssets>> Load(ProbeResources resources);
  explicit ProbeAssets(std::unique_ptr<State> state);
  ~ProbeAssets();

  const State& state() const { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

class ProbeCanvas {
 public:
  struct State;

  // Drawn at any size: the layout is made for 1024 x 768 and scaled to fit.
  static Result<std::unique_ptr<ProbeCanvas>> Create(const ProbeAssets& assets, uint32_t width, uint32_t height);
  explicit ProbeCanvas(std::unique_ptr<State> state);
  ~ProbeCanvas();

  void Draw(const ProbeScene& scene);
  // A number on the background: little work, for drawing from a timer's handler.
  void DrawCounter(uint32_t count);

  uint32_t Width() const;
  uint32_t Height() const;
  // Blue, green, red and an unused byte a pixel, row after row without padding: the screen's own block transfer.
  std::span<const uint32_t> Pixels() const;

 private:
  std::unique_ptr<State> state_;
};

// FNV-1a over the pixels' bytes: equal pictures, equal sums.
uint32_t PixelChecksum(std::span<const uint32_t> pixels);
