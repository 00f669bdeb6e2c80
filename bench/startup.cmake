# Time from process start to the first document window on screen, next to a
# minimal Qt program that shows one main window with a menu bar. The peer is
# no benchmark (it shows its window until it is stopped), so its name does
# not start with bench_ and `make bench` does not run it.
if(TARGET plenwick)
    add_executable(startup_peer ${CMAKE_CURRENT_LIST_DIR}/startup/peer.cpp)
    target_link_libraries(startup_peer PRIVATE Qt6::Widgets plenwick_options)
    add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup/startup.cpp)
    target_include_directories(bench_startup PRIVATE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(bench_startup PRIVATE Qt6::Core benchmark::benchmark plenwick_options)
    target_compile_definitions(bench_startup PRIVATE
        PLENWICK_BINARY="$<TARGET_FILE:plenwick>"
        PEER_BINARY="$<TARGET_FILE:startup_peer>")
    add_dependencies(bench_startup plenwick startup_peer)
endif()
