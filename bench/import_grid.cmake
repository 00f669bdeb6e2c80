# The import grid is a widget: the benchmark runs under a QApplication.
plenwick_benchmark(import_grid WIDGETS SOURCES ${CMAKE_CURRENT_LIST_DIR}/import_grid.cpp LIBS catalogs_ui)
