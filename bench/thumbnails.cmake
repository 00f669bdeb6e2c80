# The picture catalog is a widget: the benchmark runs under a QApplication.
plenwick_benchmark(thumbnails WIDGETS SOURCES ${CMAKE_CURRENT_LIST_DIR}/thumbnails.cpp LIBS catalogs_ui)
