# The catalog is a widget: this benchmark brings its own main with a QApplication.
add_executable(bench_clipart_search ${CMAKE_CURRENT_LIST_DIR}/clipart_search.cpp)
target_include_directories(bench_clipart_search PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(bench_clipart_search PRIVATE catalogs_ui benchmark::benchmark plenwick_options)
