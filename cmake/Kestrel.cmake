# One static library per folder of source/ (FOLDER, default the name); every .cpp below it
# belongs to it, so adding a file needs no edit here. A subfolder that is a library of its
# own (declared first) is left out of the folder around it.
function(kestrel_library name)
    cmake_parse_arguments(ARG "" "FOLDER;EXCLUDE" "DEPENDS" ${ARGN})
    if(NOT ARG_FOLDER)
        set(ARG_FOLDER ${name})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/source/${ARG_FOLDER}/*.cpp
        ${CMAKE_SOURCE_DIR}/source/${ARG_FOLDER}/*.c)
    get_property(own_folders GLOBAL PROPERTY KESTREL_LIBRARY_FOLDERS)
    foreach(own ${own_folders})
        string(FIND "${own}" "${ARG_FOLDER}/" inside)
        if(inside EQUAL 0)
            list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/source/${own}/")
        endif()
    endforeach()
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    set_property(GLOBAL APPEND PROPERTY KESTREL_LIBRARY_FOLDERS ${ARG_FOLDER})
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(kestrel_${name} STATIC ${sources})
    target_include_directories(kestrel_${name} PUBLIC ${CMAKE_SOURCE_DIR}/source)
    target_link_libraries(kestrel_${name} PUBLIC ${ARG_DEPENDS} ${wxWidgets_LIBRARIES})
    target_compile_definitions(kestrel_${name} PUBLIC wxDEBUG_LEVEL=1)
endfunction()

# Embeds a binary file as a byte array: kestrel_embed(target symbol file)
function(kestrel_embed target symbol file)
    set(out ${CMAKE_BINARY_DIR}/embedded/${symbol}.cpp)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DSYMBOL=${symbol} -P ${CMAKE_SOURCE_DIR}/cmake/embed.cmake
        DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/embed.cmake)
    target_sources(${target} PRIVATE ${out})
endfunction()
