# Map files: beside every program that links the debug library, the build
# writes "<program>.map" from the program's own code symbols and line table,
# in the layout the debug library's map file reader reads.
#
#   kavor_map_file(target)   writes the map file of one executable target:
#                            after each link when called in the target's own
#                            folder, else as a target of its own built with `all`.
#
# Programs made with kavor_add_program that link shared_debug (directly or
# through another library) get theirs without asking: at the end of the
# configuration every such program is given kavor_map_file.

find_program(KAVOR_OBJDUMP NAMES objdump)

function(kavor_map_file target)
    get_property(done TARGET ${target} PROPERTY KAVOR_MAP_FILE SET)
    if(done)
        return()
    endif()
    set_property(TARGET ${target} PROPERTY KAVOR_MAP_FILE ON)
    get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(NOT dir)
        get_target_property(dir ${target} BINARY_DIR)
    endif()
    get_target_property(name ${target} OUTPUT_NAME)
    if(NOT name)
        set(name ${target})
    endif()
    set(map ${dir}/${name}.map)
    get_target_property(target_dir ${target} SOURCE_DIR)
    if(target_dir STREQUAL CMAKE_CURRENT_SOURCE_DIR)
        # In the target's own folder: after every link, so the map never lags.
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND kavor_mapgen $<TARGET_FILE:${target}> ${map} --objdump ${KAVOR_OBJDUMP}
            COMMENT "Map file of ${target}"
            VERBATIM)
        add_dependencies(${target} kavor_mapgen)
        return()
    endif()
    add_custom_command(OUTPUT ${map}
        COMMAND kavor_mapgen $<TARGET_FILE:${target}> ${map} --objdump ${KAVOR_OBJDUMP}
        DEPENDS ${target} kavor_mapgen
        COMMENT "Map file of ${target}"
        VERBATIM)
    add_custom_target(${target}_mapfile ALL DEPENDS ${map})
    set_property(TARGET ${target} PROPERTY KAVOR_MAP_FILE_TARGET ${target}_mapfile)
endfunction()

# True in out when target links lib, directly or through its libraries.
function(_kavor_links_library target lib out)
    set(seen "")
    set(todo ${target})
    set(found FALSE)
    while(todo)
        list(POP_FRONT todo t)
        if(t IN_LIST seen OR NOT TARGET ${t})
            continue()
        endif()
        list(APPEND seen ${t})
        if(t STREQUAL lib)
            set(found TRUE)
            break()
        endif()
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
        else()
            get_target_property(libs ${t} LINK_LIBRARIES)
        endif()
        if(libs)
            list(APPEND todo ${libs})
        endif()
    endwhile()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

function(_kavor_targets_of dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        _kavor_targets_of(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_kavor_map_files_for_programs)
    if(NOT TARGET kavor_mapgen OR NOT TARGET shared_debug)
        return()
    endif()
    _kavor_targets_of(${CMAKE_SOURCE_DIR} targets)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        get_target_property(outdir ${t} RUNTIME_OUTPUT_DIRECTORY)
        if(type STREQUAL "EXECUTABLE" AND outdir STREQUAL "${CMAKE_BINARY_DIR}/bin")
            _kavor_links_library(${t} shared_debug uses)
            if(uses)
                kavor_map_file(${t})
            endif()
        endif()
    endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _kavor_map_files_for_programs)
