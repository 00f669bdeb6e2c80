# The canvas is a widget: the benchmark runs under a QApplication.
plenwick_benchmark(canvas_draw WIDGETS SOURCES ${CMAKE_CURRENT_LIST_DIR}/canvas_draw.cpp LIBS canvas_ui)
