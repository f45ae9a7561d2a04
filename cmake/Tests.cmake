find_package(GTest REQUIRED)
include(GoogleTest)

# What ThreadSanitizer can judge: Qt's libraries are not built for it.
add_custom_target(qt-free-tests)

# lyrewave_tests([QT | GLIB] LINKS <libraries>... [NEEDS <targets>...] [SOURCES <files>...]
#                [LABELS <labels>...])
#
# Makes one test program of the current folder's *Tests.cpp files and any further SOURCES. With QT it
# has private session and system buses and an off-screen QApplication. GLIB marks a program without Qt
# whose libraries run GLib's threads, which ThreadSanitizer cannot see either. NEEDS names the programs
# that it starts. LABELS adds ctest labels to its tests, such as "browser" for those that run headless
# Chromium.
function(lyrewave_tests)
    cmake_parse_arguments(PARSE_ARGV 0 arg "QT;GLIB" "" "LINKS;NEEDS;SOURCES;LABELS")
    lyrewave_include_path(path)
    string(REPLACE "/" "." target "${path}")

    file(GLOB sources CONFIGURE_DEPENDS "*Tests.cpp")
    add_executable(${target} ${sources} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE tests::support ${arg_LINKS})
    if(arg_NEEDS)
        add_dependencies(${target} ${arg_NEEDS})
    endif()

    if(arg_QT)
        target_link_libraries(${target} PRIVATE tests::support::QtMain)
        set(label qt)
    elseif(arg_GLIB)
        target_link_libraries(${target} PRIVATE tests::support::Main)
        set(label glib)
    else()
        target_link_libraries(${target} PRIVATE tests::support::Main)
        add_dependencies(qt-free-tests ${target})
        set(label qt-free)
    endif()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES LABELS ${label})
    # Discovered tests take one value for each property; further labels go to the folder's tests.
    if(arg_LABELS)
        set_property(DIRECTORY APPEND PROPERTY LABELS ${arg_LABELS})
    endif()
endfunction()
