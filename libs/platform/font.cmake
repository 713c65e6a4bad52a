# Fonts: the glyph records shared with the renderer (header-only), the rasterizer interface and its
# backends (DirectWrite on Windows, FreeType with fontconfig on the Linux stand-in). A library of its
# own so that only what rasterizes glyphs links the font system.
add_library(vozizu_font_types INTERFACE)
target_include_directories(vozizu_font_types INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")

# Portable font work for both rasterizers: resampling glyph bitmaps, colour glyphs composed of coloured
# layers, matching style names, and the answer for a character no font has.
add_library(vozizu_font_bitmaps STATIC font_glyph_resample.cpp font_color_layers.cpp font_style_name.cpp
  font_missing_glyph.cpp)
target_link_libraries(vozizu_font_bitmaps PUBLIC vozizu_font_types vozizu_base PRIVATE vozizu_unicode vozizu_fmt)

vozizu_add_test(vozizu_font_bitmaps_tests
  SOURCES tests/font_bitmaps_test.cpp tests/font_style_name_test.cpp tests/font_missing_glyph_test.cpp
  LIBS vozizu_font_bitmaps
)

if(WIN32)
  add_library(vozizu_font win32/font_dwrite.cpp win32/font_dwrite_color.cpp)
  target_link_libraries(vozizu_font PRIVATE dwrite vozizu_platform)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(VOZIZU_FREETYPE REQUIRED IMPORTED_TARGET freetype2 fontconfig)
  add_library(vozizu_font linux/font_freetype.cpp)
  target_link_libraries(vozizu_font PRIVATE PkgConfig::VOZIZU_FREETYPE)
endif()
target_link_libraries(vozizu_font PUBLIC vozizu_font_types vozizu_base PRIVATE vozizu_font_bitmaps vozizu_fmt vozizu_unicode)

# Both rasterizers against the fonts the test machines have: DejaVu Sans Mono and a CJK face natively,
# the Wine prefix's fonts under Wine.
vozizu_add_test(vozizu_font_tests
  SOURCES tests/font_rasterizer_test.cpp
  LIBS vozizu_font vozizu_log_capture
)

# Colour layers from a made-up colour glyph run, rasterized by DirectWrite (under Wine, which lists
# no colour emoji font).
if(WIN32)
  vozizu_add_test(vozizu_font_dwrite_color_tests
    SOURCES tests/font_dwrite_color_test.cpp
    LIBS vozizu_font dwrite
  )
endif()
