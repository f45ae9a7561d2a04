if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    message(FATAL_ERROR
        "GCC ${CMAKE_CXX_COMPILER_VERSION} destroys temporaries in co_await expressions twice. "
        "Build with Clang 19 (cmake --preset release), or with GCC 13 or later.")
endif()

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${PROJECT_BINARY_DIR}/bin")
# The add-on stays resident for the whole login, and its drawing is the libraries' work: code of the
# least size keeps the least of it in memory.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

add_compile_options(-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
                    -Wno-missing-field-initializers -Wnon-virtual-dtor -Wimplicit-fallthrough -Werror)
# Seeded data and stored geometry must come out the same on every processor: no fused multiply-add.
add_compile_options(-ffp-contract=off)
add_compile_options(-fstack-protector-strong -ffunction-sections -fdata-sections
                    "-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=")
add_compile_definitions(_GLIBCXX_ASSERTIONS QT_NO_KEYWORDS)
add_link_options(LINKER:--as-needed,--gc-sections,-z,relro,-z,now)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Functions that compile to the same code and whose address nothing takes are kept once.
    add_link_options(-fuse-ld=lld LINKER:--icf=safe)
endif()

set(LYREWAVE_SANITIZERS "" CACHE STRING "The value of -fsanitize=, or empty")
if(LYREWAVE_SANITIZERS)
    set(CMAKE_CXX_FLAGS_DEBUG "-g1")
    add_compile_options(-fsanitize=${LYREWAVE_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${LYREWAVE_SANITIZERS})
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    # Relative paths let several checkouts share one cache.
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env "CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}" CCACHE_NOHASHDIR=1 "${CCACHE_PROGRAM}")
endif()
