#include "tests/firmware/hello/hello_cairo.h"

#include <cairo.h>

#include "runtime/library_guard.h"

uint32_t HelloDrawingChecksum() {
  return WithLibraries([] {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kHelloDrawingSize, kHelloDrawingSize);
    cairo_t* cairo = cairo_create(surface);
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, kHelloDrawingSize, kHelloDrawingSize);
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.11, 0.93, 1.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0.05, 0.07, 0.10);
    cairo_set_source(cairo, gradient);
    cairo_paint(cairo);
    cairo_arc(cairo, kHelloDrawingSize / 2.0, kHelloDrawingSize / 2.0, kHelloDrawingSize / 3.0, 0, 6.283185307);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.75);
    cairo_fill(cairo);
    cairo_surface_flush(surface);

    // FNV-1a over the pixels.
    constexpr uint32_t kOffsetBasis = 2166136261u;
    constexpr uint32_t kPrime = 16777619u;
    uint32_t checksum = kOffsetBasis;
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kHelloDrawingSize; ++y) {
      for (int x = 0; x < kHelloDrawingSize * 4; ++x) checksum = (checksum ^ pixels[y * stride + x]) * kPrime;
    }
    cairo_pattern_destroy(gradient);
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    return checksum;
  });
}
