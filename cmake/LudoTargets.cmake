# Helpers every folder uses, so that warnings and layout rules are the same everywhere.
include(GNUInstallDirs)

# Where the game's programs go: bin for `cmake --install`; the Debian packages put them in games.
set(LUDO_GAMES_BINDIR ${CMAKE_INSTALL_BINDIR} CACHE STRING "Install folder of ludo and ludo-sim")

# Strict warnings, as errors, for the project's own code only.
function(ludo_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                                             -Wold-style-cast -Wcast-align -Woverloaded-virtual
                                             -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports string copies inside the standard library as overlapping at -O3.
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
endfunction()

# ludo_library(name SOURCES ... DEPS ...): a library whose public headers sit in its folder and are
# included by path from the repository root ("game/match/Board.h").
function(ludo_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    ludo_warnings(${name})
endfunction()

# ludo_test(name SOURCES ... DEPS ... [LABELS ...]): one GoogleTest binary registered with CTest.
function(ludo_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPS;LABELS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
    ludo_warnings(${name})
    include(GoogleTest)
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    if(NOT ARG_LABELS)
        set(ARG_LABELS unit)
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                         PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
                         DISCOVERY_TIMEOUT 60)
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt, in name order, so that new parts join the
# build without anyone editing a shared list. Dependencies between them are by target name.
macro(ludo_add_subfolders)
    file(GLOB _ludo_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _ludo_children)
    foreach(_child ${_ludo_children})
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
            add_subdirectory(${_child})
        endif()
    endforeach()
endmacro()

# ludo_install_gzipped(file destination target component [name]): installs `file` compressed, as
# Debian wants manual pages and changelogs; `target` builds it with the rest.
function(ludo_install_gzipped file destination target component)
    get_filename_component(name ${file} NAME)
    if(ARGC GREATER 4)
        set(name ${ARGV4})
    else()
        set(name ${name}.gz)
    endif()
    set(gz ${CMAKE_CURRENT_BINARY_DIR}/${target}/${name})
    add_custom_command(OUTPUT ${gz}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/${target}
        COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${file} ${gz}
        DEPENDS ${file} VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${gz})
    install(FILES ${gz} DESTINATION ${destination} COMPONENT ${component})
endfunction()

# ludo_manual_page(page.N component): installs a manual page of section N.
function(ludo_manual_page page component)
    get_filename_component(name ${page} NAME)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${name})
    ludo_install_gzipped(${CMAKE_CURRENT_SOURCE_DIR}/${page} ${CMAKE_INSTALL_MANDIR}/man${section} man-${name} ${component})
endfunction()
