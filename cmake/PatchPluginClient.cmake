# Copies the framework's juce_audio_plugin_client module from MODULES_DIR into DESTINATION and applies
# cmake/patches/juce_audio_plugin_client.patch to the copy: on Linux the wrappers' own message thread then sleeps
# until a message, an event or an exit request arrives, where the framework's wakes every millisecond to look; and
# the LV2 wrapper's run walks the change flags of every parameter only after one of them was set, where the
# framework's walks them in every run.
# Included by the top CMakeLists.txt at configure time, and run as a script (cmake -DMODULES_DIR=...
# -DDESTINATION=... -P PatchPluginClient.cmake) by the test that the patch still applies to the framework found.
# A patch that does not apply stops with an error and leaves no copy behind.

set(CORVANE_PLUGIN_CLIENT_PATCH "${CMAKE_CURRENT_LIST_DIR}/patches/juce_audio_plugin_client.patch")

function(corvane_patch_plugin_client modules_dir destination)
    set(module "${modules_dir}/juce_audio_plugin_client")
    set(copy "${destination}/juce_audio_plugin_client")
    if(NOT EXISTS "${module}/juce_audio_plugin_client.h")
        message(FATAL_ERROR "The framework's juce_audio_plugin_client module is not in ${modules_dir}.")
    endif()

    # The copy is made again only when the framework's module or the patch changed, so that the wrappers are not
    # rebuilt at every configure.
    file(GLOB_RECURSE module_files LIST_DIRECTORIES FALSE "${module}/*")
    list(SORT module_files)
    set(fingerprint "")
    foreach(file IN LISTS module_files CORVANE_PLUGIN_CLIENT_PATCH)
        file(SHA256 "${file}" hash)
        string(APPEND fingerprint "${file} ${hash}\n")
    endforeach()
    set(stamp "${destination}/juce_audio_plugin_client.stamp")
    if(EXISTS "${stamp}" AND EXISTS "${copy}")
        file(READ "${stamp}" previous)
        if(previous STREQUAL fingerprint)
            return()
        endif()
    endif()

    find_program(CORVANE_PATCH_PROGRAM patch)
    if(NOT CORVANE_PATCH_PROGRAM)
        message(FATAL_ERROR "The program 'patch' is needed to build the plug-in's wrappers (scripts/install-deps.sh "
                            "installs it).")
    endif()
    file(REMOVE_RECURSE "${copy}" "${stamp}")
    file(COPY "${module}" DESTINATION "${destination}")
    execute_process(COMMAND "${CORVANE_PATCH_PROGRAM}" -p1 --batch --forward --no-backup-if-mismatch
                            --reject-file=- -d "${destination}" -i "${CORVANE_PLUGIN_CLIENT_PATCH}"
                    RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(failed)
        file(REMOVE_RECURSE "${copy}")
        message(FATAL_ERROR "${CORVANE_PLUGIN_CLIENT_PATCH} does not apply to the framework's module in "
                            "${module}:\n${output}\nThe patch was written for JUCE 7.0.5; bring it up to date with "
                            "the framework's message thread (utility/juce_LinuxMessageThread.h) and LV2 wrapper "
                            "(LV2/juce_LV2_Client.cpp).")
    endif()
    file(WRITE "${stamp}" "${fingerprint}")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
    file(REMOVE_RECURSE "${DESTINATION}")
    corvane_patch_plugin_client("${MODULES_DIR}" "${DESTINATION}")
    message(STATUS "The patch applies to ${MODULES_DIR}/juce_audio_plugin_client.")
endif()
