# The canvas is a widget: this benchmark brings its own main with a QApplication.
add_executable(bench_canvas_draw ${CMAKE_CURRENT_LIST_DIR}/canvas_draw.cpp)
target_include_directories(bench_canvas_draw PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(bench_canvas_draw PRIVATE canvas_ui benchmark::benchmark plenwick_options)
