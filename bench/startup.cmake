# Time from process start to the first document window on screen, next to a
# minimal Qt program that shows one main window with a menu bar.
if(TARGET plenwick)
    add_executable(bench_startup_peer ${CMAKE_CURRENT_LIST_DIR}/startup/peer.cpp)
    target_link_libraries(bench_startup_peer PRIVATE Qt6::Widgets plenwick_options)
    add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup/startup.cpp)
    target_link_libraries(bench_startup PRIVATE Qt6::Core benchmark::benchmark plenwick_options)
    target_compile_definitions(bench_startup PRIVATE
        PLENWICK_BINARY="$<TARGET_FILE:plenwick>"
        PEER_BINARY="$<TARGET_FILE:bench_startup_peer>")
    add_dependencies(bench_startup plenwick bench_startup_peer)
endif()
