# Imposition and merge to PDF, next to a label program doing the same job;
# our job runs as a child of the benchmark, so that its peak memory is its
# own. The benchmark brings its own main (the child mode).
add_executable(bench_imposition ${CMAKE_CURRENT_LIST_DIR}/imposition.cpp)
target_include_directories(bench_imposition PRIVATE "${CMAKE_SOURCE_DIR}")
target_link_libraries(bench_imposition PRIVATE layouts objects benchmark::benchmark
                      PkgConfig::POPPLER_QT6 plenwick_options)
