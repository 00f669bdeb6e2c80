# Every outside library the system builds against, found once here.

set(CMAKE_AUTOMOC ON)
set(CMAKE_AUTORCC ON)

find_package(Qt6 6.4 REQUIRED COMPONENTS
    Core Gui Widgets PrintSupport Network Svg Xml DBus Multimedia MultimediaWidgets Test)

find_package(PkgConfig REQUIRED)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(DMTX REQUIRED IMPORTED_TARGET libdmtx)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
pkg_check_modules(IEC16022 REQUIRED IMPORTED_TARGET libiec16022)
pkg_check_modules(SWISHE REQUIRED IMPORTED_TARGET swish-e)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(POPPLER_QT6 REQUIRED IMPORTED_TARGET poppler-qt6)
pkg_check_modules(TIFF REQUIRED IMPORTED_TARGET libtiff-4)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
pkg_check_modules(HUNSPELL REQUIRED IMPORTED_TARGET hunspell)
find_library(HYPHEN_LIBRARY hyphen REQUIRED)
find_path(HYPHEN_INCLUDE_DIR hyphen.h REQUIRED)
add_library(Hyphen::Hyphen UNKNOWN IMPORTED)
set_target_properties(Hyphen::Hyphen PROPERTIES IMPORTED_LOCATION "${HYPHEN_LIBRARY}" INTERFACE_INCLUDE_DIRECTORIES "${HYPHEN_INCLUDE_DIR}")
find_package(ZXing REQUIRED)
# Date patterns of smart fields (Unicode TS #35) are formatted by ICU.
find_package(ICU 72 REQUIRED COMPONENTS i18n uc)

if(PLENWICK_TESTS)
    find_package(GTest REQUIRED)
    # Qt's test library gives every target that links it the paths of its own
    # folders (for QFINDTESTDATA, which our tests do not use: they find their
    # data through PLENWICK_TEST_DATA). Paths that differ from folder to
    # folder would keep one precompiled header from serving every test.
    set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()
if(PLENWICK_BENCH)
    find_package(benchmark REQUIRED)
endif()
