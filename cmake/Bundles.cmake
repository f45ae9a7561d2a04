# lyrewave_bundle(<target> NAME <folder name> EXECUTABLE <program target> IDENTIFIER <bundle identifier>
#                 [VERSION <version>] [DIRECTORY <folder>] [ICON <file>] [HELPERS <program targets>...]
#                 [RESOURCES <files or folders>...] [FRAMEWORKS <shared library targets>...]
#                 [EMBED <bundle target> <folder below Contents>]...)
#
# Makes a bundle folder, by default in build/<preset>/bundles/:
#
#   <NAME>/Contents/Info.plist             CFBundleIdentifier, CFBundleExecutable, CFBundleName, versions
#   <NAME>/Contents/bin/<executable>       the program, and any helper programs beside it
#   <NAME>/Contents/Resources/             the resources, and the icon as icon.png
#   <NAME>/Contents/Frameworks/            the shared libraries that the program loads by name
#
# The bundle is made anew whenever a part changes. EMBED copies another bundle into the folder given, as
# soon as a target of that name exists anywhere in the project: it may be defined later, or not yet at
# all, and the bundle is then made without it. The target's property BUNDLE_DIRECTORY is the folder.
function(lyrewave_bundle target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "NAME;EXECUTABLE;IDENTIFIER;VERSION;DIRECTORY;ICON"
                          "HELPERS;RESOURCES;FRAMEWORKS;EMBED")
    if(NOT arg_VERSION)
        set(arg_VERSION "${PROJECT_VERSION}")
    endif()
    if(NOT arg_DIRECTORY)
        set(arg_DIRECTORY "${PROJECT_BINARY_DIR}/bundles")
    endif()
    set(bundle "${arg_DIRECTORY}/${arg_NAME}")
    cmake_path(GET arg_NAME STEM name)

    set(plist "${CMAKE_CURRENT_BINARY_DIR}/${target}/Info.plist")
    set(icon_entry "")
    if(arg_ICON)
        set(icon_entry "\n    <key>CFBundleIconFile</key>\n    <string>icon.png</string>")
    endif()
    string(CONCAT info
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "    <key>CFBundleExecutable</key>\n    <string>$<TARGET_FILE_NAME:${arg_EXECUTABLE}></string>\n"
        "    <key>CFBundleIdentifier</key>\n    <string>${arg_IDENTIFIER}</string>\n"
        "    <key>CFBundleName</key>\n    <string>${name}</string>\n"
        "    <key>CFBundlePackageType</key>\n    <string>APPL</string>\n"
        "    <key>CFBundleShortVersionString</key>\n    <string>${arg_VERSION}</string>\n"
        "    <key>CFBundleVersion</key>\n    <string>${arg_VERSION}</string>${icon_entry}\n"
        "</dict>\n</plist>\n")
    file(GENERATE OUTPUT "${plist}" CONTENT "${info}")

    set(programs "$<TARGET_FILE:${arg_EXECUTABLE}>")
    foreach(helper IN LISTS arg_HELPERS)
        list(APPEND programs "$<TARGET_FILE:${helper}>")
    endforeach()
    set(resources "")
    foreach(resource IN LISTS arg_RESOURCES)
        cmake_path(ABSOLUTE_PATH resource BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
        list(APPEND resources "${resource}")
    endforeach()
    set(resource_commands "")
    if(resources)
        set(resource_commands COMMAND cp -a ${resources} "${bundle}/Contents/Resources/")
    endif()
    set(framework_commands "")
    set(framework_files "")
    foreach(framework IN LISTS arg_FRAMEWORKS)
        list(APPEND framework_files "$<TARGET_FILE:${framework}>")
    endforeach()
    if(framework_files)
        set(framework_commands COMMAND mkdir -p "${bundle}/Contents/Frameworks"
                               COMMAND cp ${framework_files} "${bundle}/Contents/Frameworks/")
    endif()
    set(icon_commands "")
    if(arg_ICON)
        cmake_path(ABSOLUTE_PATH arg_ICON BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}")
        set(icon_commands COMMAND cp "${arg_ICON}" "${bundle}/Contents/Resources/icon.png")
    endif()

    # Only the bundle's own parts are replaced, so that an embedded bundle stays until it is replaced too.
    set(stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}/parts.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND rm -rf "${bundle}/Contents/bin" "${bundle}/Contents/Resources" "${bundle}/Contents/Frameworks"
                "${bundle}/Contents/Info.plist"
        COMMAND mkdir -p "${bundle}/Contents/bin" "${bundle}/Contents/Resources"
        COMMAND cp "${plist}" "${bundle}/Contents/Info.plist"
        COMMAND cp ${programs} "${bundle}/Contents/bin/"
        ${resource_commands}
        ${framework_commands}
        ${icon_commands}
        COMMAND touch "${stamp}"
        DEPENDS "${plist}" ${arg_EXECUTABLE} ${arg_HELPERS} ${arg_FRAMEWORKS} ${resources} ${arg_ICON}
        COMMAND_EXPAND_LISTS VERBATIM
        COMMENT "Making the bundle ${arg_NAME}")
    add_custom_target(${target}.parts DEPENDS "${stamp}")
    add_custom_target(${target} ALL)
    add_dependencies(${target} ${target}.parts)
    set_target_properties(${target} PROPERTIES BUNDLE_DIRECTORY "${bundle}" BUNDLE_STAMP "${stamp}")

    while(arg_EMBED)
        list(POP_FRONT arg_EMBED embedded folder)
        # A deferred call reads its arguments when it runs, so they are written into it now.
        cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
                                  _lyrewave_bundle_embed [[${target}]] [[${embedded}]] [[${folder}]])")
    endwhile()
endfunction()

# Runs once the whole project is known.
function(_lyrewave_bundle_embed target embedded folder)
    if(NOT TARGET ${embedded})
        return()
    endif()
    get_target_property(bundle ${target} BUNDLE_DIRECTORY)
    get_target_property(source ${embedded} BUNDLE_DIRECTORY)
    get_target_property(source_stamp ${embedded} BUNDLE_STAMP)
    get_target_property(own_stamp ${target} BUNDLE_STAMP)
    cmake_path(GET source FILENAME name)
    set(destination "${bundle}/Contents/${folder}/${name}")
    string(MAKE_C_IDENTIFIER "${target}.embed.${embedded}" step)
    set(stamp "${PROJECT_BINARY_DIR}/CMakeFiles/${step}.stamp")
    add_custom_command(OUTPUT "${stamp}"
        COMMAND rm -rf "${destination}"
        COMMAND mkdir -p "${bundle}/Contents/${folder}"
        COMMAND cp -a "${source}" "${destination}"
        COMMAND touch "${stamp}"
        DEPENDS "${source_stamp}" "${own_stamp}"
        VERBATIM
        COMMENT "Embedding ${name} in ${target}")
    add_custom_target(${step} DEPENDS "${stamp}")
    add_dependencies(${step} ${embedded} ${target}.parts)
    add_dependencies(${target} ${step})
endfunction()
