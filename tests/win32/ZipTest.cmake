# Makes the portable ZIP with cpack and checks what it holds, and that the
# game needs no DLL beyond Windows' own.
#   -DBUILD_DIR=... -DSOURCE_DIR=... -DSCRATCH=... -DOBJDUMP=... -DVERSION=...
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} -G ZIP -B ${SCRATCH}
    WORKING_DIRECTORY ${BUILD_DIR} RESULT_VARIABLE failed OUTPUT_VARIABLE log ERROR_VARIABLE log)
if(failed)
    message(FATAL_ERROR "cpack failed:\n${log}")
endif()
set(zip ${SCRATCH}/trulimek-${VERSION}-win64.zip)
if(NOT EXISTS ${zip})
    message(FATAL_ERROR "no ${zip}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${zip} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" ";" entries "${listing}")
list(FILTER entries EXCLUDE REGEX "/$|^$")
list(SORT entries)
set(top trulimek-${VERSION}-win64)
file(GLOB samples RELATIVE ${SOURCE_DIR}/mazes ${SOURCE_DIR}/mazes/*.bmp)
list(TRANSFORM samples PREPEND ${top}/mazes/)
set(expected ${top}/LICENSE.txt ${top}/README.txt ${samples}
    ${top}/trulimek-check.exe ${top}/trulimek-generate.exe ${top}/trulimek.exe)
list(SORT expected)
if(NOT entries STREQUAL expected)
    message(FATAL_ERROR "the ZIP holds\n  ${entries}\nnot\n  ${expected}")
endif()

# Only DLLs every Windows has: no C++ runtime, no libgcc, no winpthread.
file(ARCHIVE_EXTRACT INPUT ${zip} DESTINATION ${SCRATCH}/unpacked)
set(windows kernel32.dll user32.dll gdi32.dll comctl32.dll shell32.dll msvcrt.dll)
# For Notepad and every other Windows editor: CRLF on every line.
foreach(text README.txt LICENSE.txt)
    # As bytes: reading as text drops the carriage returns. One byte a word.
    file(READ ${SCRATCH}/unpacked/${top}/${text} content HEX)
    string(REGEX REPLACE "(..)" "\\1 " bytes "${content}")
    string(REGEX MATCHALL "0a " lf "${bytes}")
    string(REGEX MATCHALL "0d 0a " crlf "${bytes}")
    list(LENGTH lf lfs)
    list(LENGTH crlf crlfs)
    if(lfs EQUAL 0 OR NOT lfs EQUAL crlfs)
        message(FATAL_ERROR "${text}: ${lfs} line ends, ${crlfs} of them CRLF")
    endif()
endforeach()
file(SIZE ${zip} size)
message(STATUS "${zip}: ${size} bytes")

foreach(program trulimek trulimek-check trulimek-generate)
    execute_process(COMMAND ${OBJDUMP} -p ${SCRATCH}/unpacked/${top}/${program}.exe
        OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\n]+" names "${dump}")
    foreach(line IN LISTS names)
        string(REPLACE "DLL Name: " "" dll "${line}")
        string(TOLOWER "${dll}" dll)
        if(NOT dll IN_LIST windows)
            message(FATAL_ERROR "${program}.exe imports ${dll}")
        endif()
    endforeach()
    if(dump MATCHES "\\.debug_info")
        message(FATAL_ERROR "${program}.exe in the ZIP is not stripped")
    endif()
endforeach()
