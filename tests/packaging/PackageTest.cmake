# cpack -G DEB, then lintian on the .deb, then dpkg-deb -x into a scratch root
# (nothing is installed on the machine): the files a packager expects, the
# hardening of the programs, the unpacked checker on every sample maze, and
# the unpacked game's window under Xvfb.

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH}/root)
run(${CMAKE_CPACK_COMMAND} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${SCRATCH}/out)
file(GLOB debs ${SCRATCH}/out/*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()

# Any error or warning fails; the informational tags are printed.
if(LINTIAN)
    execute_process(COMMAND ${LINTIAN} --fail-on error,warning --display-info ${debs}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message(STATUS "lintian (exit ${rc}):\n${out}")
    if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
        message(FATAL_ERROR "lintian finds fault with the package:\n${out}\n${err}")
    endif()
else()
    message(STATUS "lintian skipped: not installed")
endif()

run(dpkg-deb -x ${debs} ${SCRATCH}/root)
set(programs usr/games/trulimek-check usr/games/trulimek-generate)
if(WITH_UI)
    list(APPEND programs usr/games/trulimek)
endif()
set(expected ${programs}
    usr/share/applications/cz.trulimek.trulimek.desktop
    usr/share/metainfo/cz.trulimek.trulimek.metainfo.xml
    usr/share/icons/hicolor/32x32/apps/cz.trulimek.trulimek.png
    usr/share/icons/hicolor/256x256/apps/cz.trulimek.trulimek.png
    usr/share/icons/hicolor/scalable/apps/cz.trulimek.trulimek.svg
    usr/share/man/man6/trulimek.6.gz
    usr/share/man/man1/trulimek-check.1.gz
    usr/share/man/man1/trulimek-generate.1.gz
    usr/share/doc/trulimek/copyright
    usr/share/doc/trulimek/changelog.gz
    usr/share/trulimek/mazes/01-first-steps.bmp
    usr/share/trulimek/mazes/06-labyrinth.bmp)
foreach(f IN LISTS expected)
    if(NOT EXISTS ${SCRATCH}/root/${f})
        message(FATAL_ERROR "the package lacks ${f}")
    endif()
endforeach()
if(EXISTS ${SCRATCH}/root/usr/bin)
    message(FATAL_ERROR "a game's package keeps its programs in /usr/games, not /usr/bin")
endif()

# What lintian only mentions, or not at all: position-independent, relocations
# read-only and bound at start, a stack protector, no compiler notes.
foreach(program IN LISTS programs)
    set(file ${SCRATCH}/root/${program})
    run(readelf --file-header --program-headers --dynamic --section-headers --wide ${file})
    foreach(needed "Type: +DYN" "GNU_RELRO" "BIND_NOW" "Flags: NOW PIE")
        if(NOT out MATCHES "${needed}")
            message(FATAL_ERROR "${program}: no ${needed} in readelf's output:\n${out}")
        endif()
    endforeach()
    if(out MATCHES "\\.comment")
        message(FATAL_ERROR "${program} keeps a .comment section")
    endif()
    # The libraries are the system's: a search path of our own has no place.
    if(out MATCHES "\\((RUNPATH|RPATH)\\)")
        message(FATAL_ERROR "${program} carries a library search path:\n${out}")
    endif()
    run(readelf --dyn-syms --wide ${file})
    if(NOT out MATCHES "__stack_chk_fail")
        message(FATAL_ERROR "${program} is built without a stack protector")
    endif()
endforeach()

# Dependencies come from the binaries, not from a list of ours.
run(dpkg-deb -f ${debs} Depends)
if(NOT out MATCHES "libc6")
    message(FATAL_ERROR "Depends does not name libc6: ${out}")
endif()
if(WITH_UI AND NOT out MATCHES "libqt6widgets6")
    message(FATAL_ERROR "Depends does not name Qt's widgets library: ${out}")
endif()
# Qt loads its platform plugin at run time, out of dpkg-shlibdeps' sight:
# the package that holds it must be named.
if(WITH_UI)
    execute_process(COMMAND dpkg-query -S "*/qt6/plugins/platforms/libqxcb.so" OUTPUT_VARIABLE owner ERROR_QUIET)
    string(REGEX REPLACE "[:,].*" "" PLUGIN_PACKAGE "${owner}")
endif()
if(WITH_UI AND PLUGIN_PACKAGE AND NOT out MATCHES "(^|[ ,])${PLUGIN_PACKAGE}([ ,(]|$)")
    message(FATAL_ERROR "Depends does not name ${PLUGIN_PACKAGE}, which holds Qt's X platform plugin: ${out}")
endif()

file(GLOB mazes ${SCRATCH}/root/usr/share/trulimek/mazes/*.bmp)
foreach(maze IN LISTS mazes)
    run(${SCRATCH}/root/usr/games/trulimek-check ${maze})
    if(NOT out MATCHES "playable, no warnings")
        message(FATAL_ERROR "the unpacked checker on ${maze}:\n${out}")
    endif()
endforeach()

# The unpacked generator's maze, through the unpacked checker.
run(${SCRATCH}/root/usr/games/trulimek-generate --seed 7 ${SCRATCH}/generated.bmp)
run(${SCRATCH}/root/usr/games/trulimek-check ${SCRATCH}/generated.bmp)
if(NOT out MATCHES "playable, no warnings")
    message(FATAL_ERROR "the unpacked checker on the unpacked generator's maze:\n${out}")
endif()

if(WITH_UI AND WM_CLASS_TEST)
    run(${WM_CLASS_TEST} ${SCRATCH}/root/usr/games/trulimek
        ${SCRATCH}/root/usr/share/applications/cz.trulimek.trulimek.desktop)
    message(STATUS "${out}")
endif()

if(WITH_UI AND MINIMAL_ROOT_TEST)
    run(${MINIMAL_ROOT_TEST} ${debs} ${SCRATCH}/minimal)
    message(STATUS "${out}")
    file(REMOVE_RECURSE ${SCRATCH}/minimal)
endif()
