// Drawing straight onto Graphics Output for the POST screen and the post-manager boxes, without the graphical
// framework: saving and restoring the screen around a box, drawing the boot logo and other images at a placement
// relative to the screen, keeping the rectangle that the logo images covered and turning it into a BMP file,
// choosing the mode closest to a wanted resolution, and the POST progress bar.
#pragma once

#include <span>

#include "forms/screen/blt_image.h"
#include "protocols/console_control.h"

// Where an image goes on the screen; x and y are offsets from the edges that the placement names.
enum class Placement : uint32_t {
  Absolute = 0,
  CentreTop = 1,
  RightTop = 2,
  RightCentre = 3,
  RightBottom = 4,
  CentreBottom = 5,
  LeftBottom = 6,
  LeftCentre = 7,
  Centre = 8,
  // Another driver's image at its own x and y.
  AtOffset = 9,
};

// A rectangle in screen pixels.
struct ScreenRect {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// The POST screen's drawing state, which the logo code sets and these helpers read.
struct PostDrawState {
  // The logo POST screen is up.
  bool logoShown = false;
  // Images drawn while the logo is drawn are fitted into 40 % of the screen and never switch the mode.
  bool logoNativeMode = true;
  // Not 0 while the POST images are drawn; counts the rectangles recorded since it was set to 1.
  uint32_t logoDrawing = 0;
  // Everything drawn while `logoDrawing` was set: left, top, right, bottom.
  int64_t drawnLeft = 0, drawnTop = 0, drawnRight = 0, drawnBottom = 0;
  // The post-display override: while `keepImages` is set, decoded POST images are kept and every draw takes its
  // position, size and source origin from here.
  struct Override {
    bool keepImages = false;
    int32_t x = 0, y = 0;
    uint16_t width = 0, height = 0;
  } flags;
  // The resolution in use when the POST images were drawn.
  uint64_t postWidth = 0, postHeight = 0;
};

// The POST progress bar.
struct ProgressBar {
  int64_t x = 0, y = 0, width = 0, height = 0;
  BltPixel background{}, frame{}, fill{};
  int64_t step = 0;
  int64_t filled = 0;
  bool initialised = false;
};

// What the helpers need of the text screen and the POST screen.
class GopScreenNeeds {
 public:
  // The Graphics Output protocol of the console, or null.
  virtual GraphicsOutputProtocol* GopLocate() = 0;
  virtual ConsoleControlProtocol* ConsoleControl() = 0;
  // The text screen buffers exist.
  virtual bool TextScreenReady() = 0;
  // Clears the console copy of the text screen and draws the text screen again.
  virtual void ScreenReinitialize() = 0;
  // The logo has left the screen.
  virtual void BgrtMarkNotDisplayed() = 0;

 protected:
  ~GopScreenNeeds() = default;
};

class GopScreen {
 public:
  GopScreen(GopScreenNeeds& needs, ImageDecoders& decoders) : needs_(needs), decoders_(decoders) {}

  PostDrawState& state() { return state_; }
  const PostDrawState& state() const { return state_; }
  ProgressBar& progressBar() { return progressBar_; }

  // The whole screen, while the logo screen is up; an empty image otherwise.
  Result<BltImage> GopCaptureScreen();
  // Draws a capture back (switching to its resolution first when that changed) and frees it; takes the console
  // back to text when the logo screen is no longer in use.
  void GopRestoreScreen(BltImage capture);
  // Sets the mode nearest to the wanted size (the sum of the two differences; the later of equal ones) and
  // reports the size that was set.
  void GopSetClosestMode(uint64_t& width, uint64_t& height);
  Status GopGetResolution(uint64_t& width, uint64_t& height);
  // Decodes a BMP or JPEG image and draws it; the decoded size goes to the last two arguments.
  Status GopDrawImage(Bytes image, Placement placement, int64_t x, int64_t y, bool switchMode, uint64_t& imageWidth,
                      uint64_t& imageHeight);
  // Draws `height` rows of `width` pixels from a buffer whose rows are `rowWidth` pixels long, clipped to the
  // buffer and the screen.
  void GopDrawBlt(std::span<const BltPixel> buffer, Placement placement, int64_t width, int64_t height, int64_t x,
                  int64_t y, int64_t rowWidth);
  void GopFill(int64_t x, int64_t y, int64_t width, int64_t height, BltPixel pixel);
  void GopProgressBarStep();
  // The drawn area as a 24-bit BMP file in boot-services pool memory; empty without a GOP or a drawn area.
  Result<PoolBuffer> GopScreenToBmp();
  // Starts or extends the drawn area with `rect` when `set`; otherwise returns it.
  void GopDrawnRect(ScreenRect& rect, bool set);

 private:
  void DrawnAreaExtend(int64_t left, int64_t top, int64_t right, int64_t bottom);

  GopScreenNeeds& needs_;
  ImageDecoders& decoders_;
  PostDrawState state_;
  ProgressBar progressBar_;
};
