# The picture catalog is a widget: this benchmark brings its own main with a QApplication.
add_executable(bench_thumbnails ${CMAKE_CURRENT_LIST_DIR}/thumbnails.cpp)
target_include_directories(bench_thumbnails PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(bench_thumbnails PRIVATE catalogs_ui benchmark::benchmark plenwick_options)
