# Helpers that turn a code folder into its libraries and its test executable.
#
#   plenwick_library(<name> [DIR <folder>] [EXCLUDE <subfolder>...]
#                    [DEPS <target>...] [UI_DEPS <target>...])
#
# <name>      static library of the model code: every .cpp under <folder> except
#             tests/, ui/ and the EXCLUDEd subfolders. Links QtCore and QtGui
#             and the DEPS; linking QtWidgets or an interface target is refused.
# <name>_ui   static library of <folder>/ui/ when it holds code: the interface
#             side, which may link QtWidgets; links <name> and the UI_DEPS.
# <name>_tests  one GoogleTest executable from <folder>/tests/*.cpp, run by
#             ctest under the offscreen platform. It uses a QApplication when
#             the folder has an interface side, a QGuiApplication otherwise.

set(PLENWICK_WIDGET_TARGETS Qt6::Widgets Qt6::PrintSupport Qt6::MultimediaWidgets Qt6::SvgWidgets)

function(_plenwick_sources out dir)
    cmake_parse_arguments(S "" "" "EXCLUDE" ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
        "${dir}/*.cpp" "${dir}/*.h" "${dir}/*.qrc")
    set(result)
    foreach(f IN LISTS found)
        file(RELATIVE_PATH rel "${dir}" "${f}")
        set(skip FALSE)
        foreach(ex IN ITEMS tests ui ${S_EXCLUDE})
            if(rel MATCHES "^${ex}/" OR rel MATCHES "/tests/")
                set(skip TRUE)
            endif()
        endforeach()
        if(NOT skip)
            list(APPEND result "${f}")
        endif()
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(_plenwick_has_cpp out)
    set(has FALSE)
    foreach(f IN LISTS ARGN)
        if(f MATCHES "\\.cpp$")
            set(has TRUE)
        endif()
    endforeach()
    set(${out} ${has} PARENT_SCOPE)
endfunction()

function(_plenwick_check_model_deps name)
    foreach(dep IN LISTS ARGN)
        if(dep IN_LIST PLENWICK_WIDGET_TARGETS)
            message(FATAL_ERROR "${name}: a model library may not link ${dep}; put that code in ui/")
        endif()
        if(TARGET ${dep})
            get_target_property(kind ${dep} PLENWICK_KIND)
            if(kind STREQUAL "ui")
                message(FATAL_ERROR "${name}: a model library may not link the interface target ${dep}")
            endif()
        endif()
    endforeach()
endfunction()

# plenwick_test_executable(<name> KIND gui|widgets SOURCES ... LIBS ... [DATA <dir>])
function(plenwick_test_executable name)
    cmake_parse_arguments(T "" "KIND;DATA" "SOURCES;LIBS" ${ARGN})
    if(NOT PLENWICK_TESTS)
        return()
    endif()
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES PLENWICK_TEST_CODE ON)
    if(T_KIND STREQUAL "widgets")
        target_link_libraries(${name} PRIVATE plenwick_test_main_widgets)
        target_precompile_headers(${name} REUSE_FROM plenwick_pch_widgets_tests)
    else()
        target_link_libraries(${name} PRIVATE plenwick_test_main_gui)
        target_precompile_headers(${name} REUSE_FROM plenwick_pch_gui_tests)
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock plenwick_options)
    if(T_DATA)
        target_compile_definitions(${name} PRIVATE PLENWICK_TEST_DATA="${T_DATA}")
    endif()
    target_compile_definitions(${name} PRIVATE PLENWICK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 900
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;PLENWICK_VERIFY_KEPT_RECORDS=1;ASAN_OPTIONS=detect_leaks=0:abort_on_error=0:strict_string_checks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endfunction()

function(plenwick_library name)
    cmake_parse_arguments(L "" "DIR" "EXCLUDE;DEPS;UI_DEPS" ${ARGN})
    if(NOT L_DIR)
        set(L_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    elseif(NOT IS_ABSOLUTE "${L_DIR}")
        set(L_DIR "${CMAKE_SOURCE_DIR}/${L_DIR}")
    endif()

    _plenwick_check_model_deps(${name} ${L_DEPS})
    _plenwick_sources(model_sources "${L_DIR}" EXCLUDE ${L_EXCLUDE})
    _plenwick_has_cpp(has_model ${model_sources})
    if(NOT has_model)
        # A folder that has no code yet still gives a target, so that the
        # libraries above it can name it already.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
        target_link_libraries(${name} INTERFACE Qt6::Core Qt6::Gui ${L_DEPS})
        return()
    endif()
    add_library(${name} STATIC ${model_sources})
    set_target_properties(${name} PROPERTIES PLENWICK_KIND model)
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC Qt6::Core Qt6::Gui ${L_DEPS} PRIVATE plenwick_options)
    target_precompile_headers(${name} REUSE_FROM plenwick_pch_gui)

    set(test_kind gui)
    set(test_libs ${name})
    if(EXISTS "${L_DIR}/ui")
        _plenwick_sources(ui_sources "${L_DIR}/ui")
        _plenwick_has_cpp(has_ui ${ui_sources})
        if(has_ui)
            add_library(${name}_ui STATIC ${ui_sources})
            set_target_properties(${name}_ui PROPERTIES PLENWICK_KIND ui)
            target_link_libraries(${name}_ui PUBLIC ${name} Qt6::Widgets ${L_UI_DEPS} PRIVATE plenwick_options)
            target_precompile_headers(${name}_ui REUSE_FROM plenwick_pch_widgets)
            set(test_kind widgets)
            list(APPEND test_libs ${name}_ui)
        endif()
    endif()

    file(GLOB test_sources CONFIGURE_DEPENDS "${L_DIR}/tests/*.cpp" "${L_DIR}/tests/*.h")
    _plenwick_has_cpp(has_tests ${test_sources})
    if(has_tests)
        set(data_dir)
        if(EXISTS "${L_DIR}/tests/data")
            set(data_dir "${L_DIR}/tests/data")
        endif()
        plenwick_test_executable(${name}_tests KIND ${test_kind}
            SOURCES ${test_sources} LIBS ${test_libs} DATA "${data_dir}")
    endif()
endfunction()

# plenwick_executable(<name> SOURCES ... LIBS ...): an installed program.
function(plenwick_executable name)
    cmake_parse_arguments(E "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${E_SOURCES})
    target_link_libraries(${name} PRIVATE ${E_LIBS} plenwick_options)
    install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()
