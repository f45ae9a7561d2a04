# Adds every subfolder that has a CMakeLists.txt, so that a new component edits no shared list.
function(lyrewave_add_subdirectories)
    file(GLOB lists CONFIGURE_DEPENDS "*/CMakeLists.txt")
    foreach(list IN LISTS lists)
        cmake_path(GET list PARENT_PATH folder)
        add_subdirectory("${folder}")
    endforeach()
endfunction()

# The current folder as an #include names it, such as "Platform/Async" or "LyrewaveKit/MessagePort".
function(lyrewave_include_path result)
    file(RELATIVE_PATH path "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "^LyrewaveKit/Sources/" "" path "${path}")
    set(${result} "${path}" PARENT_SCOPE)
endfunction()

# lyrewave_component([PUBLIC <libraries>...] [PRIVATE <libraries>...])
#
# Makes the current folder a library. Platform/Async becomes the target Platform.Async, which others
# link as Platform::Async. Its include directory holds nothing but a link to that one folder, so
# including a header of a component that is not linked fails the build.
function(lyrewave_component)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "PUBLIC;PRIVATE")
    lyrewave_include_path(path)
    string(REPLACE "/" "." target "${path}")
    string(REPLACE "/" "::" alias "${path}")

    set(includes "${PROJECT_BINARY_DIR}/include/${target}")
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY "${includes}/${parent}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${includes}/${path}" SYMBOLIC)

    file(GLOB sources CONFIGURE_DEPENDS "*.cpp")
    file(GLOB headers CONFIGURE_DEPENDS "*.h")
    if(sources)
        add_library(${target} STATIC ${sources} ${headers})
        target_include_directories(${target} PUBLIC "${includes}")
        target_link_libraries(${target} PUBLIC ${arg_PUBLIC} PRIVATE ${arg_PRIVATE})
    else()
        add_library(${target} INTERFACE ${headers})
        target_include_directories(${target} INTERFACE "${includes}")
        target_link_libraries(${target} INTERFACE ${arg_PUBLIC})
    endif()
    if(NOT alias STREQUAL target)
        add_library(${alias} ALIAS ${target})
    endif()
endfunction()

# The kit's resource bundle beside the programs in bin/. A program bundle that links the kit lists it
# among its RESOURCES, so that it lands in Contents/Resources.
set(LYREWAVE_KIT_RESOURCE_BUNDLE "${PROJECT_BINARY_DIR}/bin/LyrewaveKit_LyrewaveKit.bundle")

# lyrewave_kit_resources([<files>...])
#
# Puts files into the kit's resource bundle.
function(lyrewave_kit_resources)
    set(bundle "${LYREWAVE_KIT_RESOURCE_BUNDLE}")
    file(MAKE_DIRECTORY "${bundle}")
    foreach(file IN LISTS ARGN)
        configure_file("${file}" "${bundle}/" COPYONLY)
    endforeach()
endfunction()
