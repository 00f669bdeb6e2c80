# The import grid is a widget: this benchmark brings its own main with a QApplication.
add_executable(bench_import_grid ${CMAKE_CURRENT_LIST_DIR}/import_grid.cpp)
target_include_directories(bench_import_grid PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(bench_import_grid PRIVATE catalogs_ui benchmark::benchmark plenwick_options)
