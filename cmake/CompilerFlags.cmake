# Warnings, sanitizers and the hardening and code generation each platform
# wants, for every target of the project.
add_compile_options(-Wall -Wextra -Wpedantic)
if(TRULIMEK_WERROR OR (TRULIMEK_WERROR STREQUAL "" AND (TRULIMEK_TESTS OR TRULIMEK_FUZZ)))
    add_compile_options(-Werror)
endif()
if(TRULIMEK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# Hardened as Debian builds its packages: fortified string and memory calls,
# a stack protector, position-independent programs, and relocations
# read-only before main() runs. Fortifying needs the optimiser, and is left
# to the sanitizers where they run: their own checks of the same calls see
# more.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    add_compile_options(-fstack-protector-strong)
    if(NOT TRULIMEK_SANITIZE AND NOT TRULIMEK_FUZZ)
        add_compile_options($<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
    endif()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()

if(EMSCRIPTEN)
    # The game reports every failure as an exception; WebAssembly's own
    # exception handling keeps the pixel loops free of calls out to
    # JavaScript.
    add_compile_options(-fwasm-exceptions)
    add_link_options(-fwasm-exceptions)
    # 128-bit SIMD lets the compiler widen the readers' pixel loops, as the
    # native build's SSSE3 path does; every current browser has it.
    add_compile_options(-msimd128)
    # Optimised for size, but for the pixel loops, which their folders ask to
    # be optimised for speed (-O3 on those files): the module is most of what
    # a first visit fetches, and a quarter smaller so (the decoder's figures
    # are in bench/README.md).
    add_compile_options($<$<CONFIG:Release>:-Os>)
    add_link_options($<$<CONFIG:Release>:-Os>)
    # Debian's emscripten runs its JavaScript optimizer with Node, which finds
    # the optimizer's parser (acorn) only among Debian's Node modules.
    set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
    # The programs for Node (the tools, the decoder's benchmark): the real
    # file system, and the module compiled synchronously from its file, so
    # the glue never asks Node for fetch (which Node 18 and later have, but
    # not for file paths).
    set(TRULIMEK_NODE_LINK_OPTIONS
        -sENVIRONMENT=node -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -sEXIT_RUNTIME=1
        -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB)
endif()
