# Compiles a target's own sources a few at a time, each group as one translation unit: the precompiled framework
# headers, which take most of a small file's compile time to load, are then loaded once per group. A group holds up
# to CORVANE_UNITY_GROUP_SIZE files of one folder, in name order, so a file added to a folder changes the groups of
# that folder only. Files of one group share a translation unit: names a file keeps to itself (in an unnamed
# namespace) must differ from those of the other files of its folder.
# Sources outside `root`, and those marked SKIP_UNITY_BUILD_INCLUSION, are compiled on their own; with
# CORVANE_UNITY_BUILD off every file is (the clang 14 check compiles files one by one).
option(CORVANE_UNITY_BUILD "Compile each folder's sources in groups" ON)
set(CORVANE_UNITY_GROUP_SIZE 8 CACHE STRING "Source files per unity translation unit")

function(corvane_group_for_unity_build target root)
    if(NOT CORVANE_UNITY_BUILD)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(SORT sources)
    set(counts "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
        if(NOT inside)
            continue()
        endif()
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${root}" OUTPUT_VARIABLE relative)
        cmake_path(GET relative PARENT_PATH folder)
        string(MAKE_C_IDENTIFIER "${target}_${folder}" key)
        if(NOT DEFINED count_${key})
            set(count_${key} 0)
        endif()
        math(EXPR group "${count_${key}} / ${CORVANE_UNITY_GROUP_SIZE}")
        math(EXPR count_${key} "${count_${key}} + 1")
        set_property(SOURCE "${path}" TARGET_DIRECTORY ${target} PROPERTY UNITY_GROUP "${key}_${group}")
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
