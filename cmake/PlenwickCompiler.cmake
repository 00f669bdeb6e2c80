# Compiler cache, warnings and sanitizers.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # A base dir and no hashed working dir let a fresh clone reuse the cache;
    # the sloppiness settings let precompiled headers be cached as well.
    set(_ccache_env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime)
    set(CMAKE_C_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${_ccache_env} ${CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env ${_ccache_env} ${CCACHE_PROGRAM})
endif()

add_library(plenwick_options INTERFACE)
target_compile_options(plenwick_options INTERFACE
    -Wall -Wextra -Wpedantic -Wno-unused-parameter
    $<$<CONFIG:Debug>:-Og -g1>)
target_compile_definitions(plenwick_options INTERFACE
    QT_USE_QSTRINGBUILDER
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING)

if(PLENWICK_SANITIZE)
    # The sanitizers watch the product's code, which the tests drive; the
    # tests' own code (targets with PLENWICK_TEST_CODE set) is left without
    # their instrumentation, which costs a test file a third of its build
    # time. Every program still links the sanitizers' runtime.
    set(_plenwick_instrumented "$<NOT:$<BOOL:$<TARGET_PROPERTY:PLENWICK_TEST_CODE>>>")
    target_compile_options(plenwick_options INTERFACE
        "$<${_plenwick_instrumented}:-fsanitize=address,undefined>" -fno-omit-frame-pointer
        "$<${_plenwick_instrumented}:-fno-sanitize-recover=undefined>")
    target_link_options(plenwick_options INTERFACE -fsanitize=address,undefined)
endif()

if(PLENWICK_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "The fuzzers need clang (the \"fuzz\" preset sets it)")
    endif()
    # Every library is instrumented for the fuzzer's coverage; only the
    # fuzzer programs link its engine.
    target_compile_options(plenwick_options INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
        -fno-sanitize-recover=undefined)
    target_link_options(plenwick_options INTERFACE -fsanitize=address,undefined)
endif()

# Linking with gold or mold is much faster than bfd for the large test binaries.
find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
    target_link_options(plenwick_options INTERFACE -fuse-ld=mold)
else()
    find_program(GOLD_PROGRAM ld.gold)
    if(GOLD_PROGRAM)
        target_link_options(plenwick_options INTERFACE -fuse-ld=gold)
    endif()
endif()
