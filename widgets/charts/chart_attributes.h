// The attribute ids that the chart, gauge and clock widgets read after the base pass.
#pragma once

#include <cstdint>

enum ChartAttrId : int32_t {
  ChartAttrCurveBlock = 361,  // a fan curve block's bytes
  ChartAttrOriginX = 364,
  ChartAttrOriginY = 365,
  ChartAttrRange = 387,  // a series' range record
  ChartAttrLineColor = 389,

  GaugeAttrBackgroundFile = 514,
  GaugeAttrNeedleFile = 515,
  GaugeAttrCapFile = 516,
  GaugeAttrStartAngle = 517,
  GaugeAttrEndAngle = 518,
  GaugeAttrBackgroundSource = 559,
  GaugeAttrNeedleSource = 560,
  GaugeAttrCapSource = 561,
  GaugeAttrBackgroundId = 562,
  GaugeAttrNeedleId = 563,
  GaugeAttrCapId = 564,
};
