# Helpers shared by every folder of the tree.
#
#   kavor_add_subdirectories()       adds every direct sub-folder that has a CMakeLists.txt
#   kavor_add_library(NAME [SOURCES ...] [DEPS ...] [QT ...])
#                                    one static library from the *.cpp/*.h of the current
#                                    folder (not recursive) unless SOURCES are given
#   kavor_add_program(NAME OUTPUT name SOURCES ... [DEPS ...])
#   kavor_add_test(NAME [SOURCES ...] [DEPS ...] [QT_MAIN] [TIMEOUT s])
#                                    a GoogleTest executable registered with CTest
#   kavor_add_fuzzer(NAME SOURCES ... [DEPS ...] CORPUS dir)
#                                    a libFuzzer target (KAVOR_FUZZ) or, in every build, a
#                                    replay program that CTest runs over the seed corpus
#   kavor_add_benchmark(NAME SOURCES ... [DEPS ...])

set(KAVOR_WARNINGS -Wall -Wextra)

if(KAVOR_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
    # Line tables are all the sanitizers' reports need; full debug information
    # for every test program of the sanitized build fills a small disk.
    add_compile_options(-g1)
endif()

# The fuzz build instruments every target, so that the fuzzer sees the
# coverage of the parsers in the libraries and ASan and UBSan check their
# memory accesses; only the fuzz targets link libFuzzer's driver.
if(KAVOR_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

function(kavor_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

function(kavor_collect_sources out)
    file(GLOB srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.c ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(kavor_target_common target)
    target_compile_options(${target} PRIVATE ${KAVOR_WARNINGS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

function(kavor_add_library name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS;QT" ${ARGN})
    if(NOT A_SOURCES)
        kavor_collect_sources(A_SOURCES)
    endif()
    add_library(${name} STATIC ${A_SOURCES})
    kavor_target_common(${name})
    target_link_libraries(${name} PUBLIC Qt6::Core ${A_DEPS})
    foreach(q ${A_QT})
        target_link_libraries(${name} PUBLIC Qt6::${q})
    endforeach()
endfunction()

function(kavor_add_program name)
    cmake_parse_arguments(A "" "OUTPUT" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    kavor_target_common(${name})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    if(A_OUTPUT)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT})
    endif()
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    # Symbols of the program's own code for backtraces and the map file.
    target_link_options(${name} PRIVATE -rdynamic)
endfunction()

# Environment of every test: offscreen windows and the folders of the tree.
# It is compiled into each test program (tests/support/TestEnvironment.cpp),
# because properties handed through gtest_discover_tests lose all but the
# first list item. Tests that need a program folder, registry or runtime
# folder of their own take tests/support/TempProgramDir.
set(KAVOR_TEST_DEFINITIONS
    KAVOR_TEST_ROOT_DIR="${CMAKE_BINARY_DIR}/test-home"
    KAVOR_SOURCE_ROOT_DIR="${CMAKE_SOURCE_DIR}"
    KAVOR_BIN_ROOT_DIR="${CMAKE_BINARY_DIR}/bin")

function(kavor_add_test name)
    cmake_parse_arguments(A "QT_MAIN" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
    if(NOT A_SOURCES)
        kavor_collect_sources(A_SOURCES)
    endif()
    add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
    kavor_target_common(${name})
    target_compile_definitions(${name} PRIVATE ${KAVOR_TEST_DEFINITIONS})
    if(A_QT_MAIN)
        target_link_libraries(${name} PRIVATE kavor_testsupport_qtmain)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    target_link_libraries(${name} PRIVATE kavor_testsupport GTest::gtest GTest::gmock ${A_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 120)
    endif()
    # One property only: a list handed through discovery keeps just its first item.
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES TIMEOUT ${A_TIMEOUT})
endfunction()

function(kavor_add_fuzzer name)
    cmake_parse_arguments(A "" "CORPUS" "SOURCES;DEPS" ${ARGN})
    if(KAVOR_FUZZ)
        add_executable(${name} ${A_SOURCES})
        kavor_target_common(${name})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE ${A_DEPS})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
        set_property(GLOBAL APPEND PROPERTY KAVOR_FUZZERS "${name}|${A_CORPUS}")
    else()
        # The same entry point, fed every file of the seed corpus.
        add_executable(${name}_replay ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
        kavor_target_common(${name}_replay)
        target_link_libraries(${name}_replay PRIVATE ${A_DEPS})
        set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
        if(KAVOR_TESTS)
            add_test(NAME fuzz_replay.${name} COMMAND ${name}_replay ${A_CORPUS})
            set_tests_properties(fuzz_replay.${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
        endif()
    endif()
endfunction()

function(kavor_add_benchmark name)
    cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    kavor_target_common(${name})
    target_link_libraries(${name} PRIVATE ${A_DEPS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# Build steps that later folders add (version blocks, map files); each is optional.
include(VersionBlock OPTIONAL)
include(MapFile OPTIONAL)
