/*
 * Feeds renderer names and video driver names to two functions and checks their answers, without
 * opening a window, a renderer or a world.
 */
#include "engine/render/RendererChoice.h"

#include <gtest/gtest.h>

namespace {

TEST(RendererChoiceTest, SoftwareRasterisersAreToldFromGraphicsProcessors) {
  struct Case {
    const char* glRenderer;
    bool software;
  };
  // LLVM in a name must not decide: the navi23 row has it and is still a graphics processor,
  // unlike llvmpipe. An empty name counts as not software.
  for (const Case& c :
       {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true}, Case{"Mesa X11 swrast", true},
        Case{"Software Rasterizer", true}, Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        Case{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        Case{"virgl (Mesa Intel(R) Xe Graphics)", false}, Case{"", false}}) {
    EXPECT_EQ(eng::isSoftwareRasteriser(c.glRenderer), c.software) << c.glRenderer;
  }
}

TEST(RendererChoiceTest, AnAskedRendererIsTakenAndAnUnseenWindowDrawsInSoftware) {
  EXPECT_TRUE(eng::chooseRenderer(eng::RendererKind::Accelerated, "x11").accelerated);
  EXPECT_FALSE(eng::chooseRenderer(eng::RendererKind::Software, "x11").accelerated);
  EXPECT_FALSE(eng::chooseRenderer(eng::RendererKind::Auto, "offscreen").accelerated);
  EXPECT_FALSE(eng::chooseRenderer(eng::RendererKind::Auto, "dummy").accelerated);
}

}  // namespace
