# The catalog is a widget: the benchmark runs under a QApplication.
plenwick_benchmark(clipart_search WIDGETS SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipart_search.cpp LIBS catalogs_ui)
