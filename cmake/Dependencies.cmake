# JUCE from Debian's juce-modules-source, with the codecs it strips replaced by the system's.
find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)

pkg_check_modules(TOLVE_SYSTEM REQUIRED IMPORTED_TARGET libpng libjpeg zlib)
pkg_check_modules(TOLVE_GUI REQUIRED IMPORTED_TARGET freetype2 fontconfig x11 alsa)

add_library(tolve_system_libs INTERFACE)
add_library(tolve::system_libs ALIAS tolve_system_libs)
target_link_libraries(tolve_system_libs INTERFACE PkgConfig::TOLVE_SYSTEM PkgConfig::TOLVE_GUI)

# Every target that compiles JUCE modules uses the same module configuration.
set(TOLVE_JUCE_DEFINITIONS
    JUCE_INCLUDE_PNGLIB_CODE=0
    JUCE_INCLUDE_JPEGLIB_CODE=0
    JUCE_INCLUDE_ZLIB_CODE=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_MP3AUDIOFORMAT=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    # Tolve is GPL-3.0-or-later, the licence under which JUCE may run without its splash screen.
    JUCER_ENABLE_GPL_MODE=1
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
