# One static library per top-level folder of source/; every .cpp below it belongs to it,
# so adding a file needs no edit here.
function(kestrel_library name)
    cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_SOURCE_DIR}/source/${name}/*.cpp
        ${CMAKE_SOURCE_DIR}/source/${name}/*.c)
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
