# Fonts: the glyph records shared with the renderer (header-only), the rasterizer interface and its
# backends (DirectWrite on Windows, FreeType with fontconfig on the Linux stand-in). A library of its
# own so that only what rasterizes glyphs links the font system.
add_library(vozizu_font_types INTERFACE)
target_include_directories(vozizu_font_types INTERFACE "${CMAKE_CURRENT_SOURCE_DIR}")
